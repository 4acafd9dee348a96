#pragma once
// The completion handler of one wrapped operation, answered exactly once: the first answer is
// passed on and any later one dropped, and a handler let go unanswered (its task destroyed
// unrun, its executor having gone away) answers the cancellation then, so the app is never left
// waiting for an answer that can no longer come. Copies share the one answer. Any thread.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace murra::v2::ios {

template <class... Args>
class AnswerOnce {
 public:
  using Handler = std::function<void(Args...)>;

  /// `cancelled` answers `handler` for an operation that ended without an answer.
  AnswerOnce(Handler handler, std::function<void(const Handler&)> cancelled)
      : state_(std::make_shared<State>(std::move(handler), std::move(cancelled))) {}

  /// True when this was the answer; false when one had been given already.
  template <class... A>
  bool operator()(A&&... args) const {
    if (!state_->claim()) return false;
    state_->handler(std::forward<A>(args)...);
    return true;
  }

 private:
  struct State {
    State(Handler h, std::function<void(const Handler&)> c) : handler(std::move(h)), cancelled(std::move(c)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      if (!handler || !claim()) return;
      try {
        cancelled(handler);
      } catch (...) {
        // A handler that raises must not end the process from a destructor.
      }
    }
    bool claim() { return !answered.exchange(true); }

    Handler handler;
    std::function<void(const Handler&)> cancelled;
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace murra::v2::ios

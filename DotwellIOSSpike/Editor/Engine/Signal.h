#pragma once
// `Signal`: a list of handlers. `connect` appends one; `emit` calls every handler synchronously,
// in connection order, with the value. There is no removal, so a handler that must not keep its
// owner alive captures it weakly.
//
// Lives on the thread of its owner (the editor's: the main loop). A handler connected while the
// signal emits is first called at the next emit.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace dotwell {

template <typename... Value>
class Signal {
 public:
  using Handler = std::function<void(const Value&...)>;

  void connect(Handler handler) { handlers_.push_back(std::move(handler)); }

  void emit(const Value&... value) const {
    // By index over the count at the start: a handler may connect another without invalidating
    // the walk.
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) handlers_[i](value...);
  }

  std::size_t handlerCount() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace dotwell

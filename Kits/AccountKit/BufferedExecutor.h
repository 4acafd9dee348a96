#pragma once
// Coalesces concurrent runs of one asynchronous operation: a caller that finds a run in flight
// shares its value; when that shared run fails, the caller starts over with its own operation
// (joining a newer run, or running it), so only a caller whose own run failed sees a failure.
// The run clears its slot itself before any waiting caller resumes. Any thread.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvik::account {

template <typename T>
class BufferedExecutor {
 public:
  using Operation = std::function<platform::Task<T>()>;

  explicit BufferedExecutor(platform::Executor executor) : state_(std::make_shared<State>(std::move(executor))) {}

  platform::Task<T> run(Operation operation) { return runOn(state_, std::move(operation)); }

  /// Whether a run is in flight (tests).
  bool isRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->activeTask.isValid();
  }

 private:
  struct State {
    explicit State(platform::Executor e) : executor(std::move(e)) {}
    std::mutex mutex;
    platform::Executor executor;
    platform::TaskHandle<T> activeTask;
  };

  static platform::Task<T> body(std::shared_ptr<State> state, Operation operation) {
    // Spawned from a thread of its executor's pool, a task starts inline, while `runOn` still
    // holds the lock: the operation starts on the next turn, so a run that ends at once (a
    // refusal) cannot take that lock under its caller.
    co_await platform::yield();
    std::optional<T> value;
    std::exception_ptr error;
    try {
      value.emplace(co_await operation());
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(state->mutex);
      state->activeTask = {};
    }
    if (error) std::rethrow_exception(error);
    co_return std::move(*value);
  }

  static platform::Task<T> runOn(std::shared_ptr<State> state, Operation operation) {
    for (;;) {
      platform::TaskHandle<T> task;
      bool own = false;
      {
        std::lock_guard lock(state->mutex);
        if (state->activeTask.isValid()) {
          task = state->activeTask;
        } else {
          // The body first yields, so the slot is set before the body can clear it.
          task = platform::spawn(state->executor, body(state, operation));
          state->activeTask = task;
          own = true;
        }
      }
      if (own) co_return co_await task.value();
      std::optional<T> shared;
      try {
        shared.emplace(co_await task.value());
      } catch (...) {
        // Someone else's run failed: this caller runs its own operation instead.
      }
      if (shared) co_return std::move(*shared);
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace orvik::account

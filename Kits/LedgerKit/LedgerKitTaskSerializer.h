#pragma once
// `AsyncCallSerializer<T>`: runs asynchronous operations one at a time in the order they were
// handed in, and lets a caller that arrives while operations are queued or running wait for the
// outcome of the last of them instead of adding its own. The ledger facade sends every inventory
// refresh through one, so a refresh asked for during another does not reach the service again.
//
// - `addTask(op)` queues `op` and resumes its caller with op's value or error; an error reaches
//   only that caller and does not stop the next operation.
// - `lastestUpcomingResult()` gives none at once when nothing is queued or running; otherwise it
//   waits until the runner has drained and gives the value of the last operation run, or none when
//   that one failed. Waiters are resumed in registration order.
//
// Any thread: the bookkeeping is guarded by one lock, never held while an operation or a waiter
// runs. Operations run on the executor given at construction, never two at a time. There is no
// cancellation: a handed-in operation always runs to its end, and the operations keep the runner
// alive until then.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace orvik::ledger {

template <typename T>
class AsyncCallSerializer : public std::enable_shared_from_this<AsyncCallSerializer<T>> {
 public:
  using Operation = std::function<platform::Task<T>()>;

  static std::shared_ptr<AsyncCallSerializer> make(platform::Executor executor) {
    return std::shared_ptr<AsyncCallSerializer>(new AsyncCallSerializer(std::move(executor)));
  }

  platform::Task<T> addTask(Operation operation) {
    auto self = this->shared_from_this();
    auto queued = platform::withContinuation<T>(
        [self, operation = std::move(operation)](platform::Continuation<T> resume) mutable {
          std::unique_lock lock(self->mutex_);
          self->pendingTasks_.push_back({std::move(operation), std::move(resume)});
          self->runNextTask(lock, std::nullopt);
        });
    co_return co_await std::move(queued);
  }

  platform::Task<std::optional<T>> lastestUpcomingResult() {
    auto self = this->shared_from_this();
    {
      std::lock_guard lock(mutex_);
      if (!currentTask_ && pendingTasks_.empty()) co_return std::nullopt;
    }
    auto waiting = platform::withContinuation<std::optional<T>>(
        [self](platform::Continuation<std::optional<T>> resume) {
          std::unique_lock lock(self->mutex_);
          // Checked again: the runner may have drained between the two looks.
          if (!self->currentTask_ && self->pendingTasks_.empty()) {
            lock.unlock();
            resume.resume(std::nullopt);
            return;
          }
          self->onStackEmptied_.push_back(std::move(resume));
        });
    co_return co_await std::move(waiting);
  }

  /// Operations queued or running (for tests and diagnostics).
  bool isBusy() const {
    std::lock_guard lock(mutex_);
    return currentTask_.has_value();
  }

 private:
  struct Entry {
    Operation operation;
    platform::Continuation<T> completion;
  };

  explicit AsyncCallSerializer(platform::Executor executor) : executor_(std::move(executor)) {}

  /// Starts the next operation when none runs; when the queue is empty, resumes every waiter with
  /// `lastResult`. Called with the lock held; releases it before starting or resuming anything,
  /// since either may run at once on this thread and call back in.
  void runNextTask(std::unique_lock<std::mutex>& lock, std::optional<T> lastResult) {
    if (currentTask_) return;
    if (!pendingTasks_.empty()) {
      currentTask_.emplace(std::move(pendingTasks_.front()));
      pendingTasks_.pop_front();
      lock.unlock();
      auto handle = platform::spawn(executor_, executeCurrentTask(this->shared_from_this()));
      (void)handle;
      return;
    }
    auto waiters = std::exchange(onStackEmptied_, {});
    lock.unlock();
    for (auto& waiter : waiters) waiter.resume(lastResult);
  }

  static platform::Task<void> executeCurrentTask(std::shared_ptr<AsyncCallSerializer> self) {
    Operation operation;
    {
      std::lock_guard lock(self->mutex_);
      operation = self->currentTask_->operation;
    }
    std::optional<T> value;
    std::exception_ptr failure;
    try {
      value.emplace(co_await operation());
    } catch (...) {
      failure = std::current_exception();
    }
    std::unique_lock lock(self->mutex_);
    platform::Continuation<T> completion = std::move(self->currentTask_->completion);
    self->currentTask_.reset();
    lock.unlock();
    // The caller may run beside the next operation; it may even hand in the next one itself, which
    // then starts at once (still in hand-in order: the queue's front goes first).
    if (value) {
      completion.resume(*value);
    } else {
      completion.resumeThrowing(failure);
    }
    lock.lock();
    self->runNextTask(lock, std::move(value));
  }

  platform::Executor executor_;
  mutable std::mutex mutex_;
  std::deque<Entry> pendingTasks_;
  std::optional<Entry> currentTask_;
  std::vector<platform::Continuation<std::optional<T>>> onStackEmptied_;
};

}  // namespace orvik::ledger

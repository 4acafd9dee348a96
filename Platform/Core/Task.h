#pragma once
// Tasks: C++20 coroutines on asio (`Task<T>` is `asio::awaitable<T>`), with the structured pieces
// the app's asynchronous code is written in:
//
// - `spawn(executor, task)` starts a task and returns a `TaskHandle` to await or cancel it;
//   `spawnHere` starts it on the calling thread, up to its first wait;
// - cancellation is cooperative and prompt: once a task is cancelled, its next `co_await` of a
//   task, sleep or wait throws a cancellation error (`isCancellation` recognises it), and
//   `checkCancellation()` lets a loop that does not otherwise await notice it;
// - `sleep` and `withTimeout` run on `Clock::shared()`, so a virtual clock drives them in tests;
// - `SharedTask` runs one job that many callers await; `withContinuation` bridges a callback API
//   into a task, with a continuation that resumes exactly once.
//
// Only asio/awaitable.hpp is included here; the rest of asio stays in Task.cpp.
#include <asio/awaitable.hpp>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/UniqueFunction.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>

namespace platform {

template <typename T = void>
using Task = asio::awaitable<T>;

/// Thrown into a task that was cancelled. Its code compares equal to
/// std::errc::operation_canceled, like asio's own "operation aborted".
class CancellationError : public std::system_error {
 public:
  CancellationError();
};

/// Thrown by `withTimeout` when the time ran out first.
class TimeoutError : public std::runtime_error {
 public:
  TimeoutError();
};

/// Thrown to the awaiter of a continuation whose every copy was dropped without a resume.
class BrokenContinuationError : public std::logic_error {
 public:
  BrokenContinuationError();
};

/// The message of a caught error for a log line ("unknown error" when it is not a std::exception).
std::string describeError(const std::exception_ptr& error);

/// True for our CancellationError and for asio's operation-aborted errors alike.
bool isCancellation(const std::exception_ptr& error);
bool isCancellation(const std::exception& error);

/// Throws a cancellation error when the calling task has been cancelled.
Task<void> checkCancellation();

/// Suspends the calling task for `duration` of the shared clock. Throws a cancellation error at
/// once when the task is cancelled meanwhile.
Task<void> sleep(Nanoseconds duration);
Task<void> sleep(Clock& clock, Nanoseconds duration);

/// Lets other jobs on the calling task's executor run before it continues.
Task<void> yield();

namespace detail {

/// A one-shot completion that any number of tasks await. Thread-safe.
class Event;
std::shared_ptr<Event> makeEvent();
/// Completes the event (first call wins); waiters resume on their own executors.
void setEvent(const std::shared_ptr<Event>& event, std::exception_ptr error = nullptr);
bool isEventSet(const Event& event);
/// Awaits the event; rethrows the error it was completed with. Cancelling the waiting task ends
/// the wait with a cancellation error and leaves the event alone.
Task<void> waitEvent(std::shared_ptr<Event> event);

class TaskControl;
std::shared_ptr<TaskControl> spawnControlled(const Executor& executor, Task<void> task);
void cancelTask(const std::shared_ptr<TaskControl>& control);
bool isTaskDone(const TaskControl& control);
Task<void> waitTask(std::shared_ptr<TaskControl> control);
bool joinTask(const std::shared_ptr<TaskControl>& control, std::chrono::milliseconds timeout);

// A new one-job-at-a-time view of `base` for one task, whose first job, when dispatched while
// the view is idle, runs at once on the dispatching thread; every other job runs on `base`.
Executor startingHere(const Executor& base);

Task<void> raceTimeout(Clock& clock, Nanoseconds timeout, Task<void> task);
Task<void> runOnVoid(Executor executor, Task<void> task);

template <typename T>
using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
Task<void> storeResult(Task<T> task, std::shared_ptr<std::optional<Slot<T>>> out) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(task);
    out->emplace();
  } else {
    out->emplace(co_await std::move(task));
  }
}

}  // namespace detail

/// A started task. Copies share it. Dropping every handle does not cancel the task.
template <typename T = void>
class TaskHandle {
 public:
  TaskHandle() = default;

  /// Asks the task to stop; delivered through the task's executor.
  void cancel() const {
    if (control_) detail::cancelTask(control_);
  }
  bool isDone() const { return control_ && detail::isTaskDone(*control_); }
  bool isValid() const { return control_ != nullptr; }

  /// Blocks until the task has ended, at most `timeout` of real time; false when it is still
  /// running then. On the main loop's thread the loop's jobs run meanwhile, so a task bound to the
  /// loop can get to its end. Called from inside the task itself (on the pool, an owner let go by
  /// its own job), it returns true at once: the task cannot end while its thread waits, and what
  /// it still does no longer needs the owner. For owners that must outlive their work (see the
  /// README).
  bool join(std::chrono::milliseconds timeout) const { return detail::joinTask(control_, timeout); }

  /// Awaits the task's end: its value, or its error rethrown (a cancellation error when it was
  /// cancelled). Several callers may await one handle.
  Task<T> value() const { return awaitValue(control_, result_); }

  /// A cancellable that cancels the task when cancelled or destroyed.
  AnyCancellable asCancellable() const {
    return AnyCancellable([control = control_] { detail::cancelTask(control); });
  }

 private:
  template <typename U>
  friend TaskHandle<U> spawn(const Executor& executor, Task<U> task);

  TaskHandle(std::shared_ptr<detail::TaskControl> control, std::shared_ptr<std::optional<detail::Slot<T>>> result)
      : control_(std::move(control)), result_(std::move(result)) {}

  // Static, with its state by value: the handle a caller awaits through may be a temporary.
  static Task<T> awaitValue(std::shared_ptr<detail::TaskControl> control,
                            std::shared_ptr<std::optional<detail::Slot<T>>> result) {
    co_await detail::waitTask(std::move(control));
    if constexpr (!std::is_void_v<T>) co_return **result;
  }

  std::shared_ptr<detail::TaskControl> control_;
  std::shared_ptr<std::optional<detail::Slot<T>>> result_;
};

/// Starts `task` on `executor` (never inline; `spawnHere` starts on the calling thread). A failure ends in the handle; one that nobody
/// awaited is logged when the last handle goes.
template <typename T>
TaskHandle<T> spawn(const Executor& executor, Task<T> task) {
  auto result = std::make_shared<std::optional<detail::Slot<T>>>();
  auto control = detail::spawnControlled(executor, detail::storeResult<T>(std::move(task), result));
  return TaskHandle<T>(std::move(control), std::move(result));
}

/// Starts `task` at once on the calling thread: it runs there until it first waits, so a task
/// that never waits has run to its end when this returns (its handle is done a moment later).
/// After its first wait it runs on `executor`, one step at a time, resumed on the threads
/// `executor` runs; its cancellation is delivered between its steps, never during one, as with
/// `spawn`.
template <typename T>
TaskHandle<T> spawnHere(const Executor& executor, Task<T> task) {
  return spawn(detail::startingHere(executor), std::move(task));
}

/// Runs `task` on `executor` and resumes the caller on its own executor afterwards: the hop an
/// actor's public call makes onto the actor's queue and back. Cancelling the caller cancels `task`.
template <typename T>
Task<T> runOn(Executor executor, Task<T> task) {
  auto result = std::make_shared<std::optional<detail::Slot<T>>>();
  co_await detail::runOnVoid(std::move(executor), detail::storeResult<T>(std::move(task), result));
  if constexpr (!std::is_void_v<T>) co_return std::move(**result);
}

/// Runs `task` against a timeout on `clock`. When the time runs out first, the task is cancelled,
/// awaited until it has ended (so it has released what it holds), and TimeoutError is thrown;
/// a task that still finished with a value gives that value.
template <typename T>
Task<T> withTimeout(Clock& clock, Nanoseconds timeout, Task<T> task) {
  auto result = std::make_shared<std::optional<detail::Slot<T>>>();
  co_await detail::raceTimeout(clock, timeout, detail::storeResult<T>(std::move(task), result));
  if constexpr (!std::is_void_v<T>) co_return std::move(**result);
}

template <typename T>
Task<T> withTimeout(Nanoseconds timeout, Task<T> task) {
  return withTimeout<T>(Clock::shared(), timeout, std::move(task));
}

/// One job that many callers await: it starts on the first `value()` and runs once; every caller
/// gets its value or its error. A caller that is cancelled stops waiting; the job goes on.
/// Copies share the job. T must be copyable (each caller gets a copy).
template <typename T>
class SharedTask {
 public:
  SharedTask(Executor executor, std::function<Task<T>()> job)
      : state_(std::make_shared<State>(std::move(executor), std::move(job))) {}

  Task<T> value() const { return start().value(); }

  /// Starts the job without awaiting it.
  TaskHandle<T> start() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->handle.isValid()) state_->handle = spawn(state_->executor, state_->job());
    return state_->handle;
  }
  bool hasStarted() const {
    std::lock_guard lock(state_->mutex);
    return state_->handle.isValid();
  }
  bool isDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->handle.isDone();
  }

 private:
  struct State {
    State(Executor e, std::function<Task<T>()> j) : executor(std::move(e)), job(std::move(j)) {}
    std::mutex mutex;
    Executor executor;
    std::function<Task<T>()> job;
    TaskHandle<T> handle;
  };
  std::shared_ptr<State> state_;
};

namespace detail {
bool claimResume(std::atomic<bool>& resumed, const char* what);
}

/// The resume side of `withContinuation`. Resumes exactly once: a second resume is refused (it
/// returns false and logs); dropping every copy without a resume fails the awaiter with
/// BrokenContinuationError instead of leaving it waiting for ever. Any thread may resume.
template <typename T>
class Continuation {
 public:
  bool resume(detail::Slot<T> value) const requires(!std::is_void_v<T>) {
    if (!detail::claimResume(token_->core->resumed, "resume")) return false;
    token_->core->value.emplace(std::move(value));
    detail::setEvent(token_->core->event);
    return true;
  }
  bool resume() const requires std::is_void_v<T> {
    if (!detail::claimResume(token_->core->resumed, "resume")) return false;
    detail::setEvent(token_->core->event);
    return true;
  }
  bool resumeThrowing(std::exception_ptr error) const {
    if (!detail::claimResume(token_->core->resumed, "resumeThrowing")) return false;
    detail::setEvent(token_->core->event, std::move(error));
    return true;
  }

 private:
  template <typename U>
  friend Task<U> withContinuation(UniqueFunction<void(Continuation<U>)> body);

  struct Core {
    std::atomic<bool> resumed{false};
    std::optional<detail::Slot<T>> value;
    std::shared_ptr<detail::Event> event = detail::makeEvent();
  };
  struct Token {
    explicit Token(std::shared_ptr<Core> c) : core(std::move(c)) {}
    ~Token() {
      if (!core->resumed.exchange(true))
        detail::setEvent(core->event, std::make_exception_ptr(BrokenContinuationError()));
    }
    std::shared_ptr<Core> core;
  };
  explicit Continuation(std::shared_ptr<Token> token) : token_(std::move(token)) {}

  std::shared_ptr<Token> token_;
};

/// Calls `body` with a continuation and suspends until it is resumed; the task continues on its
/// own executor whatever thread resumes it.
template <typename T>
Task<T> withContinuation(UniqueFunction<void(Continuation<T>)> body) {
  using C = Continuation<T>;
  auto core = std::make_shared<typename C::Core>();
  body(C(std::make_shared<typename C::Token>(core)));
  co_await detail::waitEvent(core->event);
  if constexpr (!std::is_void_v<T>) co_return std::move(*core->value);
}

}  // namespace platform

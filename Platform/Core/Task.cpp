#include <Platform/Core/Task.h>

#include <Platform/Core/CoreLog.h>
#include <Platform/Core/RunLoop.h>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/error.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <condition_variable>
#include <list>

namespace platform {

namespace detail {
// Executor.cpp. A coroutine's completions must not resume it on one thread while another thread
// is still in the step that started the operation (wiring its cancellation, say), and its
// cancellation must not be emitted while it wires it: running one job at a time rules both out.
//
// `executor` itself when it runs one job at a time (a run loop, a serial queue, a strand), else a
// new strand on it.
Executor oneJobAtATime(const Executor& executor);
// Where a task spawned on `executor` runs: `oneJobAtATime(executor)`, except that a strand gives
// a new strand on the strand's own executor, so a task started from a task on the pool runs
// beside it rather than queued behind it.
Executor taskExecutor(const Executor& executor);
// True when `executor` is a strand, or the view of a task started here (startingHere), and the
// calling thread is running a job of it. Either is the task's own (see taskExecutor), so this
// tells that the caller is inside that task.
bool isInOwnStrand(const Executor& executor);
}  // namespace detail

namespace {

using Completion = UniqueFunction<void(std::exception_ptr)>;

// Wraps an asio completion handler so that it can be stored type-erased and completed from any
// thread: the handler always runs on its own executor, never inline.
template <typename Handler>
Completion postingCompletion(Handler&& handler) {
  auto executor = asio::get_associated_executor(handler);
  return [h = std::forward<Handler>(handler), executor](std::exception_ptr error) mutable {
    asio::post(executor, [h = std::move(h), error]() mutable { h(error); });
  };
}
}  // namespace

CancellationError::CancellationError()
    : std::system_error(std::make_error_code(std::errc::operation_canceled), "task cancelled") {}

TimeoutError::TimeoutError() : std::runtime_error("timed out") {}

BrokenContinuationError::BrokenContinuationError() : std::logic_error("continuation dropped without being resumed") {}

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

bool isCancellation(const std::exception& error) {
  if (const auto* se = dynamic_cast<const std::system_error*>(&error))
    return se->code() == std::errc::operation_canceled || se->code() == std::error_code(asio::error::operation_aborted);
  return false;
}

bool isCancellation(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return isCancellation(e);
  } catch (...) {
    return false;
  }
}

Task<void> checkCancellation() {
  auto state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) throw CancellationError();
}

// MARK: - Sleep

namespace {
struct SleepState {
  std::mutex mutex;
  Completion completion;  // empty once completed
  TimerId timer = 0;

  Completion take() {
    std::lock_guard lock(mutex);
    return std::move(completion);
  }
};
}  // namespace

Task<void> sleep(Clock& clock, Nanoseconds duration) {
  auto initiation = [&clock, duration](auto handler) {
    auto state = std::make_shared<SleepState>();
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto executor = asio::get_associated_executor(handler);
    state->completion = postingCompletion(std::move(handler));
    if (slot.is_connected()) {
      slot.assign([state, &clock](asio::cancellation_type) {
        if (auto c = state->take()) {
          clock.cancel(state->timer);
          c(std::make_exception_ptr(CancellationError()));
        }
      });
    }
    std::lock_guard lock(state->mutex);
    state->timer = clock.schedule(duration, executor, [state] {
      if (auto c = state->take()) c(nullptr);
    });
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr)>(std::move(initiation),
                                                                                         asio::use_awaitable);
}

Task<void> sleep(Nanoseconds duration) { return sleep(Clock::shared(), duration); }

Task<void> yield() {
  auto executor = co_await asio::this_coro::executor;
  co_await asio::post(executor, asio::use_awaitable);
}

// MARK: - Events

namespace detail {

class Event {
 public:
  std::mutex mutex;
  bool set = false;
  std::exception_ptr error;
  std::uint64_t nextWaiter = 1;
  std::list<std::pair<std::uint64_t, Completion>> waiters;
};

std::shared_ptr<Event> makeEvent() { return std::make_shared<Event>(); }

void setEvent(const std::shared_ptr<Event>& event, std::exception_ptr error) {
  std::list<std::pair<std::uint64_t, Completion>> waiters;
  {
    std::lock_guard lock(event->mutex);
    if (event->set) return;
    event->set = true;
    event->error = error;
    waiters.swap(event->waiters);
  }
  for (auto& [id, completion] : waiters) completion(error);
}

bool isEventSet(const Event& event) {
  std::lock_guard lock(const_cast<std::mutex&>(event.mutex));
  return event.set;
}

namespace {
// Awaits `event`. Cancelling the waiter ends the wait with a cancellation error, or, when
// `forwardCancellation` is given, calls it and keeps waiting for the event.
Task<void> awaitEvent(std::shared_ptr<Event> event, std::function<void()> forwardCancellation) {
  {
    std::unique_lock lock(event->mutex);
    if (event->set) {
      if (event->error) std::rethrow_exception(event->error);
      co_return;
    }
  }
  // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
  auto initiation = [event, forward = std::move(forwardCancellation)](auto handler) mutable {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto completion = postingCompletion(std::move(handler));
    if (forward && slot.is_connected()) {
      slot.assign([forward = std::move(forward)](asio::cancellation_type) { forward(); });
      slot = {};
    }
    std::unique_lock lock(event->mutex);
    if (event->set) {
      auto error = event->error;
      lock.unlock();
      completion(error);
      return;
    }
    const auto id = event->nextWaiter++;
    event->waiters.emplace_back(id, std::move(completion));
    if (slot.is_connected()) {
      slot.assign([weak = std::weak_ptr<Event>(event), id](asio::cancellation_type) {
        auto e = weak.lock();
        if (!e) return;
        Completion c;
        {
          std::lock_guard l(e->mutex);
          for (auto it = e->waiters.begin(); it != e->waiters.end(); ++it) {
            if (it->first == id) {
              c = std::move(it->second);
              e->waiters.erase(it);
              break;
            }
          }
        }
        if (c) c(std::make_exception_ptr(CancellationError()));
      });
    }
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr)>(std::move(initiation),
                                                                                         asio::use_awaitable);
}
}  // namespace

Task<void> waitEvent(std::shared_ptr<Event> event) { return awaitEvent(std::move(event), {}); }

// MARK: - Spawned tasks

class TaskControl {
 public:
  explicit TaskControl(Executor e) : executor(std::move(e)) {}
  ~TaskControl() {
    if (error && !isCancellation(error) && !errorSeen.load())
      coreLog().warning("a task failed and nobody awaited it: {}", describeError(error));
  }

  Executor executor;                 // runs one job at a time (see taskExecutor)
  asio::cancellation_signal signal;  // touched only on `executor`
  std::shared_ptr<Event> done = makeEvent();
  std::exception_ptr error;  // written once, before `done` is set
  std::atomic<bool> errorSeen{false};
};

namespace {
// Ends a spawned task's control. An executor that destroys the task unrun (its run loop is gone,
// its pool is shutting down) ends it as cancelled, so whoever awaits or joins it is not left
// waiting for an end that can no longer come.
class SpawnCompletion {
 public:
  explicit SpawnCompletion(std::shared_ptr<TaskControl> control) : control_(std::move(control)) {}
  SpawnCompletion(SpawnCompletion&&) noexcept = default;
  SpawnCompletion& operator=(SpawnCompletion&&) = delete;
  ~SpawnCompletion() {
    if (control_) end(std::make_exception_ptr(CancellationError()));
  }
  void operator()(std::exception_ptr error) { end(std::move(error)); }

 private:
  void end(std::exception_ptr error) {
    auto control = std::exchange(control_, nullptr);
    control->error = error;
    setEvent(control->done, error);
  }
  std::shared_ptr<TaskControl> control_;
};
}  // namespace

std::shared_ptr<TaskControl> spawnControlled(const Executor& executor, Task<void> task) {
  // The task and its cancellation run one job at a time: a cancellation emitted on one thread
  // while the task wires its slot on another was lost, and a task finishing on one thread freed
  // the slot that another was still wiring.
  auto control = std::make_shared<TaskControl>(taskExecutor(executor));
  asio::co_spawn(control->executor, std::move(task),
                 asio::bind_cancellation_slot(control->signal.slot(), SpawnCompletion(control)));
  return control;
}

void cancelTask(const std::shared_ptr<TaskControl>& control) {
  if (!control || isEventSet(*control->done)) return;
  asio::post(control->executor, [control] { control->signal.emit(asio::cancellation_type::terminal); });
}

bool isTaskDone(const TaskControl& control) { return isEventSet(*control.done); }

Task<void> waitTask(std::shared_ptr<TaskControl> control) {
  control->errorSeen = true;
  co_await waitEvent(control->done);
}

bool joinTask(const std::shared_ptr<TaskControl>& control, std::chrono::milliseconds timeout) {
  if (!control) return true;
  // Joined from inside the task itself: an owner let go by its own job (a completion that held
  // the owner's last reference, released in the job's last step). The task cannot end while its
  // own thread waits for it, so waiting would only run out the time; and by the rule that work
  // needing its owner across a suspension holds it strongly, what the task still does no longer
  // reaches the owner going away.
  if (isInOwnStrand(control->executor)) return true;
  struct Waiter {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };
  auto waiter = std::make_shared<Waiter>();
  {
    auto& event = *control->done;
    std::lock_guard lock(event.mutex);
    if (event.set) return true;
    event.waiters.emplace_back(event.nextWaiter++, [waiter](std::exception_ptr) {
      {
        std::lock_guard l(waiter->mutex);
        waiter->done = true;
      }
      waiter->ended.notify_all();
    });
  }
  // A real-time bound: this blocks a thread, which no virtual clock could ever move on.
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  auto& loop = RunLoop::main();
  for (;;) {
    if (isEventSet(*control->done)) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= giveUp) return false;
    const auto slice = std::min(
        std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - now) + std::chrono::milliseconds(1),
        std::chrono::milliseconds(10));
    if (loop.isCurrent()) {
      // This thread is the main loop's: the task may need the loop's jobs (its cancellation, a hop
      // back) to reach its end, so they run meanwhile.
      loop.waitAndRun(slice);
    } else {
      std::unique_lock l(waiter->mutex);
      waiter->ended.wait_for(l, slice, [&] { return waiter->done; });
    }
  }
}

// MARK: - Hops and races

Task<void> runOnVoid(Executor executor, Task<void> task) {
  // Spawned, not chained to the caller's cancellation slot: a chained cancellation is emitted on
  // the caller's thread straight into the slot the task wires on its own, which may be another
  // thread. A spawned task's cancellation is delivered on its own executor instead.
  auto control = spawnControlled(executor, std::move(task));
  control->errorSeen = true;
  auto cancelIt = [weak = std::weak_ptr<TaskControl>(control)] {
    if (auto c = weak.lock()) cancelTask(c);
  };
  // The hop ends with the task, never before it: a caller that is cancelled already (it would
  // throw at its next co_await) passes that on and waits too.
  const bool throwIfCancelled = co_await asio::this_coro::throw_if_cancelled();
  co_await asio::this_coro::throw_if_cancelled(false);
  const auto state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) cancelIt();
  std::exception_ptr error;
  try {
    co_await awaitEvent(control->done, cancelIt);
  } catch (...) {
    error = std::current_exception();
  }
  co_await asio::this_coro::throw_if_cancelled(throwIfCancelled);
  if (error) std::rethrow_exception(error);
}

Task<void> raceTimeout(Clock& clock, Nanoseconds timeout, Task<void> task) {
  // Both contenders run one job at a time, on one executor. The group stops the loser through
  // its cancellation slot, and a slot must not be assigned on one thread while another emits on
  // it: on a thread pool the timer's start could race the task's completion, the cancellation was
  // lost, and the race waited for the whole timeout although the task had long finished.
  auto executor = oneJobAtATime(co_await asio::this_coro::executor);
  auto [order, taskError, timerError] = co_await asio::experimental::make_parallel_group(
                                            asio::co_spawn(executor, std::move(task), asio::experimental::deferred),
                                            asio::co_spawn(executor, sleep(clock, timeout),
                                                           asio::experimental::deferred))
                                            .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  if (order[0] == 1 && !timerError) {
    // The time ran out first; the task has been cancelled and has ended. A task that finished
    // regardless keeps its value.
    if (!taskError) co_return;
    if (isCancellation(taskError)) throw TimeoutError();
  }
  if (taskError) std::rethrow_exception(taskError);
}

bool claimResume(std::atomic<bool>& resumed, const char* what) {
  if (resumed.exchange(true)) {
    coreLog().error("continuation {} refused: it was already resumed", what);
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace platform

#include <Platform/Core/Task.h>

#include <Platform/Core/CoreLog.h>
#include <Platform/Core/RunLoop.h>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/error.hpp>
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
// True when `executor` itself runs one job at a time.
bool runsOneJobAtATime(const Executor& executor);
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

namespace {
// One race of a task against a time limit. Touched only in jobs of the one-job-at-a-time
// executor the race runs on (the task's steps, the timer's job, the caller's steps and the
// cancellation the caller is sent there), so it needs no lock.
struct Race {
  explicit Race(Clock& c) : clock(c) {}
  Clock& clock;
  asio::cancellation_signal taskSignal;  // stops the task
  TimerId timer = 0;                     // 0 while none is armed
  bool ended = false;
  bool timedOut = false;
  std::exception_ptr taskError;
  Completion resumeCaller;  // set while the caller waits for the end

  void disarm() {
    if (timer != 0) clock.cancel(std::exchange(timer, 0));
  }
  void stopTask(asio::cancellation_type type) {
    if (!ended) taskSignal.emit(type);
  }
};

// Runs the raced task and records how it ended once its frame, and what it held, is gone.
Task<void> runRacer(std::shared_ptr<Race> race, Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    race->taskError = std::current_exception();
  }
  race->ended = true;
  race->disarm();
  if (auto resume = std::move(race->resumeCaller)) resume(nullptr);
}

// The spawn's completion: nothing to do once the task has recorded its end. Destroyed before that
// (the executor dropped the task unrun: its loop is gone), it ends the race as cancelled, so the
// caller is not left waiting for an end that can no longer come.
class RacerCompletion {
 public:
  explicit RacerCompletion(std::shared_ptr<Race> race) : race_(std::move(race)) {}
  RacerCompletion(RacerCompletion&&) noexcept = default;
  RacerCompletion& operator=(RacerCompletion&&) = delete;
  ~RacerCompletion() {
    if (!race_ || race_->ended) return;
    race_->ended = true;
    race_->taskError = std::make_exception_ptr(CancellationError());
    race_->disarm();
    if (auto resume = std::move(race_->resumeCaller)) resume(nullptr);
  }
  void operator()(const std::exception_ptr&) {}

 private:
  std::shared_ptr<Race> race_;
};

// Arms the timer and suspends the caller until the task has ended. The caller's cancellation is
// passed on to the task (and disarms the timer, so a late limit cannot turn it into a timeout).
Task<void> awaitRaceEnd(std::shared_ptr<Race> race, Executor executor, Nanoseconds timeout) {
  // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
  auto initiation = [race, executor = std::move(executor), timeout](auto handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    race->resumeCaller = postingCompletion(std::move(handler));
    if (slot.is_connected()) {
      slot.assign([race](asio::cancellation_type type) {
        race->disarm();
        race->stopTask(type);
      });
    }
    race->timer = race->clock.schedule(timeout, executor, [weak = std::weak_ptr<Race>(race)] {
      auto r = weak.lock();
      if (!r || r->timer == 0) return;
      r->timer = 0;
      r->timedOut = true;
      r->stopTask(asio::cancellation_type::terminal);
    });
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr)>(std::move(initiation),
                                                                                         asio::use_awaitable);
}
}  // namespace

Task<void> raceTimeout(Clock& clock, Nanoseconds timeout, Task<void> task) {
  const auto executor = co_await asio::this_coro::executor;
  // The race's state lives on one executor that runs one job at a time: a task that is not on
  // one (none of ours, but asio's own spawn may start one so) races from a strand.
  if (!runsOneJobAtATime(executor)) {
    co_await runOnVoid(oneJobAtATime(executor), raceTimeout(clock, timeout, std::move(task)));
    co_return;
  }
  auto race = std::make_shared<Race>(clock);
  // The task starts in this step where the executor lets a job run inline (a strand, a run loop),
  // so work that needs no wait has ended before any timer is armed: most limits are never needed.
  // Its end is recorded by the task's own last step, not by the completion the spawn posts after.
  asio::co_spawn(executor, runRacer(race, std::move(task)),
                 asio::bind_cancellation_slot(race->taskSignal.slot(), RacerCompletion(race)));
  if (!race->ended) co_await awaitRaceEnd(race, executor, timeout);
  // The time ran out first: the task has been stopped and has ended. A task that finished
  // regardless keeps its value.
  if (race->timedOut && isCancellation(race->taskError)) throw TimeoutError();
  if (race->taskError) std::rethrow_exception(race->taskError);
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

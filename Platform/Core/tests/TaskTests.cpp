// Tasks: spawning, cancellation and timeouts that end promptly and release what they hold,
// shared tasks that run once, continuations that resume exactly once.
#include <Platform/Core/SerialQueue.h>
#include <Platform/Core/Task.h>
#include <Platform/TestSupport/TestLoop.h>

#include <asio/co_spawn.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using test::TestLoop;

Task<int> answerAfter(Nanoseconds delay, int value) {
  co_await sleep(delay);
  co_return value;
}

// Holds `resource` until the task ends, however it ends.
Task<void> holdWhileSleeping(std::shared_ptr<int> resource, Nanoseconds delay) {
  co_await sleep(delay);
  (void)resource;
}

TEST(TaskTests, SpawnedTaskRunsOnItsExecutorAndGivesItsValue) {
  TestLoop t;
  auto handle = spawn(t.executor(), answerAfter(2s, 42));
  t.runUntilIdle();
  EXPECT_FALSE(handle.isDone());
  t.advance(1999ms);
  EXPECT_FALSE(handle.isDone());
  t.advance(1ms);
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(t.await(handle.value()), 42);
}

TEST(TaskTests, ErrorsEndInTheHandle) {
  TestLoop t;
  auto failing = []() -> Task<int> {
    co_await sleep(1ms);
    throw std::runtime_error("no luck");
  };
  auto handle = spawn(t.executor(), failing());
  EXPECT_THROW(t.await(handle.value()), std::runtime_error);
}

TEST(TaskTests, CancellingASleepingTaskEndsItAtOnceAndReleasesWhatItHolds) {
  TestLoop t;
  auto resource = std::make_shared<int>(1);
  std::weak_ptr<int> watch = resource;
  auto handle = spawn(t.executor(), holdWhileSleeping(std::move(resource), 1h));
  t.runUntilIdle();
  EXPECT_FALSE(watch.expired());
  handle.cancel();
  t.runUntilIdle();  // no virtual time passes
  EXPECT_TRUE(handle.isDone());
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
  try {
    t.await(handle.value());
    FAIL() << "a cancelled task gave a value";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isCancellation(e));
  }
}

TEST(TaskTests, CancellationStopsALoopThatOnlyYields) {
  TestLoop t;
  int iterations = 0;
  TaskHandle<void> handle;
  auto busy = [](int& count, TaskHandle<void>& self) -> Task<void> {
    for (;;) {
      if (++count == 5) self.cancel();  // as another party would, while the loop runs
      co_await checkCancellation();
      co_await yield();
    }
  };
  handle = spawn(t.executor(), busy(iterations, handle));
  t.runUntilIdle();  // returns only because the loop ended
  EXPECT_TRUE(handle.isDone());
  EXPECT_LE(iterations, 6);
}

// On the main loop the raced work starts in the caller's own step; on a serial queue it starts in
// a later job of the queue, after the caller has armed the timer.
TEST(TaskTests, WithTimeoutTable) {
  struct Case {
    const char* name;
    Nanoseconds work;
    Nanoseconds timeout;
    bool timesOut;
  };
  const Case cases[] = {
      {"work first", 1s, 2s, false},
      {"timeout first", 3s, 2s, true},
      {"instant work", 0s, 1ms, false},
  };
  for (const bool onQueue : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (onQueue ? " on a serial queue" : " on the main loop"));
      TestLoop t;
      const Executor queue = limitedParallelism(t.executor(), 1, "com.velloro.dotwell.test.race");
      auto raced = [&] {
        auto race = withTimeout(c.timeout, answerAfter(c.work, 5));
        return onQueue ? runOn(queue, std::move(race)) : std::move(race);
      };
      const auto start = t.clock().monotonicNow();
      if (c.timesOut) {
        EXPECT_THROW(t.await(raced()), TimeoutError);
        EXPECT_EQ(t.clock().monotonicNow() - start, c.timeout);
      } else {
        EXPECT_EQ(t.await(raced()), 5);
        EXPECT_EQ(t.clock().monotonicNow() - start, c.work);
      }
      EXPECT_EQ(t.clock().pendingTimers(), 0u) << "the loser's timer must be gone";
    }
  }
}

// A clock that counts the timers armed on it, with the test loop's virtual clock behind it.
class CountingClock final : public Clock {
 public:
  explicit CountingClock(Clock& inner) : inner_(inner) {}
  WallTime now() const override { return inner_.now(); }
  MonotonicTime monotonicNow() const override { return inner_.monotonicNow(); }
  TimerId schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) override {
    ++armed;
    return inner_.schedule(delay, executor, std::move(fn));
  }
  bool cancel(TimerId id) override { return inner_.cancel(id); }
  std::atomic<int> armed{0};

 private:
  Clock& inner_;
};

// Most limits guard work that is already done when it is awaited (a cached value, a stored
// answer): such work ends the race in the caller's step, with its value or its error, and no timer
// is ever armed for it.
TEST(TaskTests, WorkThatNeedsNoWaitEndsTheRaceWithoutATimer) {
  auto work = [](bool fails) -> Task<int> {
    if (fails) throw std::invalid_argument("bad");
    co_return 7;
  };
  for (const bool onPool : {false, true}) {
    SCOPED_TRACE(onPool ? "on the pool" : "on the main loop");
    TestLoop t;
    CountingClock clock(t.clock());
    auto race = [&](Task<int> job) {
      auto raced = withTimeout(clock, 1h, std::move(job));
      return onPool ? runOn(ioPool(), std::move(raced)) : std::move(raced);
    };
    const auto start = t.clock().monotonicNow();
    EXPECT_EQ(t.await(race(work(false))), 7);
    EXPECT_THROW(t.await(race(work(true))), std::invalid_argument);
    EXPECT_EQ(t.clock().monotonicNow(), start);
    EXPECT_EQ(clock.armed.load(), 0);
  }
}

TEST(TaskTests, WorkThatFinishesDespiteItsTimeRunningOutKeepsItsValue) {
  TestLoop t;
  auto stubborn = []() -> Task<int> {
    try {
      co_await sleep(1h);
    } catch (const std::exception& e) {
      if (!isCancellation(e)) throw;
    }
    co_return 9;
  };
  const auto start = t.clock().monotonicNow();
  EXPECT_EQ(t.await(withTimeout(1s, stubborn())), 9);
  EXPECT_EQ(t.clock().monotonicNow() - start, 1s);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

// A caller cancelled while it races stops the work and gets the cancellation, never a timeout, even
// when the work takes longer than the limit to stop.
TEST(TaskTests, ACancelledRaceEndsAsCancelledHoweverLongTheWorkTakesToStop) {
  TestLoop t;
  auto slowToStop = []() -> Task<void> {
    try {
      co_await sleep(1h);
    } catch (const std::exception& e) {
      if (!isCancellation(e)) throw;
    }
    co_await asio::this_coro::reset_cancellation_state();
    co_await sleep(2s);
    throw CancellationError();
  };
  auto handle = spawn(t.executor(), withTimeout(1s, slowToStop()));
  t.advance(500ms);
  handle.cancel();
  t.advance(3s);
  ASSERT_TRUE(handle.isDone());
  try {
    t.await(handle.value());
    FAIL() << "a cancelled race ended without an error";
  } catch (const TimeoutError&) {
    FAIL() << "a cancelled race ended as a timeout";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isCancellation(e)) << e.what();
  }
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

// Started by asio itself on the pool, a task runs on an executor that runs several jobs at once;
// its race still ends with the work or with the time limit.
TEST(TaskTests, ARaceOnAnExecutorOfSeveralJobsAtOnceEndsEitherWay) {
  TestLoop t;
  auto quick = []() -> Task<int> { co_return 7; };
  auto ready = asio::co_spawn(ioPool(), withTimeout(t.clock(), 1h, quick()), asio::use_future);
  ASSERT_EQ(ready.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(ready.get(), 7);

  auto late = asio::co_spawn(ioPool(), withTimeout(t.clock(), 1s, answerAfter(1h, 7)), asio::use_future);
  // Both timers armed (the work's and the limit's) before virtual time moves.
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (t.clock().pendingTimers() < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  t.clock().advanceToNextTimer();
  ASSERT_EQ(late.wait_for(10s), std::future_status::ready);
  EXPECT_THROW(late.get(), TimeoutError);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST(TaskTests, TimedOutWorkHasReleasedWhatItHeldWhenTheTimeoutIsThrown) {
  TestLoop t;
  auto resource = std::make_shared<int>(1);
  std::weak_ptr<int> watch = resource;
  bool releasedAtThrow = false;
  auto run = [](std::shared_ptr<int> r, std::weak_ptr<int> w, bool& released) -> Task<void> {
    try {
      co_await withTimeout(1s, holdWhileSleeping(std::move(r), 1h));
    } catch (const TimeoutError&) {
      released = w.expired();
    }
  };
  t.await(run(std::move(resource), watch, releasedAtThrow));
  EXPECT_TRUE(releasedAtThrow);
}

TEST(TaskTests, WorkErrorsPassThroughWithTimeoutAtOnce) {
  TestLoop t;
  auto failing = []() -> Task<int> {
    co_await sleep(10ms);
    throw std::invalid_argument("bad");
  };
  const auto start = t.clock().monotonicNow();
  EXPECT_THROW(t.await(withTimeout(1h, failing())), std::invalid_argument);
  EXPECT_EQ(t.clock().monotonicNow() - start, 10ms);
}

TEST(TaskTests, SharedTaskRunsOnceForEveryCaller) {
  TestLoop t;
  int runs = 0;
  SharedTask<int> shared(t.executor(), [&runs]() -> Task<int> {
    ++runs;
    co_await sleep(1s);
    co_return 9;
  });
  std::vector<TaskHandle<int>> callers;
  for (int i = 0; i < 4; ++i) callers.push_back(spawn(t.executor(), shared.value()));
  t.advance(1s);
  for (auto& c : callers) EXPECT_EQ(t.await(c.value()), 9);
  EXPECT_EQ(t.await(shared.value()), 9);  // a late caller gets the stored value
  EXPECT_EQ(runs, 1);
}

TEST(TaskTests, ACancelledCallerOfASharedTaskLeavesTheJobRunning) {
  TestLoop t;
  SharedTask<int> shared(t.executor(), [] { return answerAfter(1s, 3); });
  auto impatient = spawn(t.executor(), shared.value());
  auto patient = spawn(t.executor(), shared.value());
  t.runUntilIdle();
  impatient.cancel();
  t.runUntilIdle();
  EXPECT_TRUE(impatient.isDone());
  EXPECT_FALSE(patient.isDone());
  t.advance(1s);
  EXPECT_EQ(t.await(patient.value()), 3);
}

TEST(TaskTests, ContinuationResumesExactlyOnceFromAnyThread) {
  TestLoop t;
  std::optional<Continuation<int>> saved;
  auto handle = spawn(t.executor(), withContinuation<int>([&](Continuation<int> c) { saved = c; }));
  t.runUntilIdle();
  ASSERT_TRUE(saved.has_value());
  bool first = false;
  bool second = true;
  std::thread other([&] {
    first = saved->resume(1);
    second = saved->resume(2);
  });
  other.join();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(t.await(handle.value()), 1);
}

TEST(TaskTests, ADroppedContinuationFailsItsAwaiterInsteadOfHanging) {
  TestLoop t;
  auto handle = spawn(t.executor(), withContinuation<void>([](Continuation<void>) {}));
  EXPECT_THROW(t.await(handle.value()), BrokenContinuationError);
}

TEST(TaskTests, BridgedCallbacksResumeOnTheAwaitingExecutor) {
  TestLoop t;
  SerialQueue worker("com.velloro.dotwell.test.worker");
  auto bridged = [&]() -> Task<bool> {
    co_await withContinuation<void>([&](Continuation<void> c) { worker.post([c] { c.resume(); }); });
    co_return t.loop().isCurrent();
  };
  EXPECT_TRUE(t.await(bridged()));
}

TEST(TaskTests, RunOnHopsToTheTargetAndBack) {
  TestLoop t;
  SerialQueue queue("com.velloro.dotwell.test.actor");
  auto onQueue = [&]() -> Task<bool> { co_return queue.isCurrent(); };
  auto caller = [&]() -> Task<std::pair<bool, bool>> {
    const bool there = co_await runOn(queue.executor(), onQueue());
    co_return std::pair{there, t.loop().isCurrent()};
  };
  EXPECT_EQ(t.await(caller()), (std::pair{true, true}));
}

// A task started here runs on the calling thread up to its first wait, so one that never waits
// has run to its end before `spawnHere` returns; after the wait it runs on its executor. A plain
// spawn never runs inline.
TEST(TaskTests, ATaskStartedHereRunsOnTheCallingThreadUntilItsFirstWait) {
  TestLoop t;
  SerialQueue queue("com.velloro.dotwell.test.here");
  const auto here = std::this_thread::get_id();

  std::optional<std::thread::id> ranOn;
  auto quick = [&]() -> Task<int> {
    ranOn = std::this_thread::get_id();
    co_return 5;
  };
  auto done = spawnHere(queue.executor(), quick());
  EXPECT_EQ(ranOn, here);
  EXPECT_EQ(t.await(done.value()), 5);

  ranOn.reset();
  auto spawned = spawn(queue.executor(), quick());
  EXPECT_EQ(t.await(spawned.value()), 5);
  ASSERT_TRUE(ranOn.has_value());
  EXPECT_NE(*ranOn, here);

  std::optional<Continuation<void>> saved;
  std::optional<std::thread::id> before;
  std::atomic<bool> afterOnQueue{false};
  auto waiting = [&]() -> Task<void> {
    before = std::this_thread::get_id();
    co_await withContinuation<void>([&](Continuation<void> c) { saved = c; });
    afterOnQueue = queue.isCurrent();
  };
  auto handle = spawnHere(queue.executor(), waiting());
  EXPECT_EQ(before, here);
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(handle.isDone());
  std::thread([&] { saved->resume(); }).join();
  t.await(handle.value());
  EXPECT_TRUE(afterOnQueue.load());
}

// Real threads, many rounds: tasks on the pool whose operations end on other pool threads while
// the task is still starting them (a race of work against a timer), and cancellations sent from
// another thread while a task wires them, straight or through a hop onto another executor. A task
// that ended on one thread while another was still wiring its cancellation showed under the
// address sanitizer as a use after free; a cancellation lost in that window, as a task that never
// ends. The virtual clock is never advanced, so only the work or the cancellation can end a task.
TEST(TaskTests, PoolTasksRacingWorkAgainstATimerEndWithTheWork) {
  TestLoop t;
  auto quick = []() -> Task<int> { co_return 7; };
  for (int round = 0; round < 300; ++round) {
    auto handle = spawn(ioPool(), withTimeout(t.clock(), 1h, quick()));
    ASSERT_TRUE(handle.join(10s)) << "round " << round;
    ASSERT_EQ(t.await(handle.value()), 7);
  }
}

TEST(TaskTests, PoolTasksCancelledFromAnotherThreadAlwaysEnd) {
  TestLoop t;
  struct Case {
    const char* name;
    std::function<Task<void>()> work;
  };
  const std::vector<Case> cases = {
      {"sleeping", [&] { return sleep(t.clock(), 1h); }},
      {"hopped onto another executor", [&] { return runOn(ioPool(), sleep(t.clock(), 1h)); }},
      {"racing a timer", [&] { return withTimeout(t.clock(), 2h, sleep(t.clock(), 1h)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 200; ++round) {
      auto handle = spawn(ioPool(), c.work());
      if (round % 2 == 1) std::this_thread::yield();  // now and then once the task has started
      handle.cancel();
      ASSERT_TRUE(handle.join(10s)) << "round " << round;
    }
  }
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

// The same for tasks started here, from threads of their own: the first step runs on the calling
// thread while the operations it starts end on pool threads, and the cancellation comes from yet
// another thread. Both wait in the task's own queue until that step has ended.
TEST(TaskTests, TasksStartedHereCancelledFromAnotherThreadAlwaysEnd) {
  TestLoop t;
  auto quick = []() -> Task<void> { co_return; };
  struct Case {
    const char* name;
    std::function<Task<void>()> work;
  };
  const std::vector<Case> cases = {
      {"sleeping", [&] { return sleep(t.clock(), 1h); }},
      {"hopped onto the pool, then sleeping",
       [&]() -> Task<void> {
         co_await runOn(ioPool(), quick());
         co_await sleep(t.clock(), 1h);
       }},
      {"racing a timer", [&] { return withTimeout(t.clock(), 2h, sleep(t.clock(), 1h)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 200; ++round) {
      std::promise<TaskHandle<void>> started;
      std::thread starter([&] { started.set_value(spawnHere(ioPool(), c.work())); });
      auto handle = started.get_future().get();
      std::thread canceller([handle] { handle.cancel(); });
      canceller.join();
      starter.join();
      ASSERT_TRUE(handle.join(10s)) << "round " << round;
    }
  }
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

}  // namespace
}  // namespace platform

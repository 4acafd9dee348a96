// The virtual clock fires timers in deadline order, at their deadlines, and never early.
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using test::TestLoop;

TEST(ClockTests, VirtualTimersFireInOrderAtTheirTimes) {
  TestLoop t;
  auto& clock = t.clock();
  const auto start = clock.monotonicNow();
  std::vector<std::pair<int, Nanoseconds>> fired;
  auto record = [&](int tag) { return [&, tag] { fired.emplace_back(tag, clock.monotonicNow() - start); }; };
  clock.schedule(300ms, t.executor(), record(3));
  clock.schedule(100ms, t.executor(), record(1));
  clock.schedule(200ms, t.executor(), record(2));
  clock.schedule(100ms, t.executor(), record(11));  // same deadline: scheduled later, fires later

  t.advance(99ms);
  EXPECT_TRUE(fired.empty());
  t.advance(150ms);
  ASSERT_EQ(fired.size(), 3u);
  t.advance(1s);
  const std::vector<std::pair<int, Nanoseconds>> expected{{1, 100ms}, {11, 100ms}, {2, 200ms}, {3, 300ms}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(clock.monotonicNow() - start, 1249ms);
}

TEST(ClockTests, TimersArmedByFiringTimersFireWithinTheSameAdvance) {
  TestLoop t;
  auto& clock = t.clock();
  const auto start = clock.monotonicNow();
  std::vector<Nanoseconds> ticks;
  std::function<void()> tick = [&] {
    ticks.push_back(clock.monotonicNow() - start);
    if (ticks.size() < 3) clock.schedule(50ms, t.executor(), [&] { tick(); });
  };
  clock.schedule(50ms, t.executor(), [&] { tick(); });
  t.advance(1s);
  EXPECT_EQ(ticks, (std::vector<Nanoseconds>{50ms, 100ms, 150ms}));
}

TEST(ClockTests, CancelledTimersNeverFire) {
  TestLoop t;
  bool fired = false;
  const auto id = t.clock().schedule(10ms, t.executor(), [&] { fired = true; });
  EXPECT_TRUE(t.clock().cancel(id));
  EXPECT_FALSE(t.clock().cancel(id));
  t.advance(1s);
  EXPECT_FALSE(fired);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST(ClockTests, WallTimeMovesWithTheClockAndCanBeSet) {
  VirtualClock clock;
  const auto wall = clock.now();
  clock.advance(90s);
  EXPECT_EQ(clock.now() - wall, 90s);
  clock.setWallTime(wall - std::chrono::hours(24));
  EXPECT_EQ(wall - clock.now(), std::chrono::hours(24));
  // Token lifetimes are checked with the coarse reading: under test it must follow virtual time.
  EXPECT_EQ(clock.coarseNow(), clock.now());
}

TEST(ClockTests, SystemClockCoarseReadingStaysCloseToThePreciseOne) {
  SystemClock clock;
  const auto precise = clock.now();
  const auto coarse = clock.coarseNow();
  EXPECT_LT(std::chrono::abs(coarse - precise), 1s);
}

TEST(ClockTests, SystemClockFiresOnTheGivenExecutor) {
  SystemClock clock;
  RunLoop loop;
  bool onLoop = false;
  clock.schedule(1ms, loop.executor(), [&] {
    onLoop = loop.isCurrent();
    loop.stop();
  });
  loop.run();
  EXPECT_TRUE(onLoop);
}

// The timer thread sleeps towards its earliest deadline: a shorter timer armed while it sleeps
// towards a long one must wake it, and timers cancelled by the thousand must neither fire nor
// keep the next one from firing.
TEST(ClockTests, SystemClockWakesForAnEarlierTimerAndSkipsCancelledOnes) {
  SystemClock clock;
  RunLoop loop;
  std::vector<int> fired;
  const TimerId late = clock.schedule(std::chrono::hours(1), loop.executor(), [&] { fired.push_back(0); });
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(clock.cancel(clock.schedule(std::chrono::hours(2), loop.executor(), [&] { fired.push_back(-1); })));
  }
  // The earliest deadline, cancelled: 50 ms ahead, as the others are apart, since a test thread
  // held off the processor for longer than a 1 ms deadline saw it fire before the cancel came.
  const TimerId cancelled = clock.schedule(50ms, loop.executor(), [&] { fired.push_back(-2); });
  EXPECT_TRUE(clock.cancel(cancelled));
  EXPECT_FALSE(clock.cancel(cancelled));
  // Deadlines 50 ms apart: a test thread held off the processor between two of these calls must
  // not be able to swap their order.
  clock.schedule(150ms, loop.executor(), [&] { fired.push_back(2); });
  clock.schedule(100ms, loop.executor(), [&] { fired.push_back(1); });
  clock.schedule(200ms, loop.executor(), [&] {
    fired.push_back(3);
    loop.stop();
  });
  loop.run();
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(clock.cancel(late));
}

TEST(ClockTests, SharedClockIsReplaceableAndRestored) {
  Clock* system = &Clock::shared();
  {
    TestLoop t;
    EXPECT_EQ(&Clock::shared(), &t.clock());
  }
  EXPECT_EQ(&Clock::shared(), system);
}

}  // namespace
}  // namespace platform

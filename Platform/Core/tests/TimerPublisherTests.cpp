// The repeating timer publisher on the virtual clock: the grid of ticks, sharing, stopping, and
// what a late loop does to the ticks.
#include <Platform/Core/TimerPublisher.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

class TimerPublisherTest : public ::testing::Test {
 protected:
  long long msSinceStart(WallTime t) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - start_).count();
  }

  test::TestLoop t;
  WallTime start_ = t.clock().now();
};

TEST_F(TimerPublisherTest, TicksOnAFixedGridWithTheClockTime) {
  TimerPublisher timer(5s, t.executor());
  std::vector<long long> ticks;
  auto sub = timer.publisher().sink([&](const WallTime& at) { ticks.push_back(msSinceStart(at)); });
  EXPECT_TRUE(ticks.empty()) << "no value at subscription";
  t.advance(4999ms);
  EXPECT_TRUE(ticks.empty());
  t.advance(16s);
  EXPECT_EQ(ticks, (std::vector<long long>{5000, 10000, 15000, 20000}));
}

TEST_F(TimerPublisherTest, SubscribersShareOneTimerThatStopsWithTheLast) {
  TimerPublisher timer(1s, t.executor());
  std::vector<int> seen;
  auto a = timer.publisher().sink([&](const WallTime&) { seen.push_back(1); });
  t.advance(500ms);
  // The second subscriber joins the running timer: its first tick is the shared one at 1 s.
  auto b = timer.publisher().sink([&](const WallTime&) { seen.push_back(2); });
  t.advance(500ms);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  a.cancel();
  EXPECT_TRUE(timer.isConnected());
  t.advance(1s);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
  b.cancel();
  EXPECT_FALSE(timer.isConnected());
  EXPECT_EQ(t.clock().pendingTimers(), 0u) << "the clock timer is cancelled with the last subscription";
  t.advance(5s);
  EXPECT_EQ(seen.size(), 3u);

  // Reconnecting starts a fresh grid from the new first subscription.
  std::vector<long long> again;
  auto c = timer.publisher().sink([&](const WallTime& at) { again.push_back(msSinceStart(at)); });
  t.advance(1s);
  EXPECT_EQ(again, (std::vector<long long>{8000}));
}

TEST_F(TimerPublisherTest, ALateLoopSkipsMissedTicksAndKeepsTheGrid) {
  TimerPublisher timer(1s, t.executor());
  std::vector<long long> ticks;
  auto sub = timer.publisher().sink([&](const WallTime& at) { ticks.push_back(msSinceStart(at)); });
  t.advance(1s);
  // The loop is blocked for 3.5 s: the firing due at 2 s runs at 4.5 s. It ticks once (missed
  // ticks are not burst out) and the next ones come back on the whole-second grid.
  t.clock().setSettleHook({});
  t.clock().advance(3500ms);
  t.runUntilIdle();
  t.clock().setSettleHook([this] { t.runUntilIdle(); });
  t.advance(1500ms);
  EXPECT_EQ(ticks, (std::vector<long long>{1000, 4500, 5000, 6000}));
}

TEST_F(TimerPublisherTest, ACancelledSubscriptionHearsNothingFromAFiringAlreadyPosted) {
  TimerPublisher timer(1s, t.executor());
  int seen = 0;
  auto sub = timer.publisher().sink([&](const WallTime&) { ++seen; });
  t.clock().setSettleHook({});
  t.clock().advance(1s);  // posted, not yet run
  sub.cancel();
  t.runUntilIdle();
  EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace platform

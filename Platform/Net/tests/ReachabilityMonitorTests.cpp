#include <Platform/Net/ReachabilityMonitor.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace platform::net {
namespace {

using namespace std::chrono_literals;

class ReachabilityMonitorTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  std::shared_ptr<std::atomic<bool>> interfaceUp = std::make_shared<std::atomic<bool>>(true);
  ReachabilityMonitor monitor{loop.executor(), [up = interfaceUp] { return up->load(); }, 3s, loop.clock()};
};

TEST_F(ReachabilityMonitorTests, PollsTheProbeAndTellsObserversOfChanges) {
  std::vector<PathStatus> seen;
  auto subscription = monitor.observe([&](PathStatus s) { seen.push_back(s); });
  EXPECT_TRUE(monitor.isReachable());

  *interfaceUp = false;
  loop.advance(2s);
  EXPECT_TRUE(monitor.isReachable());  // not probed yet
  loop.advance(1s);
  EXPECT_FALSE(monitor.isReachable());
  loop.advance(3s);  // unchanged: no second call
  *interfaceUp = true;
  monitor.refresh();
  loop.runUntilIdle();

  EXPECT_EQ(seen, (std::vector<PathStatus>{PathStatus::Unsatisfied, PathStatus::Satisfied}));
  subscription.cancel();
  *interfaceUp = false;
  loop.advance(3s);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ReachabilityMonitorTests, ForcedStatusOverridesTheProbeUntilCleared) {
  std::vector<PathStatus> seen;
  auto subscription = monitor.observe([&](PathStatus s) { seen.push_back(s); });
  monitor.setForcedStatus(false);
  EXPECT_EQ(monitor.status(), PathStatus::Unsatisfied);
  loop.advance(10s);
  EXPECT_FALSE(monitor.isReachable());
  monitor.setForcedStatus(std::nullopt);
  EXPECT_TRUE(monitor.isReachable());
  loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<PathStatus>{PathStatus::Unsatisfied, PathStatus::Satisfied}));
}

TEST(ReachabilityInterfaceTests, ProbingTheInterfacesDoesNotFail) {
  // The answer depends on the machine; the call must simply work.
  (void)ReachabilityMonitor::hasActiveNetworkInterface();
}

}  // namespace
}  // namespace platform::net

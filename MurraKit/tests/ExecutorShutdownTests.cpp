// The library's quit: the action executor and the performance tracker stop their own work,
// cancelled and joined, lose no persistable action, and do nothing more afterwards.
#include "ExecutorTestSupport.h"
#include "LocalIdSupport.h"

#include <v2/action/ActionPerformanceTracker.h>
#include <v2/action/ActionTest.h>
#include <v2/post/PostAction.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

class ShutdownCountingListener final : public ActionExecutorImpl::Listener {
 public:
  std::vector<std::string> calls;
  void onActionEnqueued(const ActionPtr& a) override { calls.push_back("enqueued " + a->id().value); }
  void onActionDequeued(const ActionPtr& a) override { calls.push_back("dequeued " + a->id().value); }
  void onActionExecuted(const ActionPtr& a, bool) override { calls.push_back("executed " + a->id().value); }
};

TEST(ExecutorShutdown, TheRunningJobIsCancelledAndNoPersistableActionIsLost) {
  test::ExecutorHarness h;
  auto listener = std::make_shared<ShutdownCountingListener>();
  h.listener = listener;
  h.restart();
  // Running (stored), queued in stage two (stored), queued in stage one (not stored yet), and a
  // plain action that is never stored.
  const auto running = std::make_shared<PostAction::Like>(L("running"), L("post-a"));
  const auto stored = std::make_shared<PostAction::Like>(L("stored"), L("post-b"));
  h.executor->execute(running);
  h.executor->execute(stored);
  h.loop.runUntilIdle();
  ASSERT_EQ(h.jobs->started, std::vector<std::string>{"running"});
  const auto unstored = std::make_shared<PostAction::Like>(L("unstored"), L("post-c"));
  const auto plain = std::make_shared<ActionTest::Wait>(L("plain"), 0, true);
  h.executor->execute(unstored);
  h.executor->execute(plain);
  auto runningStatus = h.executor->observeStatus(running);
  auto plainStatus = h.executor->observeStatus(plain);
  const auto callsBefore = listener->calls;

  h.executor->shutdown();
  h.executor->shutdown();  // a second call does nothing
  EXPECT_EQ(toString(runningStatus.value()), "Failed(error=Cancelled: the action executor was shut down)");
  EXPECT_EQ(toString(plainStatus.value()), "Failed(error=Not run: the action executor was shut down)");
  EXPECT_EQ(h.storedIds(), (std::vector<std::string>{"running", "stored", "unstored"}));

  // Executed afterwards: kept for the next process, not run, not reported.
  const auto late = std::make_shared<PostAction::Like>(L("late"), L("post-d"));
  h.executor->execute(late);
  h.jobs->finish("running", ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_EQ(toString(h.executor->observeStatus(late).value()),
            "Failed(error=Not run: the action executor was shut down)");
  EXPECT_EQ(h.jobs->started, std::vector<std::string>{"running"});
  EXPECT_EQ(listener->calls, callsBefore) << "no listener call once shut down";
  EXPECT_EQ(h.storedIds(), (std::vector<std::string>{"running", "stored", "unstored", "late"}));

  // The next process replays them in order.
  h.jobs->immediate = true;
  h.restart();
  EXPECT_TRUE(h.storedIds().empty());
}

// A sender whose sends wait until the test lets them go, noting how each ended.
class GatedShutdownSender final : public ActionPerformanceSender {
 public:
  platform::Channel<bool> gate{platform::Channel<bool>::Unlimited};
  std::atomic<int> started{0};
  std::atomic<int> cancelled{0};
  platform::Task<void> sendDataPoint(models::LocalId, std::string, std::string) override {
    ++started;
    try {
      co_await gate.receive();
    } catch (...) {
      if (platform::isCancellation(std::current_exception())) ++cancelled;
      throw;
    }
  }
};

class ShutdownUuids final : public core::UuidManager {
 public:
  std::string uuid() override { return "attempt"; }
};

TEST(ExecutorShutdown, TheTrackersSendsInFlightAreCancelledAndLaterOnesNeverStart) {
  platform::test::TestLoop loop;
  auto sender = std::make_shared<GatedShutdownSender>();
  ActionPerformanceTracker tracker(sender, std::make_shared<ShutdownUuids>(), loop.executor());
  const auto like = std::make_shared<PostAction::Like>(L("like"), L("post"));
  tracker.onActionEnqueued(like);
  tracker.onActionDequeued(like);
  loop.runUntilIdle();
  ASSERT_EQ(sender->started.load(), 2);

  tracker.shutdown();
  EXPECT_EQ(sender->cancelled.load(), 2) << "both sends ended before shutdown returned";
  tracker.onActionExecuted(like, true);
  tracker.onActionEnqueued(std::make_shared<PostAction::Like>(L("later"), L("post")));
  tracker.shutdown();
  loop.runUntilIdle();
  EXPECT_EQ(sender->started.load(), 2);
}

}  // namespace
}  // namespace murra::v2::action

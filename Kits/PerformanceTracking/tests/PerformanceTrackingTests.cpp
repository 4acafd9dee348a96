// Events batched on the virtual clock and posted to a loopback event service.
#include <PerformanceTracking/PerformanceTracking.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvik {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;
using platform::test::TestLoop;

struct LoadEvent final : PerformanceTrackingEvent {
  std::string assetId;
  double loadTime;
  LoadEvent(std::string id, double time) : assetId(std::move(id)), loadTime(time) {}
  nlohmann::ordered_json toJSON() const override { return {{"assetId", assetId}, {"loadTime", loadTime}}; }
};

struct LoopbackProject final : PerformanceTrackingProject {
  std::string base;
  explicit LoopbackProject(std::string url) : base(std::move(url)) {}
  std::string baseURL() const override { return base + "/"; }
  std::string path() const override { return "performance-tracking"; }
};

class PerformanceTrackingTest : public ::testing::Test {
 protected:
  PerformanceTrackingTest() {
    server.on("POST", "/performance-tracking", [this](const platform::test::LoopbackRequest&) {
      std::lock_guard lock(mutex);
      const int status = statuses.empty() ? 200 : statuses.front();
      if (!statuses.empty()) statuses.erase(statuses.begin());
      return LoopbackAnswer::text("", status);
    });
  }

  std::unique_ptr<ServerSidePerformanceTracker> makeTracker() {
    return std::make_unique<ServerSidePerformanceTracker>(std::make_shared<LoopbackProject>(server.baseURL()),
                                                          "app-token", client, loop.executor(), loop.clock());
  }

  void track(ServerSidePerformanceTracker& tracker, const std::string& id) {
    tracker.track(std::make_shared<LoadEvent>(id, 0.5));
    loop.runUntilIdle();
  }

  // The ids of each request's events, in order.
  std::vector<std::vector<std::string>> posted() {
    std::vector<std::vector<std::string>> batches;
    for (const auto& request : server.requests()) {
      std::vector<std::string> ids;
      for (const auto& event : nlohmann::json::parse(request.body)) ids.push_back(event.value("asset_id", "?"));
      batches.push_back(ids);
    }
    return batches;
  }

  // Answers arrive on the client's own thread: while waiting, due timers fire (a batch tried while
  // the previous answer is still on its way is put back and tried again after the next delay).
  void waitForRequests(std::size_t count) {
    loop.runUntil([&] { return server.requests().size() >= count; }, true);
  }

  // A failed batch is back in the queue once its retry is scheduled. Until then a new send may
  // leave before it (the request has ended, so nothing refuses it) and the order would be luck.
  void waitForTheFailedBatchToComeBack() {
    loop.runUntil([&] { return loop.clock().pendingTimers() > 0; });
  }

  platform::net::HTTPClient client;
  TestLoop loop;
  std::mutex mutex;
  std::vector<int> statuses;
  // Declared after the state its handler reads: members go in reverse order, so the server stops
  // (its handler threads joined) while that state is still there.
  LoopbackServer server;
  std::unique_ptr<ServerSidePerformanceTracker> tracker = makeTracker();
};

TEST_F(PerformanceTrackingTest, OneEventIsPostedAQuietMomentAfterItCameWithKeysInSnakeCase) {
  track(*tracker, "a");
  loop.advance(1499ms);
  EXPECT_TRUE(server.requests().empty());
  loop.advance(1ms);
  waitForRequests(1);
  const auto request = server.requests().at(0);
  EXPECT_EQ(request.body, R"([{"asset_id":"a","load_time":0.5}])");
  EXPECT_EQ(request.header("X-APP-TOKEN"), "app-token");
  EXPECT_EQ(request.path, "/performance-tracking") << "one slash between base and path";
}

TEST_F(PerformanceTrackingTest, ASteadyTrickleIsSentThreeSecondsAfterItsFirstEvent) {
  track(*tracker, "a");
  loop.advance(1s);
  track(*tracker, "b");
  loop.advance(1s);
  track(*tracker, "c");
  loop.advance(999ms);
  EXPECT_TRUE(server.requests().empty()) << "postponed by each event";
  loop.advance(1ms);
  waitForRequests(1);
  EXPECT_THAT(posted(), ::testing::ElementsAre(std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PerformanceTrackingTest, AFailedBatchIsRetriedFirstAndASuccessfulOneIsDropped) {
  statuses = {404, 204};
  track(*tracker, "a");
  loop.advance(1500ms);
  waitForRequests(1);
  waitForTheFailedBatchToComeBack();
  track(*tracker, "b");
  loop.advance(1500ms);
  waitForRequests(2);
  loop.advance(10s);
  loop.runUntilIdle();
  EXPECT_THAT(posted(), ::testing::ElementsAre(std::vector<std::string>{"a"}, std::vector<std::string>{"a", "b"}));
}

// The batcher holds nothing back while a batch is on its way: the send closure is asked, and a
// tracker's closure refuses with `ongoingRequestError`, so those events wait for the next try.
TEST_F(PerformanceTrackingTest, ASendWhileABatchIsOnItsWayIsRefusedByTheSendClosure) {
  std::vector<std::vector<std::string>> calls;
  auto firstAnswer = platform::detail::makeEvent();
  auto batcher = EventBatcher::make(
      [&calls, firstAnswer](std::vector<AnyEncodable> events) -> platform::Task<void> {
        std::vector<std::string> ids;
        for (const auto& event : events) ids.push_back(event.toJSON()["assetId"].get<std::string>());
        calls.push_back(ids);
        if (calls.size() == 1) {
          co_await platform::detail::waitEvent(firstAnswer);
        } else if (!platform::detail::isEventSet(*firstAnswer)) {
          throw ServerSidePerformanceTracker::ServerSidePerformanceTrackerError();
        }
      },
      loop.executor(), loop.clock());
  const auto add = [&](const std::string& id) {
    batcher->add(AnyEncodable{std::make_shared<LoadEvent>(id, 0.5)});
    loop.runUntilIdle();
  };
  add("a");
  loop.advance(1500ms);
  add("b");
  loop.advance(1500ms);
  EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));

  platform::detail::setEvent(firstAnswer);
  loop.runUntilIdle();
  loop.advance(1500ms);
  EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"a"}, {"b"}, {"b"}})) << "the refused events came back";
  loop.advance(10s);
  EXPECT_EQ(calls.size(), 3u);
  batcher->shutdown();
}

TEST_F(PerformanceTrackingTest, AFailingDestinationKeepsOnlyTheNewestPendingEvents) {
  tracker = std::make_unique<ServerSidePerformanceTracker>(std::make_shared<LoopbackProject>(server.baseURL()),
                                                           "app-token", client, loop.executor(), loop.clock(), 3);
  statuses = {500, 204};
  track(*tracker, "a");
  track(*tracker, "b");
  loop.advance(1500ms);
  waitForRequests(1);
  waitForTheFailedBatchToComeBack();
  for (const char* id : {"c", "d"}) track(*tracker, id);
  loop.advance(1500ms);
  waitForRequests(2);
  EXPECT_THAT(posted(),
              ::testing::ElementsAre(std::vector<std::string>{"a", "b"}, std::vector<std::string>{"b", "c", "d"}))
      << "the oldest failed event made room";
}

TEST_F(PerformanceTrackingTest, AnEventThatCannotBeWrittenIsLeftOutAlone) {
  const std::vector<AnyEncodable> events{{std::make_shared<LoadEvent>("a", 1.0)},
                                         {std::make_shared<LoadEvent>("bad", std::numeric_limits<double>::quiet_NaN())},
                                         {std::make_shared<LoadEvent>("c", 2.0)}};
  EXPECT_EQ(PerformanceTrackingRequestHandlerImpl::body(events),
            R"([{"asset_id":"a","load_time":1},{"asset_id":"c","load_time":2}])");
  EXPECT_EQ(PerformanceTrackingRequestHandlerImpl::body({}), "[]");
}

TEST_F(PerformanceTrackingTest, NothingIsSentWithoutEventsOrAfterTheTrackerIsGone) {
  loop.advance(10s);
  track(*tracker, "a");
  tracker.reset();
  loop.advance(10s);
  loop.runUntilIdle();
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace orvik

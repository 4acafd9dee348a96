// Event names and parameters of the core and its telemetry, and the performance tracker's batches
// over loopback.
#include "AdsKitTestDoubles.h"

#include <AdsKit/AdsKitEvent.h>
#include <AdsKit/AdsPerformanceTracker.h>
#include <AdsKit/MediationTelemetryDispatcher.h>

#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <mutex>

using namespace std::chrono_literals;

namespace orvik {
namespace {

// Copies each report, so a test can count them after the dispatcher's call has returned.
class RecordingRevenueDelegate final : public AdRevenueEventDelegate {
 public:
  void didReceiveAdRevenue(const AdRevenue& revenue) override { received.push_back(revenue); }
  std::vector<AdRevenue> received;
};

// Two dispatchers share one tracker and one event recorder but differ in id and delegate, so the
// counts show which output depends on which.
TEST(AdsKitEvents, TelemetryEventsCarryTheirParameters) {
  auto events = std::make_shared<adskit_test::RecordingAdsEventHandler>();
  auto tracker = std::make_shared<adskit_test::NullPerformanceTracker>();
  auto revenue = std::make_shared<RecordingRevenueDelegate>();
  MediationTelemetryDispatcher max(tracker, revenue, events, "max");
  // The empty weak pointer stands for an absent delegate: the payment sent through this dispatcher
  // still reaches the tracker and the event recorder.
  MediationTelemetryDispatcher other(tracker, {}, events, "other");

  max.mediationRequested(AdsKitAdType::reward, "U", "P");
  AdRevenue paid;
  paid.eventRevenue = 0.25;
  paid.valuePrecision = "exact";
  max.adRevenuePaid(AdsKitAdType::interstitial, "U", nlohmann::json::object(), paid);
  other.adRevenuePaid(AdsKitAdType::appOpen, "U", nlohmann::json::object(), paid);

  // One event from the request and one from each of the two payments.
  ASSERT_EQ(events->events.size(), 3u);
  EXPECT_EQ(events->events[0].name, "admediation_requested_v2");
  EXPECT_EQ(events->events[0].parameters,
            (nlohmann::json{{"type", "REWARD"}, {"med_id", "max"}, {"med_placement", "U"}, {"orvik_placement", "P"}}));
  EXPECT_EQ(events->events[1].name, "adilrd_impression_data_v2");
  EXPECT_EQ(
      events->events[1].parameters,
      (nlohmann::json{{"type", "INTERSTITIAL"},
                      {"med_id", "max"},
                      {"max_content", {{"type", "INTERSTITIAL"}, {"revenue", 0.25}, {"revenue_precision", "exact"}}}}));
  // The same AdRevenue was passed as for the event before, yet here the parameters hold no revenue
  // content.
  EXPECT_EQ(events->events[2].parameters, (nlohmann::json{{"type", "APP_OPEN"}, {"med_id", "other"}}));
  // Two payments were made, but only `max` has a delegate; the tracker counts both.
  EXPECT_EQ(revenue->received.size(), 1u);
  EXPECT_EQ(tracker->tracked, 2);
}

TEST(AdsKitEvents, SkipAndTimeoutNames) {
  EXPECT_EQ(AdsKitEvent::skip(AdsKitAdType::appOpen, "p", "r").name(), "adsdk_app_open_skipped_v2");
  EXPECT_EQ(AdsKitEvent::timeout(AdsKitAdType::appOpen, "p", 2.5).name(), "adsdk_app_open_load_timeout_v2");
  // An interstitial skip has its type in the event name and not in the parameters.
  EXPECT_FALSE(AdsKitEvent::skip(AdsKitAdType::interstitial, "p", "r").parameters().contains("type"));
}

// Runs a real tracker against a loopback server on virtual time. `tracker` is declared last and so
// destroyed first, while the lines, mutex, server and loop that it may use still exist.
struct TrackerFixture {
  platform::test::TestLoop loop;
  platform::test::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> lines;
  std::unique_ptr<AdsPerformanceTrackerImpl> tracker;

  // `dev` selects between two base paths, so a test that answers only one of them also checks the
  // choice.
  explicit TrackerFixture(bool dev = false) {
    AdsPerformanceTrackingHosts hosts{server.baseURL() + "/prod", server.baseURL() + "/dev"};
    tracker = std::make_unique<AdsPerformanceTrackerImpl>(
        "inst", AdsKitConfiguration::PerformanceTracking{"app 1", "max", dev}, hosts, [this](const std::string& line) {
          std::lock_guard lock(mutex);
          lines.push_back(line);
        });
  }
  std::size_t requestCount() { return server.requests().size(); }
  // Waits for at least `count` requests; a test that needs an exact number has to check it
  // afterwards.
  void waitForRequests(std::size_t count) {
    loop.runUntil([&] { return requestCount() >= count; });
  }
};

TEST(AdsPerformanceTracking, EventsWithinThePauseGoInOneBatchInOrder) {
  TrackerFixture f;
  // The space in the key "app 1" is percent-encoded in the path, while the body keeps it as it is.
  f.server.on("POST", "/prod/mediation/max/app/app%201/device-type/ios/events",
              platform::test::LoopbackAnswer::text("", 200));
  // The payload brings its own ad_type. The body expected below has "reward", so the tracker's
  // fields win over the payload's, and network_name passes through.
  f.tracker->trackLoaded(AdsKitAdType::reward, "U1", {{"ad_type", "payload's"}, {"network_name", "N"}});
  f.loop.advance(500ms);
  f.tracker->trackImpression(AdsKitAdType::appOpen, "U2", nlohmann::json::object());
  f.loop.advance(500ms);
  f.tracker->trackPaid(AdsKitAdType::interstitial, "U3", nlohmann::json::object());
  // Each event restarts the pause of 1500 ms. The events come at 0, 500 and 1000 ms, so nothing
  // has left at 2499 ms and the batch goes at 2500 ms.
  f.loop.advance(1499ms);
  EXPECT_EQ(f.requestCount(), 0u);
  f.loop.advance(1ms);
  f.waitForRequests(1);
  const auto requests = f.server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto body = nlohmann::json::parse(requests[0].body);
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0], (nlohmann::json{{"format_version", 1},
                                     {"installation_id", "inst"},
                                     {"app_key", "app 1"},
                                     {"device_type", "ios"},
                                     {"event_type", "admediation_loaded"},
                                     {"ad_type", "reward"},
                                     {"ad_unit_id", "U1"},
                                     {"network_name", "N"}}));
  EXPECT_EQ(body[1]["event_type"], "admediation_impression");
  EXPECT_EQ(body[1]["ad_type"], "app_open");
  EXPECT_EQ(body[2]["event_type"], "admediation_paid");
}

TEST(AdsPerformanceTracking, AFailedBatchIsPrintedWithACutBodyAndDropped) {
  TrackerFixture f(true);
  const std::string longBody(3000, 'x');
  f.server.on("POST", "/dev/mediation/max/app/app%201/device-type/ios/events",
              platform::test::LoopbackAnswer::text(longBody, 500));
  f.tracker->trackFailedToLoad(AdsKitAdType::banner, "U", {{"code", 204}});
  f.loop.advance(1500ms);
  f.waitForRequests(1);
  // The server sees the request before the tracker has handled the answer, so the request count is
  // not enough: wait for both printed lines.
  f.loop.runUntil([&] {
    std::lock_guard lock(f.mutex);
    return f.lines.size() >= 2;
  });
  // Taken only after the wait has ended, because the wait's predicate locks the same non-recursive
  // mutex.
  std::lock_guard lock(f.mutex);
  EXPECT_EQ(f.lines[0], "❌ Unexpected http status during Ads Tracking Performance request sending : 500.");
  // Of the 3000 characters in the answer, the first 1024 are printed.
  EXPECT_EQ(f.lines[1], "❌ Reason : " + std::string(1024, 'x'));
}

TEST(AdsPerformanceTracking, PrintableBodyReplacesInvalidUtf8) {
  // The byte FF cannot occur in UTF-8 and becomes U+FFFD, encoded as EF BF BD. The valid two-byte
  // sequence in the next check is left alone.
  EXPECT_EQ(printableAnswerBody("ok\xff"), "ok\xEF\xBF\xBD");
  EXPECT_EQ(printableAnswerBody("h\xC3\xA9"), "h\xC3\xA9");
}

}  // namespace
}  // namespace orvik

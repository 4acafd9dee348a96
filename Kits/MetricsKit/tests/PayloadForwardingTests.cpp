// The platform's metric reports forwarded through the stand-in registry to the metrics endpoint.
#include <MetricsKit/MXMetrics.h>
#include <MetricsKit/MetricsLogger.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/System/MetricPayloads.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <set>

namespace orvik::metrics {
namespace {

using platform::system::MetricPayload;
using platform::system::MetricPayloadKind;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;

/// Any thread.
class RecordingLogger final : public MetricsLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr, std::string_view, std::string_view,
           std::string_view function, std::string_view, int) override {
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(message), std::string(function)});
  }
  struct Line {
    LogLevel level;
    std::string message;
    std::string function;
  };
  // Matches the whole message and takes the mutex itself. A caller that already holds the mutex
  // must search the lines directly, since a std::mutex cannot be locked twice by one thread.
  bool has(std::string_view message) {
    std::lock_guard lock(mutex);
    for (const auto& l : lines) {
      if (l.message == message) return true;
    }
    return false;
  }
  std::mutex mutex;
  std::vector<Line> lines;
};

// What readFields reports as the device. The fixture's constructor sets it anew for each test, so
// a change made in one test does not reach the next.
analytics::DeviceFields fields;

// Copies the fields when the task runs, not when the forwarder is made, so a test must make its
// changes before it delivers a payload.
platform::Task<analytics::DeviceFields> readFields() { co_return fields; }

class PayloadForwardingTests : public ::testing::Test {
 protected:
  PayloadForwardingTests() : logger(std::make_shared<RecordingLogger>()) {
    fields = analytics::DeviceFields{"0a1b2c3d-0000-4000-8000-00000000abcd", "17.2", "iOS", 2.0};
    MetricsLogger::setDelegate(logger);
    server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  }
  // Removes the process-wide delegate before the fixture's members are destroyed, so later tests
  // do not log into this recorder.
  ~PayloadForwardingTests() override { MetricsLogger::setDelegate(nullptr); }

  // The caller must keep the returned pointer for as long as it wants payloads forwarded: the
  // registry does not keep a subscriber alive.
  std::shared_ptr<MXMetrics> subscribe(std::optional<std::string> apiKey = std::nullopt) {
    auto forwarder = MXMetrics::make(
        MetricsConfig(*platform::net::URL::parse(server.baseURL() + "/metrics/gcp-project/ios"), apiKey, "app-token",
                      "2.4.0", "inst-7"),
        &client, readFields, t.executor());
    payloads.addSubscriber(forwarder);
    return forwarder;
  }

  // The client is a fixture member while the forwarders are locals of the test bodies, so the
  // client outlives them as make requires.
  platform::test::TestLoop t;
  platform::test::LoopbackServer server;
  platform::net::HTTPClient client;
  platform::system::MetricPayloads payloads;
  std::shared_ptr<RecordingLogger> logger;
};

TEST_F(PayloadForwardingTests, EachPayloadIsPostedAsItsOwnTaggedEvent) {
  auto forwarder = subscribe();
  payloads.deliver(MetricPayloadKind::Metric,
                   {MetricPayload{R"({"cpu":1})"}, MetricPayload{R"({"cpu":2})"}, MetricPayload{R"({"cpu":3})"}});
  // Each payload has its own task, so the requests may arrive in any order. The test waits for the
  // count and collects the values in a set.
  t.runUntil([&] { return server.requests().size() == 3; });

  std::set<std::string> values;
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/metrics/gcp-project/ios/insert");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-App-Key"), "app-token");
    EXPECT_EQ(request.header("X-App-Version"), "2.4.0");
    EXPECT_FALSE(request.header("Authorization"));
    const auto body = nlohmann::json::parse(request.body);
    // The nine fields include vendor_id, which is present here; an added field would fail this
    // check.
    EXPECT_EQ(body.size(), 9u);
    EXPECT_EQ(body["event_type"], "mx_metric_payload");
    EXPECT_TRUE(body["value"].is_string());  // the payload as text, not a nested object
    values.insert(body["value"].get<std::string>());
    EXPECT_TRUE(body["local_ts_millis"].is_number_integer());
    EXPECT_EQ(body["vendor_id"], "0a1b2c3d-0000-4000-8000-00000000abcd");
    EXPECT_EQ(body["os_version"], "17.2");
    EXPECT_EQ(body["os_name"], "iOS");
    // The scale travels as text without a trailing fraction: 2.0 becomes \"2\", while 1.5 in the
    // next test stays \"1.5\".
    EXPECT_EQ(body["screen_density"], "2");
    EXPECT_EQ(body["emitting_app_version"], "2.4.0");
    EXPECT_EQ(body["installation_id"], "inst-7");
  }
  EXPECT_EQ(values, (std::set<std::string>{R"({"cpu":1})", R"({"cpu":2})", R"({"cpu":3})"}));
  // Waited for, so the test does not depend on whether the line is written before or after the
  // request arrives.
  t.runUntil([&] { return logger->has("📐Send mxMetric event of type :metric"); });
}

TEST_F(PayloadForwardingTests, DiagnosticsWithoutVendorIdAndWithAnApiKey) {
  // The forwarder reads the fields through readFields, so the missing id and the new scale have to
  // be in place before the delivery below.
  fields.vendorId.reset();
  fields.nativeScale = 1.5;
  auto forwarder = subscribe("metrics-key");
  payloads.deliver(MetricPayloadKind::Diagnostic, {MetricPayload{"{}"}});
  t.runUntil([&] { return server.requests().size() == 1; });
  const auto request = server.requests().at(0);
  EXPECT_EQ(request.header("Authorization"), "Bearer metrics-key");
  const auto body = nlohmann::json::parse(request.body);
  EXPECT_EQ(body["event_type"], "mx_diagnostic_payload");
  EXPECT_FALSE(body.contains("vendor_id"));
  EXPECT_EQ(body["screen_density"], "1.5");
}

// Runs several statuses through one forwarder, with 399 and 400 on either side of the limit. 304
// shows that a status outside the 200s can still count as delivered.
TEST_F(PayloadForwardingTests, OnlyAFinalStatusOf400OrMoreIsWarnedAbout) {
  auto forwarder = subscribe();
  struct Case {
    int status;
    bool warned;
  };
  for (const Case c :
       {Case{200, false}, Case{204, false}, Case{304, false}, Case{399, false}, Case{400, true}, Case{503, true}}) {
    SCOPED_TRACE(c.status);
    // The status is captured by value because the handler stays installed after this pass of the
    // loop, when c no longer exists.
    server.setFallback([status = c.status](const LoopbackRequest&) { return LoopbackAnswer::text("", status); });
    std::size_t before = 0;
    {
      // The lock covers only the count. Holding it across the await below would block the
      // forwarder's own log calls, which need the same mutex.
      std::lock_guard lock(logger->mutex);
      before = logger->lines.size();
    }
    // Awaiting the send directly, without the registry, means its log lines are complete on
    // return, so even the absence of a warning can be checked without polling.
    t.await(forwarder->sendMXPayload(MXMetrics::PayloadType::metric, "{}"));  // never throws for a status
    std::vector<std::string> warnings;
    {
      std::lock_guard lock(logger->mutex);
      // Starts at the earlier line count, so the warning for 400 is not counted again in the 503
      // case.
      for (std::size_t i = before; i < logger->lines.size(); ++i) {
        if (logger->lines[i].level == LogLevel::warning) warnings.push_back(logger->lines[i].message);
      }
    }
    if (c.warned) {
      EXPECT_EQ(warnings,
                std::vector<std::string>{"Request to " + server.baseURL() + "/metrics/gcp-project/ios returned " +
                                         std::to_string(c.status) + " status code."});
    } else {
      // The message is evaluated only when the expectation fails, so front() is not called on an
      // empty vector.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
}

TEST_F(PayloadForwardingTests, FailuresAreLoggedAndThePayloadDropped) {
  // The answer's body is distinctive text so that the last check can look for it in every logged
  // line.
  server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("secret body", 400); });
  auto forwarder = subscribe();
  payloads.deliver(MetricPayloadKind::Metric, {MetricPayload{"{}"}});
  const std::string statusLine = "Request to " + server.baseURL() +
                                 "/metrics/gcp-project/ios returned 400 status code.";
  t.runUntil([&] { return logger->has(statusLine); });

  // A closed port gives a transport failure with no status at all, which takes a different log
  // line from the 400 above.
  auto unreachable = MXMetrics::make(
      MetricsConfig(*platform::net::URL::parse(platform::test::LoopbackServer::closedPortURL()), std::nullopt, "t", "1",
                    "i"),
      &client, readFields, t.executor());
  payloads.addSubscriber(unreachable);
  // Removed before the delivery, so the diagnostic payload goes only to the unreachable forwarder.
  payloads.removeSubscriber(forwarder);
  payloads.deliver(MetricPayloadKind::Diagnostic, {MetricPayload{"{}"}});
  t.runUntil([&] {
    std::lock_guard lock(logger->mutex);
    for (const auto& l : logger->lines) {
      // Only the start of the line is compared, because the rest depends on the error.
      if (l.message.rfind("Could not send MX diagnostic payload : ", 0) == 0) return true;
    }
    return false;
  });
  std::lock_guard lock(logger->mutex);
  for (const auto& l : logger->lines) EXPECT_EQ(l.message.find("secret body"), std::string::npos);
}

// Two metric payloads and one diagnostic must count as 2 and 1. If the second add had made another
// entry, the totals would be 4 and 2.
TEST(MetricPayloadsRegistry, SubscribersGoneAreSkippedAndAddingTwiceKeepsOne) {
  platform::system::MetricPayloads registry;
  // Called on the test thread.
  struct Counter final : platform::system::MetricPayloadSubscriber {
    void didReceiveMetricPayloads(const std::vector<MetricPayload>& p) override { metric += p.size(); }
    void didReceiveDiagnosticPayloads(const std::vector<MetricPayload>& p) override { diagnostic += p.size(); }
    std::size_t metric = 0;
    std::size_t diagnostic = 0;
  };
  auto kept = std::make_shared<Counter>();
  auto gone = std::make_shared<Counter>();
  registry.addSubscriber(kept);
  registry.addSubscriber(kept);
  registry.addSubscriber(gone);
  // This was the last owner, so the counter is destroyed here while still registered. Delivery has
  // to pass over it, and it no longer counts as a subscriber.
  gone.reset();
  registry.deliver(MetricPayloadKind::Metric, {MetricPayload{"{}"}, MetricPayload{"{}"}});
  registry.deliver(MetricPayloadKind::Diagnostic, {MetricPayload{"{}"}});
  EXPECT_EQ(kept->metric, 2u);
  EXPECT_EQ(kept->diagnostic, 1u);
  EXPECT_EQ(registry.subscriberCount(), 1u);
}

}  // namespace
}  // namespace orvik::metrics

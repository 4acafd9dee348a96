// The analytics events and metrics endpoints: well-formed posts are accepted and recorded without
// the app key, malformed ones refused and not recorded.
#include "ServicesFixture.h"

#include <Services/AnalyticsModule.h>
#include <Services/MetricsModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace dotwell::services::test {
namespace {

using ::testing::HasSubstr;

// Posts event batches and single metric payloads to their insert routes, then compares the answers
// with what the state store holds. event and metricBody build bodies the server accepts, and many
// refusal cases start from them and change one thing, so that a refusal can be traced to that
// change. The record checks count everything stored so far in the test, so they must stay after
// the requests they cover.
nlohmann::json event(int index) {
  return {{"event_type", "level_complete"},
          {"value", "{\"level\":3}"},
          {"local_event_index", index},
          {"local_ts_millis", 1700000000000},
          {"online", true},
          {"vendor_id", nullptr},
          {"os_name", "iOS"},
          {"installation_id", "inst-1"}};
}

// The timestamp is the only number; even screen_density is text. value holds JSON written out as a
// string, and a nested object in its place is refused.
nlohmann::json metricBody() {
  return {{"event_type", "mx_metric_payload"},
          {"value", "{\"cpu\":1}"},
          {"local_ts_millis", 1700000000000},
          {"os_version", "17.2"},
          {"os_name", "iOS"},
          {"screen_density", "3"},
          {"emitting_app_version", "2.4.0"},
          {"installation_id", "inst-1"}};
}

// The full set for an accepted analytics post. The key has a distinctive text so that it can be
// searched for in the stored records.
const std::vector<std::pair<std::string, std::string>> kAnalyticsHeaders = {{"Content-Type", "application/json"},
                                                                            {"X-Device-Type", "ios"},
                                                                            {"X-App-Version", "2.4.0"},
                                                                            {"X-App-Key", "app-token-secret"}};

class AnalyticsMetricsServiceTests : public ServicesFixture {};

TEST_F(AnalyticsMetricsServiceTests, ABatchIsRecordedEventByEventWithoutTheAppKey) {
  const nlohmann::json body = {{"events", {event(0), event(1)}}};
  const auto answer = client().send("POST", "/analytics/gcp-project/ios/insert", kAnalyticsHeaders, body.dump());
  ASSERT_EQ(answer.status, 200) << answer.body;
  // received counts the events in the batch, not the posts, so one post with two events answers 2.
  EXPECT_EQ(nlohmann::json::parse(answer.body), (nlohmann::json{{"status", "ok"}, {"received", 2}}));
  const auto records = state().records(AnalyticsModule::kRecordsFile);
  ASSERT_EQ(records.size(), 2u);
  // The project comes from the path and the version from the X-App-Version header, since the
  // events hold neither.
  EXPECT_EQ(records[0]["project"], "gcp-project");
  EXPECT_EQ(records[0]["app_version"], "2.4.0");
  // Records keep the order of the batch: the second one is the event built with index 1.
  EXPECT_EQ(records[1]["event"]["local_event_index"], 1);
  // Searching the dump of all the records finds the key in whatever member it might have been
  // stored.
  EXPECT_EQ(records.dump().find("app-token-secret"), std::string::npos);
}

TEST_F(AnalyticsMetricsServiceTests, MalformedBatchesAreRefusedAndNotRecorded) {
  struct Case {
    const char* name;
    nlohmann::json body;
    std::vector<std::pair<std::string, std::string>> headers;
    int status;
  };
  // Works on a copy, so the shared header list stays complete for the other rows.
  auto without = [](std::string name) {
    auto h = kAnalyticsHeaders;
    std::erase_if(h, [&](const auto& p) { return p.first == name; });
    return h;
  };
  // Same digits, wrong type: the text "0" must not be taken for the number 0.
  nlohmann::json badIndex = event(0);
  badIndex["local_event_index"] = "0";
  nlohmann::json noOnline = event(0);
  noOnline.erase("online");
  nlohmann::json tooMany = {{"events", nlohmann::json::array()}};
  // 301 events are one more than the 300 allowed. Each event is valid, so only the count can cause
  // the refusal, which is a 413 and not the 400 of a malformed body.
  for (int i = 0; i < 301; ++i) tooMany["events"].push_back(event(i));
  const Case cases[] = {
      {"no app key", {{"events", {event(0)}}}, without("X-App-Key"), 400},
      {"no device type", {{"events", {event(0)}}}, without("X-Device-Type"), 400},
      {"not json content",
       {{"events", {event(0)}}},
       {{"Content-Type", "text/plain"}, {"X-Device-Type", "ios"}, {"X-App-Version", "1"}, {"X-App-Key", "k"}},
       415},
      {"events not an array", {{"events", "x"}}, kAnalyticsHeaders, 400},
      {"extra member", {{"events", nlohmann::json::array()}, {"more", 1}}, kAnalyticsHeaders, 400},
      {"index as text", {{"events", {badIndex}}}, kAnalyticsHeaders, 400},
      {"missing online", {{"events", {noOnline}}}, kAnalyticsHeaders, 400},
      {"over 300 events", tooMany, kAnalyticsHeaders, 413},
  };
  for (const auto& c : cases) {
    const auto answer = client().send("POST", "/analytics/p/ios/insert", c.headers, c.body.dump());
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
  }
  // Read once after the loop, so a record left by any of the rows would fail it.
  EXPECT_TRUE(state().records(AnalyticsModule::kRecordsFile).empty());
}

// Each event's check names the event and member, whether the batch is written as the kit writes it
// or in another form (members out of order or repeated, reals, spaces), and a batch with any
// refused event keeps nothing.
TEST_F(AnalyticsMetricsServiceTests, EachEventIsCheckedAsItsParseHoldsIt) {
  // The members stand in alphabetical order without spaces, which is how nlohmann::json writes an
  // object by default. The cases below depart from that form.
  const std::string good = R"({"event_type":"a","local_event_index":0,"local_ts_millis":1,"online":true,"value":"v"})";
  struct Case {
    std::string events;
    std::string error;
  };
  // The first two rows put a good event before the bad one, so the error must name index 1 and the
  // good event must not be stored either. A repeated member counts with its last value: "a"
  // followed by an empty event_type is reported as empty, and online true followed by 1 as the
  // wrong type. 1.0 is a real, not an integer. 18446744073709551616 is 2^64, one past the largest
  // unsigned 64-bit value, so the parser can only hold it as a real and the timestamp is refused.
  const Case cases[] = {
      {"[" + good + ",[]]", "body.events[1] must be a JSON object, not array"},
      {"[" + good + R"(,"x"])", "body.events[1] must be a JSON object, not string"},
      {R"([{"local_event_index":0,"local_ts_millis":1,"online":true,"value":"v"}])",
       "body.events[0].event_type is missing"},
      {R"([{"event_type":"","local_event_index":0,"local_ts_millis":1,"online":true,"value":"v"}])",
       "body.events[0].event_type is empty"},
      {R"([{"event_type":"a","event_type":"","local_event_index":0,"local_ts_millis":1,"online":true,"value":"v"}])",
       "body.events[0].event_type is empty"},
      {R"([{"event_type":7,"local_event_index":0,"local_ts_millis":1,"online":true,"value":"v"}])",
       "body.events[0].event_type has the wrong type"},
      {R"([{"event_type":"a","local_event_index":0,"local_ts_millis":1,"online":true,"value":null}])",
       "body.events[0].value has the wrong type"},
      {R"([{"event_type":"a","local_event_index":1.0,"local_ts_millis":1,"online":true,"value":"v"}])",
       "body.events[0].local_event_index has the wrong type"},
      {R"([{"event_type":"a","local_event_index":0,"local_ts_millis":18446744073709551616,"online":true,"value":"v"}])",
       "body.events[0].local_ts_millis has the wrong type"},
      {R"([{"value":"v","online":true,"local_ts_millis":1,"local_event_index":0,"event_type":"a","online":1}])",
       "body.events[0].online has the wrong type"},
      {R"([{"event_type":"a","local_event_index":0,"local_ts_millis":1,"value":"v"}])",
       "body.events[0].online is missing"},
      {R"([ { "event_type" : "a" , "local_event_index" : -3 , "local_ts_millis" : 1 , "online" : "yes" , "value" : "" } ])",
       "body.events[0].online has the wrong type"},
  };
  for (const auto& c : cases) {
    // The body is joined as text because a json object would drop repeated members and lose the
    // spacing and order under test.
    const auto answer = client().send("POST", "/analytics/p/ios/insert", kAnalyticsHeaders,
                                      R"({"events":)" + c.events + "}");
    EXPECT_EQ(answer.status, 400) << c.events;
    EXPECT_EQ(nlohmann::json::parse(answer.body)["error"], c.error) << c.events;
  }
  // Must come before the accepted batch, so that the two records counted below can only be from
  // that batch.
  EXPECT_TRUE(state().records(AnalyticsModule::kRecordsFile).empty());

  // Accepted in any form: each record holds the event as its parse does.
  const std::string accepted =
      R"([ {"value":"a\/b\u00e9","online":false,"online":true,"local_ts_millis":1700000000000,)"
      R"("local_event_index":-0,"event_type":"x","extra":{"b":1,"a":[1.50]}}, )" +
      good + "]";
  ASSERT_EQ(
      client().send("POST", "/analytics/p/ios/insert", kAnalyticsHeaders, R"({"events":)" + accepted + "}").status,
      200);
  const auto records = state().records(AnalyticsModule::kRecordsFile);
  ASSERT_EQ(records.size(), 2u);
  // The expectation parses the same text that was sent: online is true because the last value
  // wins, the escapes are decoded, and the unknown member extra is kept.
  EXPECT_EQ(records[0]["event"], nlohmann::json::parse(accepted)[0]);
  EXPECT_EQ(records[1]["event"], nlohmann::json::parse(good));
}

TEST_F(AnalyticsMetricsServiceTests, AMetricPayloadIsRecordedAndALargeValueOnlyBySize) {
  // There is no X-Device-Type here, and the posts are still accepted; the metrics route does not
  // require it as the analytics route does.
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", "application/json"}, {"X-App-Version", "2.4.0"}, {"X-App-Key", "app-token-secret"}};
  auto answer = client().send("POST", "/metrics/gcp-project/ios/insert", headers, metricBody().dump());
  ASSERT_EQ(answer.status, 200) << answer.body;
  nlohmann::json large = metricBody();
  large["event_type"] = "mx_diagnostic_payload";
  // One byte past the limit. Each x is a single byte, so the text's length equals the size that is
  // recorded.
  large["value"] = std::string(MetricsModule::kMaxRecordedValueBytes + 1, 'x');
  answer = client().send("POST", "/metrics/gcp-project/ios/insert", headers, large.dump());
  ASSERT_EQ(answer.status, 200) << answer.body;

  const auto records = state().records(MetricsModule::kRecordsFile);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["body"]["value"], "{\"cpu\":1}");
  // An oversized value is no error: the post is accepted, but the record has value_bytes in place
  // of the text.
  EXPECT_FALSE(records[1]["body"].contains("value"));
  EXPECT_EQ(records[1]["body"]["value_bytes"], MetricsModule::kMaxRecordedValueBytes + 1);
  EXPECT_EQ(records.dump().find("app-token-secret"), std::string::npos);

  // Two kinds were accepted above, mx_metric_payload and mx_diagnostic_payload. Any refusal here
  // has to name the member at fault.
  nlohmann::json wrongKind = metricBody();
  wrongKind["event_type"] = "other";
  answer = client().send("POST", "/metrics/p/ios/insert", headers, wrongKind.dump());
  EXPECT_EQ(answer.status, 400);
  EXPECT_THAT(answer.body, HasSubstr("event_type"));
  nlohmann::json nested = metricBody();
  nested["value"] = nlohmann::json::object();
  EXPECT_EQ(client().send("POST", "/metrics/p/ios/insert", headers, nested.dump()).status, 400);
  // Still the two records from the accepted posts, so neither refusal added one.
  EXPECT_EQ(state().records(MetricsModule::kRecordsFile).size(), 2u);
}

}  // namespace
}  // namespace dotwell::services::test

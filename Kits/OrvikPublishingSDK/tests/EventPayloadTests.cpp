// Activity report values, the payload observers get for an analytics event, and the build
// validator's reading of those payloads.
#include <OrvikPublishingSDK/BuildValidator.h>
#include <OrvikPublishingSDK/OrvikEventPayload.h>

#include <AnalyticsKit/Event.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvik {
namespace {

// Checks the path of an event's data from text to validator: activityReportValue encodes a report
// as JSON, OrvikEventPayload exposes an analytics event to observers, and BuildValidator sets
// flags from such payloads. This helper fills an event with fixed values that the payload test
// compares one by one, while type and supplementary fields vary. The validator tests call
// onEventWillBeSent directly, so no event sender or runtime is involved.
analytics::Event payloadTestEvent(std::string type, std::optional<std::string> supplementary = std::nullopt) {
  analytics::Event event;
  event.eventType = std::move(type);
  event.value = "{}";
  event.localEventIndex = 7;
  event.localTsMillis = 1'700'000'000'123;
  event.online = true;
  event.osVersion = "17.0";
  event.supplementaryFields = std::move(supplementary);
  return event;
}

TEST(EventPayloadTests, ActivityReportsRoundTripExactly) {
  // The cases cover empty text, quotes and backslashes, a real line break and tab, and characters
  // of two and four bytes. All of them must come back unchanged after parsing.
  const std::pair<std::string, std::string> reports[] = {
      {"", ""},
      {"level_completed", R"({"id":"a\"b","path":"C:\\x","note":"line1
line2	tab"})"},
      {"unicode", "caf\xC3\xA9 \xF0\x9F\x8E\xA8 </script>"},
  };
  for (const auto& [kind, content] : reports) {
    SCOPED_TRACE(kind);
    const auto value = activityReportValue(kind, content);
    ASSERT_TRUE(value);
    // The second content contains a line break, which must appear in the value as an escape and
    // not as a raw character.
    EXPECT_EQ(value->find('\n'), std::string::npos);  // one compact line
    const auto parsed = nlohmann::json::parse(*value);
    ASSERT_EQ(parsed.size(), 2U);
    EXPECT_EQ(parsed.at("activity_report_kind"), kind);
    EXPECT_EQ(parsed.at("activity_report_content"), content);  // a string member, not a nested object
    // The order is looked up in the text itself because the parsed object sorts its keys. Sorted
    // by name, content would precede kind, so this fixes an order that plain sorting would not
    // give.
    EXPECT_LT(value->find("activity_report_kind"), value->find("activity_report_content"));
  }
}

// The byte FF cannot occur in UTF-8, and C3 opens a two-byte character whose second byte is
// absent. Either one, in the kind or in the content, gives no value.
TEST(EventPayloadTests, ReportsThatAreNotUtf8CannotBeEncoded) {
  EXPECT_FALSE(activityReportValue("kind", "\xFF\xFE"));
  EXPECT_FALSE(activityReportValue("\xC3", "content"));
}

TEST(EventPayloadTests, PayloadCopiesTheEventAndParsesOnlyObjectFields) {
  struct Case {
    std::optional<std::string> supplementary;
    bool hasFields;
  };
  // Valid JSON is not enough: the array parses but is no object, so it gives null fields just as
  // the unparsable text does.
  const Case cases[] = {
      {std::nullopt, false},
      {R"({"a": 1})", true},
      {R"([1, 2])", false},
      {"not json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.supplementary.value_or("none"));
    const OrvikEventPayload payload(payloadTestEvent("type", c.supplementary));
    EXPECT_EQ(payload.supplementaryFields() != nullptr, c.hasFields);
    EXPECT_EQ(payload.event_type(), "type");
    EXPECT_EQ(payload.local_event_index(), 7);
    EXPECT_EQ(payload.local_ts_millis(), 1'700'000'000'123);
    EXPECT_TRUE(payload.online());
    EXPECT_EQ(payload.vendor_id(), "");
    EXPECT_EQ(payload.os_version(), "17.0");
  }
  auto huge = payloadTestEvent("type");
  // 2^40 does not fit the payload's 32-bit index and is clamped to 2147483647. Cutting it to its
  // low 32 bits would give 0 instead.
  huge.localEventIndex = std::int64_t{1} << 40;
  EXPECT_EQ(OrvikEventPayload(huge).local_event_index(), std::numeric_limits<std::int32_t>::max());
}

TEST(EventPayloadTests, ValidatorSetsTheFlagOfEachExpectedEvent) {
  struct Case {
    const char* type;
    std::function<bool(const BuildValidator&)> flag;
  };
  const Case cases[] = {
      {"att_tracking_authorization_requested",
       [](auto& v) { return v.attAuthorizationValidator().attRequested.load(); }},
      {"att_tracking_authorization_completed",
       [](auto& v) { return v.attAuthorizationValidator().attCompleted.load(); }},
      {"ds3_pl_placement_requested", [](auto& v) { return v.dynamicScreenValidator().placementRequested.load(); }},
      {"ds3_pl_placement_request_succeeded",
       [](auto& v) { return v.dynamicScreenValidator().placementRequestSucceeded.load(); }},
      {"ds3_nfl_navigation_flow_started",
       [](auto& v) { return v.dynamicScreenValidator().navigationFlowStarted.load(); }},
      {"ds3_nfl_navigation_flow_stopped",
       [](auto& v) { return v.dynamicScreenValidator().navigationFlowStopped.load(); }},
      {"ds3_pcl_page_container_displayed",
       [](auto& v) { return v.dynamicScreenValidator().pageContainerDisplayed.load(); }},
      {"ds3_pcl_page_container_dismissed",
       [](auto& v) { return v.dynamicScreenValidator().pageContainerDismissed.load(); }},
  };
  // Collects the events of all rows, while the validators inside the loop see one event each, so
  // that a flag cannot be credited to another row's event.
  auto all = std::make_shared<BuildValidator>(true, OrvikCoreEnvironment::dev);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    BuildValidator one(true, OrvikCoreEnvironment::dev);
    one.onEventWillBeSent(OrvikEventPayload(payloadTestEvent(c.type)));
    EXPECT_TRUE(c.flag(one));
    BuildValidator upperCase(true, OrvikCoreEnvironment::dev);
    std::string shouted = c.type;
    // Changing one letter, as in "Att_tracking_authorization_requested", must leave the flag
    // unset: types are compared exactly, case included.
    shouted[0] = static_cast<char>(std::toupper(shouted[0]));
    upperCase.onEventWillBeSent(OrvikEventPayload(payloadTestEvent(shouted)));
    EXPECT_FALSE(c.flag(upperCase));
    all->onEventWillBeSent(OrvikEventPayload(payloadTestEvent(c.type)));
  }
  EXPECT_FALSE(all->isIntegrationComplete());  // the analytics row is still missing
  // The event type is unrelated on purpose; the id is read from the supplementary fields whatever
  // the type is.
  all->onEventWillBeSent(OrvikEventPayload(payloadTestEvent("other", R"({"firebase_app_instance_id": "abc"})")));
  EXPECT_TRUE(all->isIntegrationComplete());
}

TEST(EventPayloadTests, AppInstanceIdMustBeANonEmptyText) {
  // An empty text, a number and a missing key must all count as no id.
  const char* fields[] = {R"({"firebase_app_instance_id": ""})", R"({"firebase_app_instance_id": 12})", R"({})"};
  for (const char* text : fields) {
    SCOPED_TRACE(text);
    BuildValidator validator(true, OrvikCoreEnvironment::dev);
    validator.onEventWillBeSent(OrvikEventPayload(payloadTestEvent("att_tracking_authorization_requested", text)));
    // The same event still sets its tracking flag, so an unusable id does not make the validator
    // drop the event.
    EXPECT_TRUE(validator.attAuthorizationValidator().attRequested);
    EXPECT_FALSE(validator.analyticsValidator().firebaseAppInstanceIdPresent);
  }
}

TEST(EventPayloadTests, ValidatorRegistersOnlyInDevelopment) {
  for (auto environment : {OrvikCoreEnvironment::dev, OrvikCoreEnvironment::prod}) {
    auto validator = std::make_shared<BuildValidator>(true, environment);
    int registrations = 0;
    // start passes the observer to the given callback, and counting the calls shows whether
    // registration took place: once in dev, not at all in prod.
    validator->start([&](const std::shared_ptr<OrvikEventObserver>&) { ++registrations; });
    EXPECT_EQ(registrations, environment == OrvikCoreEnvironment::dev ? 1 : 0);
  }
}

}  // namespace
}  // namespace orvik

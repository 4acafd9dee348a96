// The app's payload-injector forwarder and the application-start event.
#include <Logger/ApplicationStartPayload.h>
#include <Logger/EventPayloadInjectorForwarder.h>

#include <AnalyticsKit/EventSender.h>

#include "RecordingEventSender.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using test::RecordingEventSender;

/// Called from the forwarder on the test thread.
class ABTests final : public OrvikEventPayloadInjector {
 public:
  // Read again on every supplementaryPayload() call, so a test may change values after the
  // forwarder has been built and see the change in the next payload.
  std::optional<ABTestValues> getABTestValues() override { return values; }
  ABTestValues values;
};

/// Called from the forwarder on the test thread.
class AppInjector final : public OrvikEventPayloadInjector {
 public:
  bool getAdditionalEventPayload(nlohmann::json& payload) override {
    // A default-constructed json is null, so an injector whose field was not set returns false and
    // leaves the caller's payload untouched.
    if (additional.is_null()) return false;
    payload = additional;
    return true;
  }
  bool getEventPayloadAdditionalFields(nlohmann::json& payload) override {
    if (fields.is_null()) return false;
    payload = fields;
    return true;
  }
  nlohmann::json additional;
  nlohmann::json fields;
};

TEST(PayloadInjection, NoTestsAndNoAppInjectorsGiveAnEmptyPayload) {
  EventPayloadInjectorForwarder forwarder(std::make_shared<ABTests>());
  EXPECT_EQ(forwarder.supplementaryPayload(), nlohmann::json::object());
}

TEST(PayloadInjection, ABTestsAreListedUnderOneKeyAsJsonText) {
  auto abtests = std::make_shared<ABTests>();
  abtests->values = {{"palette", "warm"}};
  EventPayloadInjectorForwarder forwarder(abtests);
  const auto payload = forwarder.supplementaryPayload();
  ASSERT_EQ(payload.size(), 1u);
  ASSERT_TRUE(payload["abtests"].is_string());
  // Parsing the text first makes spacing and key order irrelevant. The explicit array() keeps the
  // single test as a list entry: palette/warm becomes a one-element array holding one object with
  // two keys.
  EXPECT_EQ(nlohmann::json::parse(payload["abtests"].get<std::string>()),
            (nlohmann::json::array({{{"abtest_key", "palette"}, {"variation", "warm"}}})));
}

// The forwarder merges its own "abtests" key over the app's, but only when it has tests to list.
// With values empty the app's "mine" survives; after {"t", "v"} is set the key is replaced, while
// the app's "screen" stays.
TEST(PayloadInjection, AnAppsAbtestsKeyLosesOnlyWhenTestsAreKnown) {
  auto abtests = std::make_shared<ABTests>();
  EventPayloadInjectorForwarder forwarder(abtests);
  auto app = std::make_shared<AppInjector>();
  app->additional = {{"abtests", "mine"}, {"screen", "catalog"}};
  forwarder.add(app);
  EXPECT_EQ(forwarder.supplementaryPayload()["abtests"], "mine");
  abtests->values = {{"t", "v"}};
  EXPECT_NE(forwarder.supplementaryPayload()["abtests"], "mine");
  EXPECT_EQ(forwarder.supplementaryPayload()["screen"], "catalog");
}

TEST(PayloadInjection, AdditionalFieldsWinWithinOneInjectorAndGoneInjectorsGiveNothing) {
  // A null A/B test injector is accepted and simply contributes no "abtests" key.
  EventPayloadInjectorForwarder forwarder(nullptr);
  auto app = std::make_shared<AppInjector>();
  app->additional = {{"k", "payload"}};
  app->fields = {{"k", "fields"}};
  forwarder.add(app);
  forwarder.add(app);  // once
  // Both sources of the one injector set "k"; the value from getEventPayloadAdditionalFields
  // replaces the one from getAdditionalEventPayload.
  EXPECT_EQ(forwarder.supplementaryPayload(), (nlohmann::json{{"k", "fields"}}));
  // This drops the test's only reference. The empty payload that follows shows that the forwarder
  // does not keep an injector alive.
  app.reset();
  EXPECT_EQ(forwarder.supplementaryPayload(), nlohmann::json::object());

  auto removed = std::make_shared<AppInjector>();
  removed->additional = {{"r", 1}};
  forwarder.add(removed);
  // The test still owns this injector, so the empty result below comes from the removal and not
  // from an expired reference.
  forwarder.injectors().remove(removed);
  EXPECT_EQ(forwarder.supplementaryPayload(), nlohmann::json::object());
}

TEST(ApplicationStart, APushLaunchCarriesItsOriginAndAnOrdinaryOneOnlyTheStatus) {
  RecordingEventSender sender;
  ApplicationStartPayload::make(true, "not_determined").send(sender);
  ApplicationStartPayload::make(false, "authorized").send(sender);
  ASSERT_EQ(sender.events.size(), 2u);
  EXPECT_EQ(sender.events[0].first, "application_start");
  EXPECT_EQ(nlohmann::json::parse(sender.events[0].second),
            (nlohmann::json{{"authorization_status", "not_determined"}, {"origin", "push"}}));
  // Comparing the whole object also proves that "origin" is absent, not merely empty, when the
  // launch did not come from a push.
  EXPECT_EQ(nlohmann::json::parse(sender.events[1].second), (nlohmann::json{{"authorization_status", "authorized"}}));
}

}  // namespace
}  // namespace orvik

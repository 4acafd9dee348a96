// The SDK's typed event senders and pass-through adapters.
#include <Logger/AdsEventDelegate.h>
#include <Logger/AttributionEventSenderImpl.h>
#include <Logger/DynamicLinkEventSender.h>
#include <Logger/MetricsEventSenderAdapter.h>
#include <Logger/OrvikLogsDelegate.h>
#include <Logger/PSDKLogger.h>
#include <Logger/PushEventDelegate.h>
#include <Logger/TrackingKitEventSenderAdapter.h>

#include <AnalyticsKit/EventSender.h>

#include "RecordingEventSender.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using test::RecordingEventSender;

/// Test thread.
class RecordingEventHandler final : public OrvikLogsDelegate {
 public:
  // The file and line arguments are left unnamed because this file's tests do not compare them.
  // The error is reduced to a flag, since they check only whether one was passed.
  void logWith(int level, std::string_view message, std::exception_ptr error, std::string_view function,
               std::string_view, std::uint64_t) override {
    lines.push_back({level, std::string(message), std::string(function), error != nullptr});
  }
  struct Line {
    int level;
    std::string message;
    std::string function;
    bool hasError;
  };
  std::vector<Line> lines;
};

/// Test thread.
class RecordingAttribution final : public AttributionService {
 public:
  // Of the whole service only logAdRevenue records anything; the other overrides do nothing or
  // return fixed values, which is enough for the delegate to be built and called.
  void configure(const AttributionServiceConfiguration&) override {}
  void start() override {}
  std::string attributionUserId() const override { return "recording"; }
  void logAdRevenue(const AttributionServiceAdRevenueEvent& event) override { revenues.push_back(event); }
  bool handleOpenURL(const std::string&, const nlohmann::json&) override { return false; }
  bool continueUserActivity(const platform::UserActivity&) override { return false; }
  std::vector<AttributionServiceAdRevenueEvent> revenues;
};

// Routes the SDK's log lines into handler for the length of one test, so that a refused event can
// be checked by the line it logs as well as by its absence from sender.
class SDKEventSenderTests : public ::testing::Test {
 protected:
  // Members are initialized before the constructor body runs, so handler already exists here. The
  // setting outlives the fixture, which is why the destructor has to clear it.
  SDKEventSenderTests() { setLogsHandler(handler); }
  ~SDKEventSenderTests() override { setLogsHandler(nullptr); }

  std::shared_ptr<RecordingEventSender> sender = std::make_shared<RecordingEventSender>();
  std::shared_ptr<PSDKLogger> logger = std::make_shared<PSDKLogger>();
  std::shared_ptr<RecordingEventHandler> handler = std::make_shared<RecordingEventHandler>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
};

TEST_F(SDKEventSenderTests, AdsEventsCarryTheirNamesAndJsonValues) {
  // The delegate receives a function that returns the attribution service, not the service itself.
  // The lambda captures the fixture, which outlives this local delegate.
  AdsEventDelegate ads(sender, logger, [this] { return attribution; });
  ads.sendAdsEvent(AdEventType::popupConsent, std::nullopt);
  ads.sendAdsEvent(AdEventType::gdprGoogleUMPInfoUpdateFailure, nlohmann::json{{"message", "timeout"}});
  ASSERT_EQ(sender->events.size(), 2u);
  // A missing value does not suppress the event: it is sent with an empty text, which differs from
  // the refused value further down.
  EXPECT_EQ(sender->events[0], (std::pair<std::string, std::string>{"gdpr_popup_click_ok_v2", ""}));
  EXPECT_EQ(sender->events[1].first, "gdpr_google_ump_info_updating_failure");
  // Compared as exact text, so the value must be written compactly, without spaces after the
  // colon.
  EXPECT_EQ(sender->events[1].second, R"({"message":"timeout"})");

  // A plain text is not an object: refused, logged once, nothing sent.
  ads.sendAdsEvent(AdEventType::popupDisplay, nlohmann::json("text"));
  EXPECT_EQ(sender->events.size(), 2u);
  ASSERT_EQ(handler->lines.size(), 1u);
  // 4 is the raw value of error on the SDK logger's scale, which runs from verbose at 0 to
  // critical at 5.
  EXPECT_EQ(handler->lines[0].level, 4);
  // The handler gets subsystem and category folded into a bracketed prefix. The ads message ends
  // with the event name; the push and dynamic link messages do not name the event.
  EXPECT_EQ(handler->lines[0].message,
            "[com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] Could not serialize Data for advertising event "
            "gdpr_popup_display_v2");
  EXPECT_EQ(handler->lines[0].function, "sendAdsEvent(_:value:)");
  EXPECT_TRUE(handler->lines[0].hasError);
}

// Pins the names as literal text, so renaming one in the code fails here. popupConsent and
// gdprGoogleUMPInfoUpdateFailure are not in the table because the test above checks them through
// the delegate.
TEST_F(SDKEventSenderTests, AdEventNamesAreTheConsentFlowsTexts) {
  struct Case {
    AdEventType type;
    const char* name;
  };
  const Case cases[] = {
      {AdEventType::popupDisplay, "gdpr_popup_display_v2"},
      {AdEventType::popupDidntConsent, "gdpr_popup_click_no_thanks_v2"},
      {AdEventType::popupAlreadyValidate, "gdpr_popup_skip_already_validate_v2"},
      {AdEventType::popupMediationSkip, "gdpr_popup_skip_by_mediation_v2"},
      {AdEventType::gdprGoogleUMPInfoUpdateStart, "gdpr_google_ump_info_updating"},
      {AdEventType::gdprGoogleUMPInfoUpdateSuccess, "gdpr_google_ump_info_updating_success"},
      {AdEventType::gdprGoogleUMPConsentFormLoadStart, "gdpr_google_ump_form_loading"},
      {AdEventType::gdprGoogleUMPConsentFormLoadSuccess, "gdpr_google_ump_form_loading_success"},
      {AdEventType::gdprGoogleUMPConsentFormLoadFailure, "gdpr_google_ump_form_loading_failure"},
      {AdEventType::gdprGoogleUMPConsentFormShowStart, "gdpr_google_ump_consent_showing"},
      {AdEventType::gdprGoogleUMPConsentFormShowSuccess, "gdpr_google_ump_consent_showing_success"},
      {AdEventType::gdprGoogleUMPConsentFormShowFailure, "gdpr_google_ump_consent_showing_failure"},
  };
  for (const auto& c : cases) EXPECT_EQ(eventName(c.type), c.name);
}

TEST_F(SDKEventSenderTests, AdRevenueGoesToTheAttributionServiceUnchanged) {
  AdsEventDelegate ads(sender, logger, [this] { return attribution; });
  // The amount and texts are sample values. What matters is that every field is filled, so that
  // the equality check below would notice one that was changed or dropped on the way.
  AttributionServiceAdRevenueEvent revenue{"applovin", AttributionServiceAdRevenueEvent::MediationNetwork::appLovinMax,
                                           "USD",      0.012,
                                           "rewarded", "level_end",
                                           "unit-1"};
  ads.sendAdRevenueEvent(revenue);
  EXPECT_EQ(attribution->revenues, (std::vector<AttributionServiceAdRevenueEvent>{revenue}));
  // Ad revenue takes a separate route: it must not show up as an analytics event too.
  EXPECT_TRUE(sender->events.empty());
}

TEST_F(SDKEventSenderTests, PushAndLinkTextsPassThroughAndOtherScalarsAreRefused) {
  PushEventDelegate push(sender, logger);
  DynamicLinkEventSender links(sender, logger);
  // The event type may be given as a raw number or as the enum. Push type 1 becomes "push_opened"
  // and link type 0 becomes "dynamic_link_open", as the checks below show.
  push.sendPushEvent(1, nlohmann::json("opened from banner"));
  links.sendDynamicLinkEvent(0, nlohmann::json{{"url", "https://example.com/a"}});
  links.sendDynamicLinkEvent(OrvikDynamicLinkEventType::dynamicLinkOpenError, std::nullopt);
  push.sendPushEvent(PushEventType::notificationPushOpenError, nlohmann::json::array({1, 2}));
  ASSERT_EQ(sender->events.size(), 4u);
  // A JSON string is sent as its bare content, without the quotes that serializing would add. The
  // ads delegate differs here: it refuses a plain string.
  EXPECT_EQ(sender->events[0], (std::pair<std::string, std::string>{"push_opened", "opened from banner"}));
  EXPECT_EQ(sender->events[1].first, "dynamic_link_open");
  EXPECT_EQ(nlohmann::json::parse(sender->events[1].second), (nlohmann::json{{"url", "https://example.com/a"}}));
  EXPECT_EQ(sender->events[2], (std::pair<std::string, std::string>{"dynamic_link_open_error", ""}));
  // Arrays are accepted like objects and serialized, so [1, 2] arrives as the text "[1,2]".
  EXPECT_EQ(sender->events[3], (std::pair<std::string, std::string>{"notification_push_open_error", "[1,2]"}));

  push.sendPushEvent(PushEventType::pushTokens, nlohmann::json(42));
  links.sendDynamicLinkEvent(0, nlohmann::json(true));
  // Here the type is at fault, not the value: 9 is refused, while the missing value sent with
  // dynamicLinkOpenError above went through as an empty text.
  push.sendPushEvent(9, std::nullopt);
  // The count is still four, so none of the three refused calls sent anything, not even an event
  // with an empty value. Each of them left one log line instead.
  EXPECT_EQ(sender->events.size(), 4u);
  ASSERT_EQ(handler->lines.size(), 3u);
  EXPECT_EQ(handler->lines[0].message,
            "[com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] Could not serialize Data for push notification event");
  EXPECT_EQ(handler->lines[1].message,
            "[com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] Could not serialize Data for dynamic link event");
}

TEST_F(SDKEventSenderTests, AdaptersPassNameAndValueByteForByte) {
  AttributionEventSenderImpl attributionAdapter(sender);
  TrackingKitEventSenderAdapter trackingAdapter(sender);
  MetricsEventSenderAdapter metricsAdapter(sender);
  // Holds a two-byte UTF-8 character and a trailing space. An adapter that parsed and rewrote the
  // JSON would lose the space, so equality shows that the text is passed on as it is.
  const std::string odd = std::string("{\"a\":\"\xc3\xa9\"}") + " ";
  attributionAdapter.sendEvent("af_event", odd);
  // An empty value must reach the sender as an empty text and must not cause the event to be
  // dropped.
  trackingAdapter.sendEvent("tracking_event", "");
  metricsAdapter.sendEvent("metrics#psdk#x_event", "{}");
  ASSERT_EQ(sender->events.size(), 3u);
  EXPECT_EQ(sender->events[0], (std::pair<std::string, std::string>{"af_event", odd}));
  EXPECT_EQ(sender->events[1], (std::pair<std::string, std::string>{"tracking_event", ""}));
  EXPECT_EQ(sender->events[2], (std::pair<std::string, std::string>{"metrics#psdk#x_event", "{}"}));
  EXPECT_TRUE(handler->lines.empty());
}

}  // namespace
}  // namespace orvik

/*
 * Runs the adapter against a local SDK object and checks what comes out as events, payloads and
 * delegate calls. The fixture joins one adapter to its own SDK object, a store in a temporary
 * folder and a recording sender. A test that delivers results configures the adapter first, pushes
 * a result in through the SDK object, then reads the sender's events or the SDK's record. The
 * deep-link proxy and the class registry are shared by the whole process, so state left in them
 * would reach other tests.
 */
#include <AppsFlyerAttributionAdapter/AppsFlyerAdapter.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <vector>

namespace orvik {
namespace {

namespace vendors = platform::vendors;
using Json = nlohmann::json;

// Copies both views into owned strings, so the recorded events stay valid after the caller's text
// is gone.
class RecordingSender final : public AttributionEventSender {
 public:
  void sendEvent(std::string_view name, std::string_view payload) override { events.emplace_back(name, payload); }
  // Throws for an index without an event and for an empty or malformed payload, so an expected
  // empty payload has to be checked on the text itself.
  Json payload(std::size_t i) const { return Json::parse(events.at(i).second); }
  std::vector<std::pair<std::string, std::string>> events;
};

// Notes, for each result, how many events the sender held when the call came. That count proves
// the order: 1 at the first result means the adapter's event had already gone out.
class RecordingDeepLinkDelegate final : public vendors::AppsFlyerDeepLinkDelegate {
 public:
  explicit RecordingDeepLinkDelegate(const RecordingSender& sender) : sender_(sender) {}
  void didResolveDeepLink(const vendors::AppsFlyerDeepLinkResult& result) override {
    statuses.push_back(result.status);
    eventsSentBefore.push_back(sender_.events.size());
  }
  std::vector<int> statuses;
  std::vector<std::size_t> eventsSentBefore;

 private:
  // A plain reference: the sender must outlive this delegate, which holds here because the fixture
  // owns the sender for the whole test.
  const RecordingSender& sender_;
};

struct AppsFlyerFixture : ::testing::Test {
  // The proxy outlives each test, so an empty weak pointer is set to drop a delegate an earlier
  // test may have left there.
  AppsFlyerFixture() { DeepLinkDelegateProxy::shared().setOriginalDelegate({}); }

  platform::test::TestLoop loop;
  platform::test::TempDir folder;
  vendors::AppsFlyerLib sdk;
  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  std::shared_ptr<platform::UserDefaults> defaults = std::make_shared<platform::UserDefaults>("attribution",
                                                                                              folder.path());
  // Declared after `sdk` because the adapter keeps a reference to it: members are destroyed in
  // reverse order, so the fixture lets go of the adapter first.
  std::shared_ptr<AppsFlyerAdapter> adapter = std::make_shared<AppsFlyerAdapter>(sdk);

  AttributionServiceConfiguration configuration() const {
    // Designated initializers must follow the order in which the struct declares its fields. The
    // language is left unset so that a test can see the absence arrive at the SDK.
    return {.devKey = "dev-key",
            .appleAppId = "id123",
            .isDebug = true,
            .currentDeviceLanguage = std::nullopt,
            .disableAdvertisingIdentifier = true,
            .waitForTrackingAuthorizationSeconds = 60.0,
            .customerUserId = "customer",
            .userDefaults = defaults,
            .eventSender = sender};
  }
};

TEST_F(AppsFlyerFixture, ConfiguresTheSDKInOrderAndBecomesItsDelegates) {
  adapter->configure(configuration());
  adapter->start();
  const auto record = sdk.record();
  EXPECT_EQ(record.devKey, "dev-key");
  EXPECT_EQ(record.appleAppID, "id123");
  EXPECT_TRUE(record.isDebug);
  EXPECT_EQ(record.currentDeviceLanguage, std::nullopt);
  EXPECT_TRUE(record.disableAdvertisingIdentifier);
  EXPECT_EQ(record.attWaitSeconds, 60.0);
  EXPECT_EQ(record.customerUserID, "customer");
  EXPECT_EQ(record.starts, 1);
  // The adapter has several base classes, so the cast selects its deep-link delegate part, whose
  // address can differ from that of the adapter itself.
  EXPECT_EQ(sdk.deepLinkDelegate().get(), static_cast<vendors::AppsFlyerDeepLinkDelegate*>(adapter.get()));
  EXPECT_FALSE(adapter->attributionUserId().empty());
  ASSERT_TRUE(adapter->appsflyerObserver());
  EXPECT_EQ(adapter->appsflyerObserver()->userDefaults(), defaults);

  // Without a wait time the SDK is not asked to wait.
  vendors::AppsFlyerLib other;
  // A separate SDK object and adapter are used because an adapter is configured only once and the
  // first record already holds a wait time of 60.
  auto second = std::make_shared<AppsFlyerAdapter>(other);
  auto noWait = configuration();
  noWait.waitForTrackingAuthorizationSeconds.reset();
  second->configure(noWait);
  EXPECT_EQ(other.record().attWaitSeconds, std::nullopt);
}

// Four deliveries give three events. The second success is dropped although its data differs from
// the first, while both failures go out although their text is the same.
TEST_F(AppsFlyerFixture, TheInstallSuccessIsSentOncePerStoreAndEveryFailure) {
  adapter->configure(configuration());
  sdk.deliverConversionData(Json{{"af_status", "Non-organic"}, {"media_source", "ads"}});
  sdk.deliverConversionData(Json{{"af_status", "Organic"}});
  sdk.deliverConversionFailure("The network connection was lost.");
  sdk.deliverConversionFailure("The network connection was lost.");
  ASSERT_EQ(sender->events.size(), 3u);
  EXPECT_EQ(sender->events[0].first, "event_kit#appsflyer#user_attribution_succeeded");
  // The conversion record travels as JSON text inside a string field, so it is parsed a second
  // time here; comparing parsed values leaves key order and spacing out of it.
  EXPECT_EQ(Json::parse(sender->payload(0).at("appsflyer_raw_payload").get<std::string>()),
            (Json{{"af_status", "Non-organic"}, {"media_source", "ads"}}));
  EXPECT_EQ(sender->events[1].first, "event_kit#appsflyer#user_attribution_failed");
  EXPECT_EQ(sender->payload(1), (Json{{"error_message", "The network connection was lost."}}));
  EXPECT_TRUE(defaults->boolValue(AppsFlyerAttributionObserver::succeededKey));

  // A later launch on the same store: the SDK delivers the success again, nothing goes out.
  vendors::AppsFlyerLib relaunched;
  // Only the store and the sender carry over from the first adapter, so the count staying at 3
  // shows that the stored marker, not a flag in memory, holds the event back.
  auto again = std::make_shared<AppsFlyerAdapter>(relaunched);
  again->configure(configuration());
  relaunched.deliverConversionData(Json{{"af_status", "Non-organic"}});
  EXPECT_EQ(sender->events.size(), 3u);
}

TEST_F(AppsFlyerFixture, DeepLinkResultsBecomeEventsWithTheTimeSinceConfiguring) {
  adapter->configure(configuration());
  // This is 1234.5 ms, and the payloads below expect 1234; rounding the half up would give 1235.
  loop.advance(std::chrono::microseconds(1'234'500));
  // `deep_link_sub10` is a number to show that the value keeps its JSON type. `other` gets no key
  // of its own in the payload and appears only inside the raw click text.
  vendors::AppsFlyerDeepLink full{"summer_event", true, "https://ads.example/c",
                                  Json{{"deep_link_sub1", "a"}, {"deep_link_sub10", 7}, {"other", true}}};
  // Each result lists status, link and error. Status 1 is found, 0 not found and 2 failed; status
  // 1 without a link and an unknown status such as 7 are also reported as failures, each with its
  // own text.
  const struct {
    const char* name;
    vendors::AppsFlyerDeepLinkResult result;
    const char* event;
    Json payload;
  } cases[] = {
      {"found",
       {1, full, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_found",
       Json{{"elapsed_ms_since_app_launch", 1234},
            {"deep_link_value", "summer_event"},
            {"deep_link_sub1", "a"},
            {"deep_link_sub2", nullptr},
            {"deep_link_sub3", nullptr},
            {"deep_link_sub4", nullptr},
            {"deep_link_sub5", nullptr},
            {"deep_link_sub6", nullptr},
            {"deep_link_sub7", nullptr},
            {"deep_link_sub8", nullptr},
            {"deep_link_sub9", nullptr},
            {"deep_link_sub10", 7},
            {"is_deferred", true},
            {"click_http_referrer", "https://ads.example/c"},
            {"appsflyer_raw_click_event", full.clickEvent.dump()}}},
      {"found, bare",
       {1, vendors::AppsFlyerDeepLink{std::nullopt, false, std::nullopt, Json::object()}, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_found",
       [] {
         Json p{{"elapsed_ms_since_app_launch", 1234},
                {"deep_link_value", nullptr},
                {"is_deferred", false},
                {"click_http_referrer", nullptr},
                {"appsflyer_raw_click_event", "{}"}};
         // All ten keys are expected even when the click record is empty, with null as the value;
         // a payload that left them out would not compare equal.
         for (int i = 1; i <= 10; ++i) p["deep_link_sub" + std::to_string(i)] = nullptr;
         return p;
       }()},
      {"not found",
       {0, std::nullopt, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_not_found",
       Json{{"elapsed_ms_since_app_launch", 1234}}},
      {"failed",
       {2, std::nullopt, "Timed out"},
       "event_kit#appsflyer#deep_link_resolution_failed",
       Json{{"elapsed_ms_since_app_launch", 1234}, {"error_message", "Timed out"}}},
      {"failed without error",
       {2, std::nullopt, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_failed",
       Json{{"elapsed_ms_since_app_launch", 1234}, {"error_message", "Unknown error"}}},
      {"found without a link",
       {1, std::nullopt, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_failed",
       Json{{"elapsed_ms_since_app_launch", 1234}, {"error_message", "Deep link found without its link"}}},
      {"unknown status",
       {7, std::nullopt, std::nullopt},
       "event_kit#appsflyer#deep_link_resolution_failed",
       Json{{"elapsed_ms_since_app_launch", 1234}, {"error_message", "Unknown deep link status 7"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sender keeps adding to one list, so it is emptied to make index 0 this case's event. The
    // clock is not moved between cases, which is why each expects 1234.
    sender->events.clear();
    sdk.deliverDeepLinkResult(c.result);
    ASSERT_EQ(sender->events.size(), 1u);
    EXPECT_EQ(sender->events[0].first, c.event);
    // Compares the whole object, so an extra key fails the case just as a missing one does.
    EXPECT_EQ(sender->payload(0), c.payload);
  }
}

TEST_F(AppsFlyerFixture, TheHostsDeepLinkDelegatesGetEveryResultAfterTheAdapter) {
  auto before = std::make_shared<RecordingDeepLinkDelegate>(*sender);
  // Set before `configure`, which then takes the SDK's delegate place; this delegate must still be
  // given the result.
  sdk.setDeepLinkDelegate(before);
  adapter->configure(configuration());
  sdk.deliverDeepLinkResult({0, std::nullopt, std::nullopt});
  EXPECT_EQ(before->statuses, std::vector<int>{0});
  EXPECT_EQ(before->eventsSentBefore, std::vector<std::size_t>{1});

  // Set later: it only reaches the proxy; the adapter stays the SDK's delegate.
  auto later = std::make_shared<RecordingDeepLinkDelegate>(*sender);
  sdk.setDeepLinkDelegate(later);
  EXPECT_EQ(sdk.deepLinkDelegate().get(), static_cast<vendors::AppsFlyerDeepLinkDelegate*>(adapter.get()));
  sdk.deliverDeepLinkResult({2, std::nullopt, "x"});
  EXPECT_EQ(later->statuses, std::vector<int>{2});
  // Two events by then: the one for the first result and the one for this result, sent before the
  // delegate was called.
  EXPECT_EQ(later->eventsSentBefore, std::vector<std::size_t>{2});
  // The proxy holds a single delegate, so setting `later` replaced this one and its count stays at
  // 1.
  EXPECT_EQ(before->statuses.size(), 1u);

  // Held weakly: once the host lets go, results still reach the adapter alone.
  later.reset();
  sdk.deliverDeepLinkResult({0, std::nullopt, std::nullopt});
  EXPECT_EQ(sender->events.size(), 3u);
}

TEST_F(AppsFlyerFixture, RevenueURLsAndActivitiesReachTheSDK) {
  adapter->configure(configuration());
  // With no placement, the parameters checked below lack the `placement` key altogether, unlike
  // the deep-link payloads, where a missing value is written as null.
  adapter->logAdRevenue({"admob", AttributionServiceAdRevenueEvent::MediationNetwork::appLovinMax, "EUR", 0.0125,
                         "rewarded", std::nullopt, "unit-1"});
  adapter->logAdRevenue({"unity", AttributionServiceAdRevenueEvent::MediationNetwork::appLovinMax, "USD", 0.5,
                         "interstitial", "level_end", "unit-2"});
  // The answer is false even though the URL does reach the SDK, as the record below shows.
  EXPECT_FALSE(adapter->handleOpenURL("dotwell://open?x=1", Json{{"source", "com.example"}}));
  EXPECT_TRUE(adapter->continueUserActivity({platform::UserActivity::browsingWebType, "https://dotwell.app/p/1"}));
  // The answer depends on the activity type, but the activity is passed on either way: the record
  // ends with two.
  EXPECT_FALSE(adapter->continueUserActivity({"com.example.other", std::nullopt}));

  const auto record = sdk.record();
  ASSERT_EQ(record.adRevenue.size(), 2u);
  EXPECT_EQ(record.adRevenue[0].first.monetizationNetwork, "admob");
  EXPECT_EQ(record.adRevenue[0].first.mediationNetwork, "applovin_max");
  EXPECT_EQ(record.adRevenue[0].first.currencyIso4217Code, "EUR");
  EXPECT_EQ(record.adRevenue[0].first.eventRevenue, 0.0125);
  EXPECT_EQ(record.adRevenue[0].second, (Json{{"ad_type", "rewarded"}, {"ad_unit", "unit-1"}}));
  EXPECT_EQ(record.adRevenue[1].second,
            (Json{{"ad_type", "interstitial"}, {"ad_unit", "unit-2"}, {"placement", "level_end"}}));
  ASSERT_EQ(record.openedURLs.size(), 1u);
  EXPECT_EQ(record.openedURLs[0].first, "dotwell://open?x=1");
  EXPECT_EQ(record.userActivities.size(), 2u);
}

TEST(AppsFlyerEventTests, PayloadsThatCannotBeWrittenAreEmptyOrCarryTheFixedText) {
  // The byte 0xE9 opens a three-byte UTF-8 sequence that never continues, so nlohmann's strict
  // `dump` throws on this text.
  const std::string invalid = "caf\xe9";  // not UTF-8
  EXPECT_EQ(AppsFlyerAttributionEvent::attributionSucceeded(Json{{"campaign", invalid}}).payload(), "");
  AttributionServiceDeepLink link;
  // The click record is encoded to text separately from the payload around it, so bad bytes here
  // cost only that one field and the event still has a readable payload.
  link.rawClickEvent = Json{{"campaign", invalid}};
  const auto payload = Json::parse(AppsFlyerAttributionEvent::deepLinkResolutionFound(0.0, link).payload());
  EXPECT_EQ(payload.at("appsflyer_raw_click_event"), "Unable to encode the rawClickEvent data to JSON format");
  // Other text is repaired rather than losing the event.
  EXPECT_FALSE(AppsFlyerAttributionEvent::attributionFailed(invalid).payload().empty());
}

TEST_F(AppsFlyerFixture, IsCreatedByName) {
  AppsFlyerAdapter::registerClass();
  EXPECT_TRUE(platform::ClassRegistry::shared().make<AttributionService>("AppsFlyerAdapter"));
  // Takes the name out of the process-wide registry again, so tests that run later do not find the
  // class registered.
  platform::ClassRegistry::shared().unregisterClass("AppsFlyerAdapter");
}

}  // namespace
}  // namespace orvik

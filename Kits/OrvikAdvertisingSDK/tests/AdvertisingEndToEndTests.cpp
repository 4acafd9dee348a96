// Advertising over loopback: a fresh container runs the consent steps, the gate opens, and
// through the facade, the AppLovin MAX adapter and the mediation SDK stand-in the local ad server
// serves a rewarded video (granted after its countdown), an interstitial and a refreshing banner,
// while the advertising events reach the analytics endpoint through the real analytics kit and
// the lifecycle reaches the tracking endpoint. Time is the virtual clock's; only the HTTP
// exchanges run on real time.
#include <AppLovinMediationAdapter/AppLovinAdapter.h>
#include <OrvikAdvertisingSDK/AdvertisingLaunchSteps.h>
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/EventSenderImpl.h>
#include <Logger/AdsEventDelegate.h>
#include <Logger/PSDKLogger.h>

#include <Platform/Net/URL.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/WindowStack.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/MediationAds.h>
#include <Services/AdsModule.h>
#include <Services/AnalyticsModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using namespace std::chrono_literals;

namespace orvik {
namespace {

namespace sdk = platform::vendors::mediation;

/// The publishing facade's path for the advertising events, over the real analytics kit posting
/// to the local services' analytics endpoint: named events as they are, consent events through
/// the kit's ad-events forwarder.
class AnalyticsEventSink final : public AdvertisingEventSink {
 public:
  AnalyticsEventSink(platform::UserDefaults& defaults, const std::string& endpoint) {
    auto logger = std::make_shared<PSDKLogger>();
    sender_ = std::make_shared<analytics::EventSenderImpl>(analytics::AnalyticsKitManagerImpl::make(
        defaults,
        analytics::AnalyticsKitConfiguration{.appVersion = "1.0.0",
                                             .regionalizedAppToken = "e2e-app-token",
                                             .baseUrl = *platform::net::URL::parse(endpoint),
                                             .apiKey = std::nullopt},
        nullptr, logger));
    forwarder_ = std::make_shared<AdsEventDelegate>(sender_, logger, nullptr);
  }
  void forwardAdvertisingEvent(const std::string& name, const nlohmann::json& parameters) override {
    sender_->sendEvent(name, parameters.dump());
  }
  AdvertisingEventDelegate* adEventsForwarder() override { return forwarder_.get(); }
  /// Stops the kit's sends before the store it writes goes.
  void shutdown() { sender_->shutdown(); }

 private:
  std::shared_ptr<analytics::EventSenderImpl> sender_;
  std::shared_ptr<AdsEventDelegate> forwarder_;
};

class EndToEndTrackingStep final : public LaunchSequence {
 public:
  void startOn(std::shared_ptr<platform::ui::ViewController>, std::function<void()> done) override {
    // Answers "authorised" as the platform's permission prompt would.
    OrvikAdvertising::shared()->attRequestTrackingAuthorizationCompleted(true);
    done();
  }
};

constexpr const char* kEndToEndAdsConfig = R"({
  "rewardedVideoIDs": {"QRZ_rewarded_regular": "local-rewarded"},
  "interstitialsIDs": {"QRZ_interstitial_regular": "local-interstitial"},
  "iPhoneBannerIDs": {"QRZ_banner_regular": "local-banner"},
  "iPadBannerIDs": {"QRZ_banner_regular": "local-banner"}
})";

class AdvertisingEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto content = dir.path() / "content";
    std::filesystem::create_directories(content / "ads");
    const auto creatives = platform::test::sourceFolder(__FILE__) / "../../../Resources/content/ads";
    for (const char* name : {"banner.png", "interstitial.png", "rewarded.png"})
      std::filesystem::copy_file(creatives / name, content / "ads" / name);
    server = std::make_unique<dotwell::services::ServicesServer>(
        dotwell::services::ServicesOptions{.contentDir = content, .stateDir = dir.path() / "state"});
    server->start();
    server->state().write(
        dotwell::services::AdsModule::kScriptFile,
        nlohmann::json{
            {"consent", {{"gdpr_applies", true}, {"status", "required"}, {"delay_ms", 0}}},
            {"units",
             {{"local-rewarded",
               {{"outcome", "fill"}, {"creative", "rewarded.png"}, {"reward_seconds", 5}, {"latency_ms", 0}}},
              {"local-interstitial",
               {{"outcome", "fill"}, {"creative", "interstitial.png"}, {"revenue", 0.01}, {"latency_ms", 0}}},
              {"local-banner", nlohmann::json::array({{{"outcome", "fill"},
                                                       {"creative", "banner.png"},
                                                       {"width", 320},
                                                       {"height", 50},
                                                       {"latency_ms", 0}},
                                                      {{"outcome", "fill"},
                                                       {"creative", "banner.png"},
                                                       {"width", 320},
                                                       {"height", 60},
                                                       {"latency_ms", 0}}})}}}});

    sdk::MediationSdk::resetShared();
    sdk::RewardedAd::resetShared();
    sdk::MediationSdk::shared().setConfiguration({.adServerUrl = server->baseUrl()});
    consent = std::make_shared<platform::vendors::ScriptedConsentPlatform>(
        defaults, platform::vendors::ConsentPlatformConfiguration{.infoServerUrl = server->baseUrl()});
    OrvikAdvertising::setShared(nullptr);
    // The analytics kit keeps its unsent events in the container's Library folder.
    platform::Container::setUp(dir.path() / "container");
    sink = std::make_shared<AnalyticsEventSink>(defaults, server->baseUrl() + "/analytics/e2e-project/ios");
  }

  void TearDown() override {
    OrvikAdvertising::setShared(nullptr);
    sink->shutdown();
    loop.runUntilIdle();
    sdk::RewardedAd::resetShared();
    sdk::MediationSdk::resetShared();
    platform::ui::WindowStack::resetShared();
    server->stop();
  }

  AdvertisingEnvironment environment() {
    AdvertisingEnvironment e;
    e.readConfiguration = [] { return std::optional<std::string>(kEndToEndAdsConfig); };
    e.makeMediation = [](const AdvertisingConfiguration& c) {
      AppLovinConfiguration configuration;
      configuration.rewardedVideoIDs = c.rewardedVideoIDs;
      configuration.interstitialsIDs = c.interstitialsIDs;
      configuration.iPhoneBannerIDs = c.iPhoneBannerIDs;
      configuration.iPadBannerIDs = c.iPadBannerIDs;
      return std::make_shared<AppLovinAdapter>(configuration, "end-to-end-key");
    };
    e.eventSink = sink;
    e.userDefaults = &defaults;
    e.consentPlatform = consent;
    e.isAttDetermined = [] { return false; };
    e.attAuthorizationStatus = [this] { return attStatus; };
    e.addAttObserver = [](std::shared_ptr<OrvikAttObserver>) {};
    e.removeAttObserver = [](std::shared_ptr<OrvikAttObserver>) {};
    e.installationId = [] { return std::string("e2e-installation"); };
    e.appId = [] { return std::string("dotwell-dev"); };
    e.isDevEnv = true;
    e.trackingHosts = AdsPerformanceTrackingHosts{server->baseUrl() + "/ads-tracking",
                                                  server->baseUrl() + "/ads-tracking"};
    return e;
  }

  nlohmann::json adRequests() { return server->state().records(dotwell::services::AdsModule::kRequestsFile); }
  /// The event types the analytics endpoint has received so far.
  std::set<std::string> analyticsEventTypes() {
    std::set<std::string> types;
    for (const auto& record : server->state().records(dotwell::services::AnalyticsModule::kRecordsFile)) {
      const auto type = record.value("event", nlohmann::json::object()).value("event_type", nlohmann::json());
      if (type.is_string()) types.insert(type.get<std::string>());
    }
    return types;
  }

  /// Runs `task` to its end without moving the virtual clock: while an exchange with the local
  /// services is in flight, moving it would fire the time limits that race the exchange.
  void settle(platform::Task<void> task) {
    auto handle = platform::spawn(loop.executor(), std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    loop.await(handle.value());
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"advertising-e2e", dir.path()};
  std::unique_ptr<dotwell::services::ServicesServer> server;
  std::shared_ptr<platform::vendors::ScriptedConsentPlatform> consent;
  std::shared_ptr<AnalyticsEventSink> sink;
  int attStatus = 0;
  int readyCalls = 0;
};

TEST_F(AdvertisingEndToEndTest, ConsentGateRewardedInterstitialAndBannerOverLoopback) {
  OrvikAdvertising::initialize(
      std::nullopt, [this] { ++readyCalls; }, environment());
  auto ads = OrvikAdvertising::shared();
  loop.runUntilIdle();
  EXPECT_FALSE(ads->isReady());  // the SDK is up, the consent and tracking answers are not

  auto tracking = std::make_shared<PostGDPRAttConsentLaunchStep>([this] {
    attStatus = 1;
    return std::make_shared<EndToEndTrackingStep>();
  });
  settle(startAndWait(std::make_shared<GDPRLaunchStep>()->then(tracking), nullptr));
  loop.runUntilIdle();
  ASSERT_TRUE(ads->isReady());
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(defaults.string("IABTCF_PurposeConsents"), std::string(11, '1'));
  EXPECT_EQ(defaults.integer("IABTCF_gdprApplies"), 1);
  EXPECT_EQ(consent->presentedForms(), 1);
  EXPECT_EQ(sdk::MediationSdk::shared().privacySettings().hasUserConsent, true);
  EXPECT_EQ(sdk::MediationSdk::shared().facebookAdSettings().advertiserTrackingEnabled, true);
  EXPECT_EQ(sdk::MediationSdk::shared().settings().userIdentifier, "e2e-installation");

  // Rewarded, closed two seconds into its countdown: no reward, as a real network's close.
  std::optional<std::optional<OrvikAdvertisingError>> presented;
  std::optional<bool> rewarded;
  settle(ads->loadRewardedVideoPlacement("QRZ_rewarded_regular"));
  ads->showRewardedVideoPlacement(
      "refill", [&](auto e) { presented = e; }, [&](bool r) { rewarded = r; });
  loop.runUntil([&] { return presented.has_value(); });
  ASSERT_EQ(*presented, std::nullopt);
  loop.advance(2s);
  sdk::MediationSdk::shared().presentedAd()->close();
  loop.runUntil([&] { return rewarded.has_value(); });
  EXPECT_EQ(rewarded, false);
  loop.advance(10s);
  loop.runUntilIdle();
  EXPECT_EQ(rewarded, false) << "nothing granted after the close";

  // Rewarded: preloaded, shown, granted after the 5-second countdown.
  presented.reset();
  rewarded.reset();
  settle(ads->loadRewardedVideoPlacement("QRZ_rewarded_regular"));
  ads->showRewardedVideoPlacement(
      "refill", [&](auto e) { presented = e; }, [&](bool r) { rewarded = r; });
  loop.runUntil([&] { return presented.has_value(); });
  ASSERT_EQ(*presented, std::nullopt);
  auto shown = sdk::MediationSdk::shared().presentedAd();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->ad()->creative);
  EXPECT_EQ(shown->ad()->creative->width(), 360);
  loop.advance(5s);
  shown->close();
  loop.runUntil([&] { return rewarded.has_value(); });
  EXPECT_EQ(rewarded, true);

  // Interstitial: loaded and shown until closed.
  settle(ads->loadInterstitialPlacement("QRZ_interstitial_regular"));
  bool dismissed = false;
  presented.reset();
  ads->showInterstitialPlacement(
      "QRZ_interstitial_regular", "result", [&](auto e) { presented = e; }, [&] { dismissed = true; });
  loop.runUntil([&] { return presented.has_value(); });
  ASSERT_EQ(*presented, std::nullopt);
  sdk::MediationSdk::shared().presentedAd()->close();
  EXPECT_TRUE(dismissed);

  // Banner: shown in its container, then refreshed with a taller ad that its height follows.
  auto container = platform::ui::View::make<platform::ui::View>();
  std::optional<std::optional<OrvikAdvertisingError>> bannerShown;
  ads->displayBannerPlacement("QRZ_banner_regular", "catalog", container, false, [&](auto e) { bannerShown = e; });
  loop.runUntil([&] { return bannerShown.has_value(); });
  ASSERT_EQ(*bannerShown, std::nullopt);
  auto adapter = std::dynamic_pointer_cast<AppLovinAdapter>(ads->mediation());
  ASSERT_TRUE(adapter);
  auto height = adapter->bannerHandler().heightConstraint("local-banner");
  ASSERT_TRUE(height);
  EXPECT_DOUBLE_EQ(height->constant(), 50);
  loop.advance(30s);
  loop.runUntil([&] { return height->constant() == 60; });

  const auto requests = adRequests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0]["ad_unit_id"], "local-rewarded");
  EXPECT_EQ(requests[1]["ad_unit_id"], "local-rewarded");
  EXPECT_EQ(requests[2]["ad_unit_id"], "local-interstitial");
  EXPECT_EQ(requests[4]["ad_unit_id"], "local-banner");
  // A banner carries its origin from creation on.
  EXPECT_EQ(requests[3]["custom_data"], *AppLovinCustomDataSerializerImpl().customData("catalog"));

  // The lifecycle reaches the tracking endpoint once the stream pauses.
  loop.advance(2s);
  loop.runUntil([&] { return server->state().records(dotwell::services::AdsModule::kTrackingFile).size() >= 4; });
  const auto tracked = server->state().records(dotwell::services::AdsModule::kTrackingFile);
  EXPECT_EQ(tracked[0]["mediation_id"], "max");
  EXPECT_EQ(tracked[0]["app_id"], "dotwell-dev");

  // The consent flow's and the ads' events reach the analytics endpoint in the kit's batches.
  const std::set<std::string> expected = {"gdpr_popup_display_v2", "admediation_requested_v2",
                                          "adilrd_impression_data_v2"};
  const auto arrived = [&] {
    const auto types = analyticsEventTypes();
    return std::includes(types.begin(), types.end(), expected.begin(), expected.end());
  };
  loop.runUntil(arrived, /*advanceTime=*/true, std::chrono::seconds(60));
  const auto types = analyticsEventTypes();
  for (const auto& type : expected) EXPECT_TRUE(types.count(type)) << type;
}

// The consent server names how long its information update takes: the update completes only once
// that time has passed on the shared clock, with what the server answered.
TEST_F(AdvertisingEndToEndTest, TheConsentServersDelayHoldsTheInformationUpdate) {
  server->state().write(
      dotwell::services::AdsModule::kScriptFile,
      nlohmann::json{{"consent", {{"gdpr_applies", false}, {"status", "required"}, {"delay_ms", 1500}}}});
  std::optional<std::optional<platform::vendors::ConsentPlatformError>> updated;
  consent->requestConsentInfoUpdate(
      false, [&](std::optional<platform::vendors::ConsentPlatformError> error) { updated = std::move(error); });
  // The exchange runs in real time; the delay it names is then the next timer of the virtual clock.
  loop.runUntil([&] { return loop.clock().timeToNextTimer() == std::optional<platform::Nanoseconds>(1500ms); });
  loop.advance(1499ms);
  EXPECT_FALSE(updated);
  EXPECT_EQ(consent->consentStatus(), platform::vendors::ConsentStatus::unknown);
  loop.advance(1ms);
  ASSERT_TRUE(updated);
  EXPECT_FALSE(*updated);
  EXPECT_EQ(consent->consentStatus(), platform::vendors::ConsentStatus::notRequired);
  EXPECT_EQ(defaults.integer("IABTCF_gdprApplies"), 0);
}

}  // namespace
}  // namespace orvik

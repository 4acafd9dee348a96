// `Orvik::initialize` with doubles for every kit: the order in which it builds and starts them,
// the "application_start" value per launch options and tracking status, what the runtime injects
// into and observes of every event, and the entries that need the runtime.
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/ABTestFacade.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>

#include <ABTestKit/ABTestEngine.h>
#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <AnalyticsKit/Event.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <DynamicView/DynamicView.h>
#include <Logger/OrvikLogsDelegate.h>
#include <Logger/PSDKLogger.h>
#include <MetricsKit/MetricsConfig.h>
#include <MetricsKit/MetricsKit.h>
#include <NetworkKit/NetworkAccessChecker.h>
#include <OrvikCore/OrvikCore.h>
#include <TrackingKit/TrackingEventSender.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingPermission.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <Platform/Core/ClassRegistry.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/UserActivity.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <OrvikPublishingSDK/OrvikLaunchView.h>
#include <OrvikPublishingSDK/SplashScreen.h>
#include <RemoteImageLoaderInterface/RemoteImageLoader.h>
#include <OrvikCore/StorageKeys.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvik {
namespace {

/// Everything the doubles saw, in order.
class InitRecorder {
 public:
  void record(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

class InitEventSender final : public analytics::EventSender {
 public:
  explicit InitEventSender(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  void setOverrideUrl(platform::net::URL url) override { recorder_->record("override " + url.string()); }
  void sendEvent(std::string_view type, std::string_view value) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(type, value);
    if (type == "application_start") recorder_->record("event application_start");
  }
  void addPayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>& injector) override {
    std::lock_guard lock(mutex_);
    injectors_.push_back(injector);
  }
  void removePayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>& observer) override {
    std::lock_guard lock(mutex_);
    observers_.push_back(observer);
  }
  void removeObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}

  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  /// What the analytics kit would do with an event: merge the injectors, tell the observers.
  nlohmann::json stamp(analytics::Event& event) {
    nlohmann::json merged = nlohmann::json::object();
    std::vector<std::shared_ptr<analytics::AnalyticsKitPayloadInjector>> injectors;
    std::vector<std::shared_ptr<analytics::AnalyticsKitObserver>> observers;
    {
      std::lock_guard lock(mutex_);
      injectors = injectors_;
      observers = observers_;
    }
    for (const auto& injector : injectors) merged.update(injector->supplementaryPayload());
    event.supplementaryFields = merged.dump();
    for (const auto& observer : observers) observer->eventWillBeSent(event);
    return merged;
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::shared_ptr<analytics::AnalyticsKitPayloadInjector>> injectors_;
  std::vector<std::shared_ptr<analytics::AnalyticsKitObserver>> observers_;
};

class InitPermission final : public TrackingPermission {
 public:
  explicit InitPermission(std::string status) : status_(std::move(status)) {}
  bool isDetermined() const override { return status_ != "not_determined"; }
  bool isAuthorized() const override { return status_ == "authorized"; }
  std::string authorizationStatusName() const override { return status_; }
  StatusStream statusStream() const override { return subject_.stream(); }
  platform::Task<bool> requestAuthorization() const override { co_return isAuthorized(); }

 private:
  std::string status_;
  mutable AsyncSubject<TrackingPermissionStatus> subject_{TrackingPermissionStatus::notDetermined};
};

class InitTrackingSender final : public TrackingEventSender {
 public:
  explicit InitTrackingSender(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  void sendDeviceInfo(AdvertisingIdProvider provider) const override {
    recorder_->record("device_info " + provider().value_or("none"));
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

class InitTrackingKit final : public TrackingKit {
 public:
  InitTrackingKit(std::string status, std::shared_ptr<InitRecorder> recorder)
      : permission_(std::move(status)), sender_(std::move(recorder)) {}
  const TrackingPermission& permission() const override { return permission_; }
  const TrackingEventSender& eventSender() const override { return sender_; }

 private:
  InitPermission permission_;
  InitTrackingSender sender_;
};

class InitNetworkChecker final : public NetworkAccessChecker {
 public:
  bool isNetworkAccessRequestDone() const override { return true; }
  platform::Task<void> checkNetworkAccess() override { co_return; }
};

class InitMetrics final : public metrics::MetricsKit {
 public:
  void sendMetric(const metrics::MetricType&, std::string_view, std::string_view) override {}
};

class InitSynchronizer final : public DynamicConfigurationSynchronizer {
 public:
  explicit InitSynchronizer(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  platform::Task<void> synchronizeIfNeeded() override {
    recorder_->record("first synchronisation");
    throw DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration);
    co_return;
  }
  platform::Task<DynamicConfiguration> loadConfiguration() override {
    throw DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration);
  }
  void requestSynchronization() override { recorder_->record("synchronisation requested"); }
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver) override {
    recorder_->record("configuration observed");
    return std::make_shared<int>(0);
  }
  std::optional<DynamicConfiguration> cachedConfiguration() const override { return std::nullopt; }
  void clearCachedConfiguration() override {}

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

class InitAttribution final : public platform::RegisteredClass, public AttributionService {
 public:
  static inline std::shared_ptr<InitRecorder> recorder;
  void configure(const AttributionServiceConfiguration& configuration) override {
    recorder->record("attribution configure wait=" +
                     std::to_string(configuration.waitForTrackingAuthorizationSeconds.value_or(0)) +
                     " debug=" + std::to_string(configuration.isDebug) + " key=" + configuration.devKey);
  }
  void start() override { recorder->record("attribution start"); }
  std::string attributionUserId() const override { return "AF-1"; }
  void logAdRevenue(const AttributionServiceAdRevenueEvent&) override {}
  bool handleOpenURL(const std::string&, const nlohmann::json&) override { return false; }
  bool continueUserActivity(const platform::UserActivity&) override { return false; }
};

class InitUnarchiver final : public platform::RegisteredClass, public Unarchiver {
 public:
  platform::Task<void> unzip(std::filesystem::path, std::filesystem::path) override { co_return; }
};

class InitLogsHandler final : public OrvikLogsDelegate {
 public:
  explicit InitLogsHandler(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  void logWith(int level, std::string_view message, std::exception_ptr, std::string_view function, std::string_view,
               std::uint64_t) override {
    if (function == "initialize") recorder_->record("log " + std::to_string(level) + " " + std::string(message));
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

class FacadeInitializationTests : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAttribution::recorder = recorder_;
    auto& registry = platform::ClassRegistry::shared();
    registry.registerClass(kAttributionAdapterClassName, [] { return std::make_shared<InitAttribution>(); });
    registry.registerClass(kUnarchiverClassName, [] { return std::make_shared<InitUnarchiver>(); });
    registry.unregisterClass(kRemoteImageLoaderClassName);
  }
  void TearDown() override {
    if (OrvikApp::isInitialized()) OrvikApp::shared().setupTask().join(std::chrono::seconds(10));
    OrvikApp::resetSharedForTesting();
    OrvikCore::resetSharedForTesting();
    sdk::ABTestEngine::resetForTesting();
    DynamicView::resetForTesting();
    setLogsHandler(nullptr);
    auto& registry = platform::ClassRegistry::shared();
    registry.unregisterClass(kAttributionAdapterClassName);
    registry.unregisterClass(kUnarchiverClassName);
  }

  void initializeWithDoubles(std::string trackingStatus, std::optional<OrvikLaunchOptions> launchOptions = {}) {
    OrvikKitFactories factories;
    factories.userDefaults = store_;
    factories.notificationCenter = &center_;
    factories.eventSender = [this](auto, auto configuration, auto) {
      recorder_->record("event sender " + configuration.baseUrl.string());
      return events_;
    };
    factories.backend = [this](const OrvikBackendSetup& setup) {
      recorder_->record("backend " + setup.accountURL + " " + setup.ledgerURL);
      return OrvikBackendKits{accountKit_, ledgerKit_};
    };
    factories.abTestEngine = [this](auto installationId, auto appVersion, auto token, auto logger, std::string url) {
      recorder_->record("ab test " + url);
      return std::make_shared<ABTestEngine>(installationId, appVersion, token, logger, *platform::net::URL::parse(url));
    };
    factories.networkAccessChecker = [this](auto, auto, auto) {
      recorder_->record("network access checker");
      return std::make_shared<InitNetworkChecker>();
    };
    factories.trackingKit = [this, trackingStatus](auto, auto, bool isFirstLaunch, auto, auto, auto) {
      recorder_->record("tracking kit first=" + std::to_string(isFirstLaunch));
      return std::make_shared<InitTrackingKit>(trackingStatus, recorder_);
    };
    factories.metricsKit = [this](auto, auto, const metrics::MetricsConfig& config) {
      recorder_->record("metrics " + config.url.string());
      return std::make_shared<InitMetrics>();
    };
    factories.synchronizer = [this](const DynamicConfigurationSynchronizerOptions& options) {
      recorder_->record("synchronizer " + options.baseURL);
      return std::make_shared<InitSynchronizer>(recorder_);
    };
    Orvik::initialize(
        OrvikInitializeArguments{
            .launchOptions = launchOptions,
            .placements = {PlacementRequest("onboarding", PlacementOrientation::portrait, {}, {})},
            .logsHandler = std::make_shared<InitLogsHandler>(recorder_),
        },
        std::move(factories));
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  std::shared_ptr<platform::UserDefaults> store_ =
      std::make_shared<platform::UserDefaults>("facade.tests", dir_.path() / "defaults");
  platform::system::NotificationCenter center_;
  std::shared_ptr<InitRecorder> recorder_ = std::make_shared<InitRecorder>();
  std::shared_ptr<InitEventSender> events_ = std::make_shared<InitEventSender>(recorder_);
  std::shared_ptr<sdktest::ScriptedAccountKit> accountKit_ = std::make_shared<sdktest::ScriptedAccountKit>(
      sdktest::accountInfo("user-1", account::AuthenticationLevel::anonymous));
  std::shared_ptr<sdktest::ScriptedLedgerKit> ledgerKit_ = std::make_shared<sdktest::ScriptedLedgerKit>();
};

TEST_F(FacadeInitializationTests, BuildsAndStartsTheKitsInTheirOrder) {
  initializeWithDoubles("not_determined");
  ASSERT_TRUE(OrvikApp::shared().setupTask().join(std::chrono::seconds(10)));
  const std::string services = "http://127.0.0.1:8931";
  const std::string project = OrvikCore::shared()->gcpID();
  const std::vector<std::string> expected = {
      "log 2 [com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] Init Orvik SDK: version " +
          OrvikCore::shared()->publishingSDKVersion() + ", environment: DEV",
      "log 2 [com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] " + OrvikCore::shared()->description(),
      "event sender " + services + "/analytics/" + project + "/ios",
      "backend " + services + "/account " + services + "/ledger",
      "ab test " + services + "/abtest",
      "network access checker",
      "tracking kit first=1",
      "metrics " + services + "/metrics/" + project + "/ios",
      "synchronizer " + services + "/dynamic-screen",
      "attribution configure wait=60.000000 debug=1 key=" + defaultAttributionDevKey(),
      "attribution start",
      "event application_start",
      "device_info 00000000-0000-0000-0000-000000000000",
  };
  auto entries = recorder_->entries();
  // The setup flow runs in its own task: its steps may come between the last two.
  std::vector<std::string> initialization;
  for (const auto& entry : entries) {
    if (entry != "configuration observed" && entry != "first synchronisation") initialization.push_back(entry);
  }
  EXPECT_EQ(initialization, expected);
  EXPECT_EQ(defaultAttributionDevKey().size(), 22U);
  EXPECT_EQ(OrvikCore::shared()->description().find("dev-app-token-not-a-secret"), std::string::npos);
  // The setup flow: the account refreshed, then the inventory for the app start.
  EXPECT_TRUE(OrvikApp::shared().isUserRegistrationInitialStatusChecked());
  const auto accountCalls = accountKit_->calls();
  EXPECT_NE(std::find(accountCalls.begin(), accountCalls.end(), "refreshAccountInfo"), accountCalls.end());
}

TEST_F(FacadeInitializationTests, ApplicationStartCarriesTrackingStatusAndPushOrigin) {
  struct Case {
    std::optional<OrvikLaunchOptions> launchOptions;
    const char* status;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {std::nullopt, "not_determined", {{"authorization_status", "not_determined"}}},
      {OrvikLaunchOptions{.remoteNotification = false}, "restricted", {{"authorization_status", "restricted"}}},
      {OrvikLaunchOptions{.remoteNotification = true}, "authorized",
       {{"authorization_status", "authorized"}, {"origin", "push"}}},
      {OrvikLaunchOptions{.remoteNotification = true}, "denied", {{"authorization_status", "denied"}, {"origin", "push"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    initializeWithDoubles(c.status, c.launchOptions);
    std::optional<nlohmann::json> start;
    for (const auto& [type, value] : events_->events()) {
      if (type == "application_start") start = nlohmann::json::parse(value);
    }
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, c.expected);
    TearDown();
    SetUp();
    events_ = std::make_shared<InitEventSender>(recorder_);
  }
}

class InitObserver final : public OrvikEventObserver {
 public:
  void onEventWillBeSent(const OrvikEventPayload& payload) override { seen.push_back(payload.event_type()); }
  std::vector<std::string> seen;
};

TEST_F(FacadeInitializationTests, EventsCarryTheAttributionAndInstallationIdsAndReachObservers) {
  initializeWithDoubles("authorized");
  auto observer = std::make_shared<InitObserver>();
  Orvik::addEventObserver(observer);
  Orvik::addEventObserver(observer);  // kept once
  analytics::Event event;
  event.eventType = "activity_report";
  const auto merged = events_->stamp(event);
  EXPECT_EQ(merged.at("apps_flyer_id"), "AF-1");
  EXPECT_EQ(merged.at("installation_id"), OrvikCore::shared()->installationId());
  EXPECT_EQ(observer->seen, std::vector<std::string>{"activity_report"});
  Orvik::removeEventObserver(observer);
  events_->stamp(event);
  EXPECT_EQ(observer->seen.size(), 1U);
}

TEST_F(FacadeInitializationTests, ReportsAndAdvertisingEventsGoToTheEventSender) {
  initializeWithDoubles("denied");
  Orvik::sendActivityReport("picture_opened", "{\"id\":\"a\\\"b\"}\n");
  Orvik::sendActivityReport("broken", "\xFF");
  Orvik::forwardAdvertisingEvent("ads_kit#interstitial#shown", {{"placement", "level_end"}, {"value", 2}});
  std::vector<std::pair<std::string, std::string>> sent;
  for (const auto& event : events_->events()) {
    if (event.first != "application_start") sent.push_back(event);
  }
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].first, "activity_report");
  EXPECT_EQ(nlohmann::json::parse(sent[0].second).at("activity_report_content"), "{\"id\":\"a\\\"b\"}\n");
  EXPECT_EQ(sent[1].first, "ads_kit#interstitial#shown");
  EXPECT_EQ(nlohmann::json::parse(sent[1].second), (nlohmann::json{{"placement", "level_end"}, {"value", 2}}));
  EXPECT_EQ(Orvik::attAuthorizationStatus(), OrvikATTAuthorizationStatus::denied);
  EXPECT_TRUE(Orvik::isAttRequestTrackingAuthorizationDetermined());
  EXPECT_EQ(Orvik::accountManager(), Orvik::accountProvider());
}

TEST_F(FacadeInitializationTests, EveryActivationStartsTheAttributionServiceAgain) {
  initializeWithDoubles("authorized");
  center_.post(std::string(platform::system::kApplicationDidBecomeActiveNotification));
  loop_.runUntilIdle();
  auto entries = recorder_->entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "attribution start"), 2);
}

class LaunchRecordingSequence final : public LaunchSequence {
 public:
  explicit LaunchRecordingSequence(bool completes = true) : completes_(completes) {}
  void startOn(std::shared_ptr<platform::ui::ViewController> controller, std::function<void()> done) override {
    ++runs;
    sawController = controller != nullptr;
    if (completes_) {
      done();
    } else {
      pending = std::move(done);
    }
  }
  int runs = 0;
  bool sawController = false;
  std::function<void()> pending;

 private:
  bool completes_;
};

class LaunchImageLoader final : public RemoteImageLoader {
 public:
  void setUserAgent(std::string) override {}
  std::string name() const override { return "launch"; }
  std::string version() const override { return "1"; }
  ImagePtr getCachedImageFor(const platform::net::URL&) const override { return nullptr; }
  void loadImageAt(const platform::net::URL&, std::function<void(ImagePtr, std::exception_ptr)>) override {}
  void preloadImagesAt(const std::vector<platform::net::URL>&, std::function<void()> done) override { done(); }
};

const char* launchSchemeText(OrvikLaunchScheme scheme) {
  switch (scheme) {
    case OrvikLaunchScheme::onboarding: return "content after onboarding";
    case OrvikLaunchScheme::launchSequence: return "content after launchSequence";
    case OrvikLaunchScheme::appContent: return "content after appContent";
  }
  return "";
}

TEST_F(FacadeInitializationTests, LaunchViewChoosesItsPhaseAndTellsTheContentWhichRan) {
  struct Case {
    std::optional<std::string> placementKey;
    bool onboardingShown;
    bool withSequence;
    OrvikLaunchScheme expected;
    int expectedRuns;
  };
  const Case cases[] = {
      {"onboarding_phone", false, true, OrvikLaunchScheme::onboarding, 1},
      {"onboarding_phone", false, false, OrvikLaunchScheme::onboarding, 0},
      {"onboarding_phone", true, true, OrvikLaunchScheme::launchSequence, 1},
      {std::nullopt, false, true, OrvikLaunchScheme::launchSequence, 1},
      {std::nullopt, false, false, OrvikLaunchScheme::appContent, 0},
      {"onboarding_phone", true, false, OrvikLaunchScheme::appContent, 0},
  };
  initializeWithDoubles("authorized");
  Orvik::setRemoteImageLoader(std::make_shared<LaunchImageLoader>());
  const std::string flagKey(StorageKeys::rawValue(StorageKeys::AppState::onboardingShown));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(launchSchemeText(c.expected)) + " key=" + c.placementKey.value_or("none") +
                 " shown=" + std::to_string(c.onboardingShown) + " sequence=" + std::to_string(c.withSequence));
    store_->setBool(flagKey, c.onboardingShown);
    auto sequence = c.withSequence ? std::make_shared<LaunchRecordingSequence>() : nullptr;
    platform::ui::TestDriver driver(loop_);
    auto root = std::make_shared<platform::ui::decl::HostingController>(platform::ui::decl::AnyView(OrvikLaunchView(
        c.placementKey, sequence, true, [](OrvikLaunchScheme scheme) {
          return platform::ui::decl::AnyView(platform::ui::decl::Text(launchSchemeText(scheme)));
        })));
    driver.install(root);
    auto shows = [&] { return root->hostingView().findText(launchSchemeText(c.expected)) != nullptr; };
    for (int i = 0; i < 20 && !shows(); ++i) driver.advance(0.1);
    EXPECT_TRUE(shows());
    EXPECT_EQ(sequence ? sequence->runs : 0, c.expectedRuns);
    if (sequence && sequence->runs) {
      EXPECT_TRUE(sequence->sawController);
    }
    // The stand-in presenter shows no page: the onboarding is not recorded as shown.
    EXPECT_EQ(store_->boolValue(flagKey), c.onboardingShown);
  }
}

TEST_F(FacadeInitializationTests, SplashIsBlackUntilTheSequenceCompletes) {
  initializeWithDoubles("authorized");
  auto sequence = std::make_shared<LaunchRecordingSequence>(/*completes=*/false);
  platform::ui::TestDriver driver(loop_);
  auto root = std::make_shared<platform::ui::decl::HostingController>(platform::ui::decl::AnyView(
      OrvikLaunchView(std::nullopt, sequence, true, [](OrvikLaunchScheme scheme) {
        return platform::ui::decl::AnyView(platform::ui::decl::Text(launchSchemeText(scheme)));
      })));
  driver.install(root);
  driver.advance(0.5);
  ASSERT_EQ(sequence->runs, 1);
  EXPECT_EQ(driver.pixel(2, 2), (platform::ui::Bitmap::RGBA{0, 0, 0, 255}));  // under the status bar too
  EXPECT_FALSE(root->hostingView().findText(launchSchemeText(OrvikLaunchScheme::launchSequence)));
  driver.advance(1.0);  // rebuilds do not start the sequence again
  EXPECT_EQ(sequence->runs, 1);
  sequence->pending();
  driver.advance(0.2);
  EXPECT_TRUE(root->hostingView().findText(launchSchemeText(OrvikLaunchScheme::launchSequence)));
}

TEST_F(FacadeInitializationTests, DefaultLoaderHidesItsSpinnerThenCompletes) {
  platform::ui::TestDriver driver(loop_);
  auto loader = std::make_shared<DefaultLoaderViewController>();
  driver.install(loader);
  driver.advance(0.1);
  EXPECT_TRUE(loader->isLoading());
  int completions = 0;
  loader->onLoadSuccessWithCompletion([&] {
    EXPECT_FALSE(loader->isLoading());
    ++completions;
  });
  EXPECT_EQ(completions, 1);
  loader->onLoadStarted();
  EXPECT_TRUE(loader->isLoading());
}

TEST(FacadeInitializationDeathTest, RuntimeEntriesBeforeInitializationStop) {
  OrvikApp::resetSharedForTesting();
  EXPECT_DEATH(Orvik::sendActivityReport("kind", "content"),
               "Trying to access uninitialized OrvikApp. OrvikApp should not be accessed before `Orvik.initialize`");
  EXPECT_DEATH(Orvik::walletManager(), "Trying to access uninitialized OrvikApp");
}

}  // namespace
}  // namespace orvik

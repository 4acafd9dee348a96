/*
 * Puts doubles behind Orvik::initialize that write what is asked of them as text lines into one
 * shared InitRecorder, so a test can compare the order of calls across kits. The fixture registers
 * the doubles that are found by class name in SetUp, and passes the others as factories in
 * initializeWithDoubles, which each test calls itself. TearDown waits for the set-up task before
 * it resets the shared objects, because that task may still be using them. The types after the
 * fixture serve tests of the launch view.
 */
#pragma once
// Doubles for every kit the facade builds, and a fixture that initializes the facade over them
// (the runtime published, the kits' calls recorded in order). Main run loop (a TestLoop).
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
#include <MetricsKit/MetricType.h>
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

#include <atomic>
#include <chrono>

#include <nlohmann/json.hpp>

namespace orvik::facadetest {

/// Everything the doubles saw, in order.
class InitRecorder {
 public:
  // The lock allows recording from more than one thread. Entries stand in the order in which the
  // callers got the lock.
  void record(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  // Returns a copy, so a test can go through the entries while set-up work is still adding more.
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Keeps two logs: the full list of events with their values here, and in the shared recorder only
// the steps whose place among the other kits matters. Of the events, just application_start goes
// into both.
class InitEventSender final : public analytics::EventSender {
 public:
  explicit InitEventSender(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  void setOverrideUrl(platform::net::URL url) override { recorder_->record("override " + url.string()); }
  void sendEvent(std::string_view type, std::string_view value) override {
    // The recorder is called with this lock held. That cannot deadlock, as the recorder has a
    // mutex of its own and never calls back into the sender.
    std::lock_guard lock(mutex_);
    events_.emplace_back(type, value);
    if (type == "application_start") recorder_->record("event application_start");
  }
  // Held weakly, as the analytics kit holds them: the runtime registers itself and owns this sender.
  void addPayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>& injector) override {
    std::lock_guard lock(mutex_);
    injectors_.push_back(injector);
  }
  // Does nothing, so an injector drops out of stamp only when its owner releases it.
  void removePayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>& observer) override {
    std::lock_guard lock(mutex_);
    observers_.push_back(observer);
  }
  void removeObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}
  void shutdown() override { recorder_->record("event sender shut down"); }

  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  /// What the analytics kit would do with an event: merge the injectors, tell the observers.
  nlohmann::json stamp(analytics::Event& event) {
    // Injectors are merged in the order they were added, and on an equal top-level key the later
    // one wins: {"a":1} followed by {"a":2} gives {"a":2}.
    nlohmann::json merged = nlohmann::json::object();
    std::vector<std::shared_ptr<analytics::AnalyticsKitPayloadInjector>> injectors;
    std::vector<std::shared_ptr<analytics::AnalyticsKitObserver>> observers;
    {
      // Only the strong pointers are collected under the lock. Injectors and observers are called
      // after it is released, so one that sends an event from its callback does not block on the
      // same mutex.
      std::lock_guard lock(mutex_);
      for (const auto& weak : injectors_)
        if (auto injector = weak.lock()) injectors.push_back(std::move(injector));
      for (const auto& weak : observers_)
        if (auto observer = weak.lock()) observers.push_back(std::move(observer));
    }
    for (const auto& injector : injectors) merged.update(injector->supplementaryPayload());
    // Written before the observers run, so that they see the event with its merged fields.
    event.supplementaryFields = merged.dump();
    for (const auto& observer : observers) observer->eventWillBeSent(event);
    return merged;
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::weak_ptr<analytics::AnalyticsKitPayloadInjector>> injectors_;
  std::vector<std::weak_ptr<analytics::AnalyticsKitObserver>> observers_;
};

// The status is a fixed name, and a request does not change it. With not_determined a request
// answers false and the permission stays undetermined.
class InitPermission final : public TrackingPermission {
 public:
  explicit InitPermission(std::string status) : status_(std::move(status)) {}
  bool isDetermined() const override { return status_ != "not_determined"; }
  // Only the exact text authorized counts. A name such as denied is determined but not authorized.
  bool isAuthorized() const override { return status_ == "authorized"; }
  std::string authorizationStatusName() const override { return status_; }
  StatusStream statusStream() const override { return subject_.stream(); }
  platform::Task<bool> requestAuthorization() const override {
    // Read once, when the request starts. Clearing the flag later does not release a request that
    // is already waiting; only the end of the sleep does.
    if (holdRequests) {
      ++requestsHeld;
      // Lowers the count however the coroutine is left: after the sleep, by an exception, or when
      // its frame is destroyed while suspended. A decrement written after the co_await would miss
      // the last two.
      struct Leave {
        ~Leave() { --requestsHeld; }
      } leave;
      co_await platform::sleep(std::chrono::hours(1));  // the prompt stays up
    }
    co_return isAuthorized();
  }
  /// While set, a request waits an hour of the shared clock before it answers.
  static inline std::atomic<bool> holdRequests{false};
  // Static, so it counts over all permissions in the process. The fixture resets neither this nor
  // holdRequests, so a test that holds requests has to clear the flag itself.
  static inline std::atomic<int> requestsHeld{0};  // requests now waiting

 private:
  std::string status_;
  mutable AsyncSubject<TrackingPermissionStatus> subject_{TrackingPermissionStatus::notDetermined};
};

class InitTrackingSender final : public TrackingEventSender {
 public:
  explicit InitTrackingSender(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  // Asks the provider for the identifier at the moment of sending. When there is none, the entry
  // reads "device_info none".
  void sendDeviceInfo(AdvertisingIdProvider provider) const override {
    recorder_->record("device_info " + provider().value_or("none"));
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

// Owns the permission and the sender as members and hands out references, which are valid only
// while the kit lives.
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

// Reports the access request as already done, so set-up has no network probe to wait for.
class InitNetworkChecker final : public NetworkAccessChecker {
 public:
  bool isNetworkAccessRequestDone() const override { return true; }
  platform::Task<void> checkNetworkAccess() override { co_return; }
};

class InitMetrics final : public metrics::MetricsKit {
 public:
  explicit InitMetrics(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  /// "metric <kind> <category> <subsystem> <id>".
  void sendMetric(const metrics::MetricType& type, std::string_view category, std::string_view subsystem) override {
    // A type without an id leaves the entry ending in a space, which an exact comparison has to
    // include.
    recorder_->record("metric " + std::string(toString(type)) + " " + std::string(category) + " " +
                      std::string(subsystem) + " " + (type.id() ? type.id()->uppercased() : std::string()));
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

// Has no cached configuration and fails each load, so tests run the facade in the state where no
// configuration can be had.
class InitSynchronizer final : public DynamicConfigurationSynchronizer {
 public:
  explicit InitSynchronizer(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  platform::Task<void> synchronizeIfNeeded() override {
    recorder_->record("first synchronisation");
    throw DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration);
    // Never reached, but it makes this function a coroutine. The error is then stored in the task
    // and thrown to whoever awaits it, not thrown out of the call.
    co_return;
  }
  platform::Task<DynamicConfiguration> loadConfiguration() override {
    // Without a co_return this is an ordinary function, so the error leaves the call itself,
    // before there is a task to await.
    throw DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration);
  }
  void requestSynchronization() override { recorder_->record("synchronisation requested"); }
  // The observer is dropped and never called. The token is just a non-null placeholder for the
  // caller to hold.
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver) override {
    recorder_->record("configuration observed");
    return std::make_shared<int>(0);
  }
  std::optional<DynamicConfiguration> cachedConfiguration() const override { return std::nullopt; }
  void clearCachedConfiguration() override {}

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

// The class registry creates this object without arguments, so the recorder cannot come through a
// constructor and is static instead. SetUp has to set it before any instance is used.
class InitAttribution final : public platform::RegisteredClass, public AttributionService {
 public:
  static inline std::shared_ptr<InitRecorder> recorder;
  void configure(const AttributionServiceConfiguration& configuration) override {
    // An unset wait is written as zero, so the entry does not tell it apart from a wait of zero
    // seconds.
    recorder->record(
        "attribution configure wait=" + std::to_string(configuration.waitForTrackingAuthorizationSeconds.value_or(0)) +
        " debug=" + std::to_string(configuration.isDebug) + " key=" + configuration.devKey);
  }
  void start() override { recorder->record("attribution start"); }
  std::string attributionUserId() const override { return "AF-1"; }
  void logAdRevenue(const AttributionServiceAdRevenueEvent&) override {}
  bool handleOpenURL(const std::string&, const nlohmann::json&) override { return false; }
  bool continueUserActivity(const platform::UserActivity&) override { return false; }
};

// Completes at once and writes no files, so nothing may be expected in the target directory.
class InitUnarchiver final : public platform::RegisteredClass, public Unarchiver {
 public:
  platform::Task<void> unzip(std::filesystem::path, std::filesystem::path) override { co_return; }
};

// Records messages from two functions only, chosen by the function name that comes with the
// message. Other log lines would make exact comparisons of the entries depend on unrelated
// logging.
class InitLogsHandler final : public OrvikLogsDelegate {
 public:
  explicit InitLogsHandler(std::shared_ptr<InitRecorder> recorder) : recorder_(std::move(recorder)) {}
  void logWith(int level, std::string_view message, std::exception_ptr, std::string_view function, std::string_view,
               std::uint64_t) override {
    if (function == "initialize" || function == "presentDynamicScreen") {
      recorder_->record("log " + std::to_string(level) + " " + std::string(message));
    }
  }

 private:
  std::shared_ptr<InitRecorder> recorder_;
};

class FacadeInitializationTests : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAttribution::recorder = recorder_;
    auto& registry = platform::ClassRegistry::shared();
    // Registers a factory, not an object: the double is created when the facade asks for the class
    // by name.
    registry.registerClass(kAttributionAdapterClassName, [] { return std::make_shared<InitAttribution>(); });
    registry.registerClass(kUnarchiverClassName, [] { return std::make_shared<InitUnarchiver>(); });
    // Tests start without an image loader. One that needs it registers its own, and this line also
    // removes what an earlier test left registered.
    registry.unregisterClass(kRemoteImageLoaderClassName);
  }
  void TearDown() override {
    // The guard covers tests that never initialized the facade. The join allows set-up up to ten
    // seconds to finish, since resetting the shared objects first would take them away from a
    // running task.
    if (OrvikApp::isInitialized()) OrvikApp::shared().setupTask().join(std::chrono::seconds(10));
    OrvikApp::resetSharedForTesting();
    OrvikCore::resetSharedForTesting();
    sdk::ABTestEngine::resetForTesting();
    DynamicView::resetForTesting();
    // The installed handler shares ownership of this test's recorder, so it is removed to keep
    // later log lines out of it.
    setLogsHandler(nullptr);
    auto& registry = platform::ClassRegistry::shared();
    registry.unregisterClass(kAttributionAdapterClassName);
    registry.unregisterClass(kUnarchiverClassName);
  }

  // Most factories record a line when they are called, so the entries show the order in which the
  // facade builds its kits. They capture the fixture, and the notification center is passed as a
  // raw pointer, so neither may be used after the fixture is gone.
  void initializeWithDoubles(std::string trackingStatus, std::optional<OrvikLaunchOptions> launchOptions = {}) {
    OrvikKitFactories factories;
    factories.userDefaults = store_;
    factories.notificationCenter = &center_;
    // Returns the fixture's own sender, not a new one, so a test can read the sent events from
    // events_ afterwards.
    factories.eventSender = [this](auto, auto configuration, auto) {
      recorder_->record("event sender " + configuration.baseUrl.string());
      return events_;
    };
    factories.backend = [this](const OrvikBackendSetup& setup) {
      recorder_->record("backend " + setup.accountURL + " " + setup.ledgerURL);
      return OrvikBackendKits{accountKit_, ledgerKit_};
    };
    // The one factory that builds an engine and not a double. The URL has to parse, as the result
    // is dereferenced at once.
    factories.abTestEngine = [this](auto installationId, auto appVersion, auto token, auto logger, std::string url) {
      recorder_->record("ab test " + url);
      return std::make_shared<ABTestEngine>(installationId, appVersion, token, logger, *platform::net::URL::parse(url));
    };
    factories.networkAccessChecker = [this](auto, auto, auto) {
      recorder_->record("network access checker");
      return std::make_shared<InitNetworkChecker>();
    };
    // The status is captured by copy, because the factory may run after this function has
    // returned.
    factories.trackingKit = [this, trackingStatus](auto, auto, bool isFirstLaunch, auto, auto, auto) {
      recorder_->record("tracking kit first=" + std::to_string(isFirstLaunch));
      return std::make_shared<InitTrackingKit>(trackingStatus, recorder_);
    };
    factories.metricsKit = [this](auto, auto, const metrics::MetricsConfig& config) {
      recorder_->record("metrics " + config.url.string());
      return std::make_shared<InitMetrics>(recorder_);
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

  // Members are built in this order and destroyed in reverse: the loop outlives the rest, the
  // directory exists before the defaults stored in it, and the recorder before the event sender
  // that takes it.
  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  std::shared_ptr<platform::UserDefaults> store_ = std::make_shared<platform::UserDefaults>("facade.tests",
                                                                                            dir_.path() / "defaults");
  platform::system::NotificationCenter center_;
  std::shared_ptr<InitRecorder> recorder_ = std::make_shared<InitRecorder>();
  std::shared_ptr<InitEventSender> events_ = std::make_shared<InitEventSender>(recorder_);
  // The account starts out anonymous as user-1, and the test can reach the same object that the
  // backend factory gives to the facade.
  std::shared_ptr<sdktest::ScriptedAccountKit> accountKit_ = std::make_shared<sdktest::ScriptedAccountKit>(
      sdktest::accountInfo("user-1", account::AuthenticationLevel::anonymous));
  std::shared_ptr<sdktest::ScriptedLedgerKit> ledgerKit_ = std::make_shared<sdktest::ScriptedLedgerKit>();
};

// Either completes inside startOn or keeps the handler in pending, which lets a test look at the
// time while the sequence is still running.
class LaunchRecordingSequence final : public LaunchSequence {
 public:
  explicit LaunchRecordingSequence(bool completes = true) : completes_(completes) {}
  void startOn(std::shared_ptr<platform::ui::ViewController> controller, std::function<void()> done) override {
    ++runs;
    // Notes only whether a controller was passed, and so does not extend its life.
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

// An image load is never answered, neither with an image nor with an error, while a preload
// finishes at once. A view that waits for a loaded image therefore stays in its waiting state.
class LaunchImageLoader final : public RemoteImageLoader {
 public:
  void setUserAgent(std::string) override {}
  std::string name() const override { return "launch"; }
  std::string version() const override { return "1"; }
  ImagePtr getCachedImageFor(const platform::net::URL&) const override { return nullptr; }
  void loadImageAt(const platform::net::URL&, std::function<void(ImagePtr, std::exception_ptr)>) override {}
  void preloadImagesAt(const std::vector<platform::net::URL>&, std::function<void()> done) override { done(); }
};

// Gives each scheme a text of its own, so the text found on screen tells which scheme the content
// was built with.
inline const char* launchSchemeText(OrvikLaunchScheme scheme) {
  switch (scheme) {
    case OrvikLaunchScheme::onboarding:
      return "content after onboarding";
    case OrvikLaunchScheme::launchSequence:
      return "content after launchSequence";
    case OrvikLaunchScheme::appContent:
      return "content after appContent";
  }
  // Reached only by a value outside the named schemes. The switch has no default, so a compiler
  // can warn when a scheme is added without a text.
  return "";
}

}  // namespace orvik::facadetest

#pragma once
// The publishing kits' runtime: one instance per process, built field by field by the facade's
// initialization and published as `OrvikApp::shared()`, alive until the process ends. It holds the
// kits and services that the facade and the server-driven screens reach, and it takes part in
// their protocols: user status, tracking request, network access and event sink of the screens,
// embedded-element provider of the renderer, observer and payload injector of the analytics kit,
// current-user observer of the account services. At start it runs the setup flow and sends
// "application_start".
//
// Threading: fields are written only during initialization (main run loop) and read from any
// thread afterwards. Observer tables are weak tables with their own locks. The setup flow, the
// tracking request and the retry run as tasks on the I/O pool, so listeners and observers are told
// from there (they hop to the main run loop themselves before touching views).
#include <OrvikPublishingSDK/BuildValidator.h>
#include <OrvikPublishingSDK/DynamicConfigurationProviderImpl.h>
#include <OrvikPublishingSDK/OrvikCurrentUser.h>
#include <OrvikPublishingSDK/OrvikEventPayload.h>
#include <OrvikPublishingSDK/OrvikStartupParameter.h>
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>

#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <DynamicScreen/DynamicScreenWireframe.h>
#include <DynamicView/EmbeddedUIElement.h>
#include <OrvikCore/OrvikCoreEnvironment.h>
#include <Primitives/RWLock.h>
#include <Primitives/WeakTable.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/CoroutineScope.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}
namespace orvik {

class AccountManager;
class AdsEventDelegate;
class AttributionService;
class DynamicConfigurationSynchronizer;
class DynamicLinkEventSender;
class DynamicScreenDependencyAdapter;
class EventPayloadInjectorForwarder;
class NetworkAccessChecker;
class OrvikErrorLogReporter;
class PSDKLogger;
class PromotionalPlacementArbitrationEngine;
class PushEventDelegate;
class SurveyRepository;
class TrackingKit;
class WalletManager;
class DynamicConfiguration;
namespace analytics {
class EventSender;
}
namespace metrics {
class MetricsKit;
}
namespace sdk {
class OrvikEmbeddedUIElementsProvider;
}

/// Told when a screen reports that notification permission was granted.
class OrvikUserPermissionsObserver {
 public:
  virtual ~OrvikUserPermissionsObserver() = default;
  virtual void onNotificationPermissionGranted() = 0;
};

/// The launch options' remote-notification entry, as the runtime reads it.
struct OrvikLaunchOptions {
  /// The launch came from a tap on a remote notification.
  bool remoteNotification = false;
};

class OrvikApp final : public analytics::AnalyticsKitObserver,
                       public analytics::AnalyticsKitPayloadInjector,
                       public OrvikCurrentUserObserver,
                       public EmbeddedUIElementsProvider,
                       public UserStatusProviderDelegate,
                       public AppTrackingRequestProvider,
                       public NetworkAccessProvider,
                       public DynamicScreenEventDelegate,
                       public std::enable_shared_from_this<OrvikApp> {
 public:
  static constexpr std::string_view kUninitializedMessage =
      "Trying to access uninitialized OrvikApp. OrvikApp should not be accessed before `Orvik.initialize`";
  static constexpr std::string_view kMissingAttributionIdMessage =
      "Appsflyer seem to be not initialized, eventSender required an Appflyer id to send event";

  /// Every field, in declaration order; the facade fills them all.
  struct Fields {
    std::shared_ptr<AttributionService> appsFlyerDelegate{};
    std::shared_ptr<analytics::EventSender> eventSender{};
    std::shared_ptr<AdsEventDelegate> adEventsForwarder{};
    std::shared_ptr<PushEventDelegate> pushEventsForwarder{};
    std::shared_ptr<DynamicLinkEventSender> dynamicLinkEventSender{};
    std::shared_ptr<WalletManager> walletManager{};
    std::shared_ptr<EventPayloadInjectorForwarder> eventPayloadInjectorForwarder{};
    std::shared_ptr<AccountManager> accountManager{};
    std::shared_ptr<DynamicConfigurationSynchronizer> dynamicConfigurationSynchronizer{};
    std::shared_ptr<const AppManifestProvider> appManifestProvider{};
    std::shared_ptr<SurveyRepository> surveyRepository{};
    std::shared_ptr<DynamicScreenDependencyAdapter> dynamicScreenDependencyAdapter{};
    std::shared_ptr<const OrvikStartupParameter> startupParameter{};
    std::shared_ptr<OrvikErrorLogReporter> logReporter{};
    std::string gcpId{};
    std::shared_ptr<BuildValidator> buildValidator{};
    std::shared_ptr<PSDKLogger> logger{};
    std::shared_ptr<metrics::MetricsKit> metricsKit{};
    std::shared_ptr<PromotionalPlacementArbitrationEngine> promotionalPlacementArbitrationEngine{};
    std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider{};
    std::string appleAppId{};
    std::shared_ptr<DynamicConfigurationProviderImpl> dynamicConfigurationProvider{};
    std::shared_ptr<TrackingKit> trackingKit{};
    OrvikCoreEnvironment environment = OrvikCoreEnvironment::prod;
    std::string installationId{};
    std::shared_ptr<NetworkAccessChecker> networkAccessChecker{};
    std::shared_ptr<platform::UserDefaults> userDefaults{};
    std::shared_ptr<DistantAssetProvider> distantAssetProvider{};
  };

  /// Makes the runtime with every field set; the observer tables start empty.
  static std::shared_ptr<OrvikApp> make(Fields fields);

  /// The runtime; stops the program with kUninitializedMessage before `Orvik::initialize`.
  static OrvikApp& shared();
  static std::shared_ptr<OrvikApp> sharedPointer();
  /// Whether the runtime is published.
  static bool isInitialized();
  /// Publishes the runtime (release ordering; readers acquire).
  static void setShared(std::shared_ptr<OrvikApp> app);
  /// Tests only: no other thread may be reading the runtime.
  static void resetSharedForTesting();

  const Fields& fields() const { return fields_; }
  const std::shared_ptr<analytics::EventSender>& eventSender() const { return fields_.eventSender; }
  const std::shared_ptr<TrackingKit>& trackingKit() const { return fields_.trackingKit; }
  const std::shared_ptr<metrics::MetricsKit>& metricsKit() const { return fields_.metricsKit; }
  const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return fields_.userDefaults; }
  const std::shared_ptr<DynamicConfigurationSynchronizer>& dynamicConfigurationSynchronizer() const {
    return fields_.dynamicConfigurationSynchronizer;
  }
  OrvikCoreEnvironment environment() const { return fields_.environment; }

  // Observer tables (weak).
  WeakTable<UserStatusesListener>& userStatusListeners() { return userStatusListeners_; }
  WeakTable<OrvikEventObserver>& eventObservers() { return eventObservers_; }
  WeakTable<OrvikUserPermissionsObserver>& permissionObservers() { return permissionObservers_; }
  TrackingAuthorizationRequester& attObservers() { return *trackingRequester_; }
  /// The tracking request over the tracking kit's permission; its observers are `attObservers`.
  const std::shared_ptr<TrackingAuthorizationRequester>& trackingRequester() const { return trackingRequester_; }
  DynamicConfigurationObservers& dynamicConfigurationObservers() { return *dynamicConfigurationObservers_; }

  /// The remote image loader of dynamic screens, or none.
  std::shared_ptr<DistantAssetProvider> distantAssetProvider() const { return distantAssetProvider_.read(); }
  void setDistantAssetProvider(std::shared_ptr<DistantAssetProvider> provider) {
    distantAssetProvider_.write(std::move(provider));
  }

  // Wiring, called by the facade's initialization in this order.
  void configureEventSender();
  void configureDynamicView();
  /// Starts the build validator and the setup task; returns at once.
  void startSetupFlow();
  /// "application_start", then the tracking kit's device information.
  void sendApplicationStartEvent(const std::optional<OrvikLaunchOptions>& launchOptions);
  /// The did-become-active observer: starts the attribution service again.
  void applicationDidBecomeActive();

  /// The tracking request: the tracking kit's prompt, then every ATT observer told its result.
  platform::Task<void> requestTrackingAuthorization();
  void notifyNotificationPermissionGranted();
  void notifyDynamicConfigurationObservers(const DynamicConfiguration& configuration);

  /// The task the setup flow runs (exposed so tests can await it).
  platform::TaskHandle<void> setupTask() const { return setupTask_; }

  /// Quit: cancels the runtime's own tasks (the setup flow, the first synchronisation, tracking
  /// requests, registration retries) and waits until they have ended, then stops the kits' own
  /// work: the configuration synchroniser's attempts and the analytics kit's sends and send timer.
  /// Events sent later are still stored. Main run loop; once.
  void shutdown();
  /// Runs `task` among the runtime's own tasks (on the I/O pool), so `shutdown` ends it too.
  void launch(platform::Task<void> task) { tasks_.launch(std::move(task)); }

  // AnalyticsKitObserver / AnalyticsKitPayloadInjector
  void eventWillBeSent(const analytics::Event& event) override;
  nlohmann::json supplementaryPayload() override;
  // OrvikCurrentUserObserver
  void onCurrentUserDidChange(const OrvikCurrentUser& user, const std::optional<OrvikCurrentUser>& previous) override;
  // EmbeddedUIElementsProvider
  EmbeddedUIElement viewForIdentifier(const std::string& identifier,
                                      std::shared_ptr<EmbeddedUIElementActionHandler> actionHandler) override;
  // UserStatusProviderDelegate
  bool isUserRegistrationInitialStatusChecked() const override { return userInfoRefreshProcessCompleted_.load(); }
  void retryUserRegistrationCheck() override;
  bool isUserRegistered() const override;
  bool isUserValidated() const override;
  void addUserStatusesListener(const std::shared_ptr<UserStatusesListener>& listener) override {
    userStatusListeners_.add(listener);
  }
  // AppTrackingRequestProvider
  void requestTracking() override;
  // NetworkAccessProvider
  bool isNetworkAccessRequestDone() const override;
  platform::Task<void> checkNetworkAccess() override;
  // DynamicScreenEventDelegate
  void sendEvent(std::string_view type, std::string_view value) override;

 private:
  explicit OrvikApp(Fields fields);
  static platform::Task<void> runSetupFlow(std::shared_ptr<OrvikApp> self);
  static platform::Task<void> runFirstSynchronisation(std::shared_ptr<OrvikApp> self);

  Fields fields_;
  RWLock<std::shared_ptr<DistantAssetProvider>> distantAssetProvider_{nullptr};
  std::atomic<bool> userInfoRefreshProcessCompleted_{false};
  WeakTable<UserStatusesListener> userStatusListeners_;
  WeakTable<OrvikEventObserver> eventObservers_;
  WeakTable<OrvikUserPermissionsObserver> permissionObservers_;
  std::shared_ptr<TrackingAuthorizationRequester> trackingRequester_;
  std::shared_ptr<DynamicConfigurationObservers> dynamicConfigurationObservers_;
  platform::TaskHandle<void> setupTask_;
  // Last: the runtime's own tasks, cancelled first when it goes.
  platform::CoroutineScope tasks_;
};

}  // namespace orvik

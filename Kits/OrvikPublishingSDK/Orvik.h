#pragma once
// The publishing facade: the app's one entry into the publishing kits. `initialize` builds every
// kit once at launch (on the main run loop) and publishes the runtime; the other entries forward
// to the runtime and stop the program when it is not published yet (see OrvikApp), except where
// noted.
#include <OrvikPublishingSDK/OrvikInitialization.h>

#include <Logger/OrvikEnvironment.h>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}
namespace platform::system {
struct LaunchOptions;
}

namespace orvik {

class AccountManager;
class OrvikErrorLogReporter;
class OrvikEventPayloadInjector;
class OrvikFacebookLoginDelegate;
class OrvikGoogleLoginDelegate;
class OrvikProfileDelegate;
class RemoteImageLoader;
class SurveyRepository;
class WalletManager;
class AdsEventDelegate;
class PushEventDelegate;
class DynamicLinkEventSender;
namespace sdk {
class ABTestEngine;
}

/// The tracking-consent status as the facade reports it.
enum class OrvikATTAuthorizationStatus : int { notDetermined = 0, authorized = 1, denied = 2 };
std::optional<OrvikATTAuthorizationStatus> orvikATTAuthorizationStatusFromRawValue(int raw);

class Orvik {
 public:
  Orvik() = delete;

  /// Builds every kit in its fixed order, publishes the runtime, starts its setup flow and sends
  /// "application_start". Main run loop; completes or stops the program.
  static void initialize(OrvikInitializeArguments arguments, OrvikKitFactories factories = {});
  /// The same entry as an application delegate holds its values: the application's own launch
  /// options (a launch from a remote notification counts as one), checked to run on the main run
  /// loop. This spelling takes every list as given.
  static void initializeWithLaunchOptions(const std::optional<platform::system::LaunchOptions>& launchOptions,
                                          std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider,
                                          std::vector<std::string> uiElementIDs, std::vector<std::string> capabilities,
                                          std::vector<PlacementRequest> placements,
                                          std::shared_ptr<OrvikLogsDelegate> logsHandler);
  /// The older spelling: absent element ids or capabilities are empty lists.
  static void initializeWithLaunchOptionsAllowingAbsentLists(
      const std::optional<platform::system::LaunchOptions>& launchOptions,
      std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider,
      std::optional<std::vector<std::string>> uiElementIDs, std::optional<std::vector<std::string>> capabilities,
      std::vector<PlacementRequest> placements, std::shared_ptr<OrvikLogsDelegate> logsHandler);
  /// The app's quit: the runtime's tasks and the kits' retries and sends stop, and are waited
  /// for, while the clock and the pools they use still exist (see OrvikApp::shutdown). Main run
  /// loop; nothing without a runtime.
  static void shutdown();

  // Events.
  /// "activity_report" with {"activity_report_kind", "activity_report_content"}; a report that
  /// cannot be encoded is dropped (logged without its content). Any thread.
  static void sendActivityReport(std::string_view kind, std::string_view content);
  /// An event whose value is `payload` as compact JSON; dropped when it cannot be written.
  static void sendEvent(std::string_view type, const nlohmann::json& payload);
  /// The advertising kit's events: the same as sendEvent.
  static void forwardAdvertisingEvent(std::string_view name, const nlohmann::json& parameters) {
    sendEvent(name, parameters);
  }
  static void addPayloadInjector(const std::shared_ptr<OrvikEventPayloadInjector>& injector);
  static void removePayloadInjector(const std::shared_ptr<OrvikEventPayloadInjector>& injector);
  static void addEventObserver(const std::shared_ptr<OrvikEventObserver>& observer);
  static void removeEventObserver(const std::shared_ptr<OrvikEventObserver>& observer);
  static std::shared_ptr<OrvikErrorLogReporter> errorLogReporter();

  // Tracking consent.
  static platform::Task<void> requestTrackingPermission();
  /// Runs the request in a task of the runtime and calls `completion` (when given) afterwards, off
  /// the main loop; a request still waiting at `shutdown` ends there without its completion.
  static void requestTrackingPermission(std::function<void()> completion);
  static bool isAttRequestTrackingAuthorizationDetermined();
  static bool isAttRequestTrackingAuthorizationGranted();
  static OrvikATTAuthorizationStatus attAuthorizationStatus();
  static void addAttObserver(const std::shared_ptr<OrvikAttObserver>& observer);
  static void removeAttObserver(const std::shared_ptr<OrvikAttObserver>& observer);
  static void addPermissionObserver(const std::shared_ptr<OrvikUserPermissionsObserver>& observer);
  static void removePermissionObserver(const std::shared_ptr<OrvikUserPermissionsObserver>& observer);

  // Customer support.
  /// Sends a user report ("event_kit#customer_support#user_report": a new id, the device model,
  /// the locale, the user's id and wallet) and returns its id, the one inside the event. Never
  /// throws but a cancellation; stops the program before initialization.
  static platform::Task<std::string> getUserReportId();
  /// The same in a task of the runtime; `completion` gets the id where that task ends (off the
  /// main loop). A report still running at `shutdown` ends there without its completion.
  static void getUserReportId(std::function<void(std::string)> completion);

  // Accessors.
  static std::shared_ptr<AccountManager> accountManager();
  static std::shared_ptr<AccountManager> accountProvider() { return accountManager(); }
  static std::shared_ptr<WalletManager> walletManager();
  static std::shared_ptr<SurveyRepository> surveyRepository();
  static std::shared_ptr<const OrvikStartupParameter> startupParameter();
  static sdk::ABTestEngine& abTestEngine();
  static std::shared_ptr<AdsEventDelegate> adEventsForwarder();
  static std::shared_ptr<PushEventDelegate> pushEventsForwarder();
  static std::shared_ptr<DynamicLinkEventSender> dynamicLinkEventSender();
  /// No runtime needed: the data bundle's environment.
  static OrvikEnvironment environment();
  /// No runtime needed; stops the program while the core identity is not started.
  static std::string installationId();
  static std::string sdkVersion();

  // The publishing data bundle's values, each under both of its names. No runtime needed; every
  // call reads the bundle again, so a value resolved by region follows the device's current region.
  // A missing value stops the program with its fixed message.
  static std::string orvikAppID();
  static std::string appId() { return orvikAppID(); }
  static std::string orvikRegionalizedAppToken();
  static std::string regionalizedAppToken() { return orvikRegionalizedAppToken(); }
  /// Always the token table's "Default" entry.
  static std::string orvikUniversalAppToken();
  static std::string universalAppToken() { return orvikUniversalAppToken(); }
  static std::string gcpID();
  static std::string gcpId() { return gcpID(); }
  static std::string appleAppID();
  static std::string appleAppId() { return appleAppID(); }
  /// The data bundle's "googleOAuthClientId", else the Google service file's "CLIENT_ID".
  static std::string googleOAuthClientID();
  static std::string googleOAuthClientId() { return googleOAuthClientID(); }
  /// True until an onboarding screen has displayed a page: the runtime's store does not hold true
  /// under "OrvikOnboardingShown". Stops the program before initialization.
  static bool shouldDisplayOnboarding();
  static bool shouldShowOnboarding() { return shouldDisplayOnboarding(); }
  /// No runtime needed: the publishing data bundle's package (stops the program when it is missing).
  static const platform::Bundle& dataBundle();

  /// Presents the build-validation report on the top-most controller, in development only (in
  /// production nothing happens); nothing without a controller on screen. Main run loop; stops
  /// the program before initialization.
  static void presentBuildValidationReport();

  // Delegates.
  /// No runtime needed: the renderer's token providers.
  static void setFacebookDelegate(std::shared_ptr<OrvikFacebookLoginDelegate> delegate);
  static void setGoogleDelegate(std::shared_ptr<OrvikGoogleLoginDelegate> delegate);
  static void setRemoteImageLoader(std::shared_ptr<RemoteImageLoader> loader);
  static void setOrvikProfileDelegate(std::shared_ptr<OrvikProfileDelegate> delegate);

  // Dynamic configuration.
  /// Throws the synchroniser's error.
  static platform::Task<std::shared_ptr<OrvikDynamicConfiguration>> dynamicConfiguration();
  /// Runs the query in a task of the runtime; a query still waiting at `shutdown` completes with
  /// the cancellation.
  static void dynamicConfiguration(
      std::function<void(std::shared_ptr<OrvikDynamicConfiguration>, std::exception_ptr)> completion);
  static void addDynamicConfigurationObserver(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer);
  static void removeDynamicConfigurationObserver(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer);

  // Placement overrides from the process environment, read afresh at every call; any thread.
  static constexpr const char* kOverridingPlacementKeyVariable = "ORVIK_DYNAMIC_SCREEN_OVERRIDING_PLACEMENT_KEY";
  static constexpr const char* kOverridingPlacementOrientationVariable =
      "ORVIK_DYNAMIC_SCREEN_OVERRIDING_PLACEMENT_ORIENTATION";
  /// The key variable's value, as it stands.
  static std::optional<std::string> overridingPlacementKey();
  /// 0 "portrait", 1 "landscape", 3 otherwise.
  static int overridingPlacementOrientation();
  static std::string overrideIfNeeded(const std::string& placementKey);
  static std::vector<PlacementRequest> overrideIfNeeded(std::vector<PlacementRequest> placements);
};

}  // namespace orvik

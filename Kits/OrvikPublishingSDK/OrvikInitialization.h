#pragma once
// What `Orvik::initialize` is given and what it builds the kits with: the app's arguments, the
// service hosts (settings: one production and one development host per service; the development
// hosts are the local services), the attribution developer key (a setting with the built-in
// default), and one seam of kit factories through which tests put doubles in place of the kits.
// An unset factory builds the real kit.
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/PlacementRequest.h>

#include <AnalyticsKit/AnalyticsKitConfiguration.h>
#include <OrvikCore/OrvikCoreEnvironment.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/LocalServices.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}
namespace platform::system {
class NotificationCenter;
}

namespace orvik {

class ABTestEngine;
class AccountKitFacade;
class LedgerKitFacade;
class NetworkAccessCheckerEventSender;
class OrvikLogsDelegate;
class PublishingDataBundle;
class TrackingKitEventDelegate;
struct DynamicConfigurationSynchronizerOptions;
namespace metrics {
class MetricsEventSender;
struct MetricsConfig;
}  // namespace metrics
namespace account {
class AccountKitEventDelegate;
}
namespace ledger {
class LedgerKitEventDelegate;
class LedgerKitCredentialsProvider;
}  // namespace ledger

/// The app's arguments, in the order the facade takes them.
struct OrvikInitializeArguments {
  std::optional<OrvikLaunchOptions> launchOptions{};
  std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider{};
  std::vector<std::string> uiElementIDs{};
  std::vector<std::string> capabilities{};
  std::vector<PlacementRequest> placements{};
  std::shared_ptr<OrvikLogsDelegate> logsHandler{};
};

/// One production and one development host per service; the development hosts are paths on the
/// local services (`platform::LocalServices`) as they stand when the hosts are made.
struct OrvikServiceHosts {
  std::string eventsProduction = "https://events.orvik.com";
  std::string eventsDevelopment = platform::LocalServices::url("/analytics");
  std::string metricsProduction = "https://metrics.orvik.com";
  std::string metricsDevelopment = platform::LocalServices::url("/metrics");
  std::string accountProduction = "https://account.orvik.com";
  std::string accountDevelopment = platform::LocalServices::url("/account");
  std::string ledgerProduction = "https://ledger.orvik.com";
  std::string ledgerDevelopment = platform::LocalServices::url("/ledger");
  /// "{project}" is replaced by the cloud project id.
  std::string abTestProductionPattern = "https://abtest-{project}.orvik.com";
  std::string abTestDevelopmentPattern = platform::LocalServices::url("/abtest");
  std::string dynamicScreenProduction = "https://dynamic-screen.orvik.com";
  std::string dynamicScreenDevelopment = platform::LocalServices::url("/dynamic-screen");
  /// The tracking kit's attribution-token and app-store attribution services.
  std::string attributionTokenProduction = "https://attribution.orvik.io/search-ads/token";
  std::string attributionTokenDevelopment = platform::LocalServices::url("/attribution/token");
  std::string appTransactionProduction = "https://attribution.orvik.io/store";
  std::string appTransactionDevelopment = platform::LocalServices::url("/store-attribution");
};

/// The service URLs for an environment and cloud project id. A project id that cannot be part of
/// a URL (anything but letters, digits, '-' and '_', or empty) stops the program: the facade
/// cannot be configured.
struct OrvikServiceURLs {
  std::string events;
  std::string metrics;
  std::string account;
  std::string ledger;
  std::string abTest;
  std::string dynamicScreen;
  std::string attributionToken;
  std::string appTransaction;

  static OrvikServiceURLs make(const OrvikServiceHosts& hosts, OrvikCoreEnvironment environment,
                               const std::string& cloudProjectId);
};

/// The attribution service's built-in developer key (22 characters), decoded afresh.
std::string defaultAttributionDevKey();

/// What the backend set-up gives the account and ledger factories.
struct OrvikBackendSetup {
  std::string appId{};
  std::string installationId{};
  std::string accountURL{};
  std::string ledgerURL{};
  bool isDevelopment = false;
  std::shared_ptr<PSDKLogger> logger{};
  std::shared_ptr<platform::UserDefaults> userDefaults{};
  std::shared_ptr<account::AccountKitEventDelegate> accountEventDelegate{};
  std::shared_ptr<ledger::LedgerKitEventDelegate> ledgerEventDelegate{};
};
struct OrvikBackendKits {
  std::shared_ptr<AccountKitFacade> accountKit{};
  std::shared_ptr<LedgerKitFacade> ledgerKit{};
};

/// The factory seam; every member may be left unset.
struct OrvikKitFactories {
  OrvikServiceHosts hosts{};
  std::string attributionDevKey = defaultAttributionDevKey();
  /// The standard store when null.
  std::shared_ptr<platform::UserDefaults> userDefaults{};
  /// The app package's data bundle when null; must outlive the process's use of the facade.
  const PublishingDataBundle* dataBundle = nullptr;
  /// The default centre when null.
  platform::system::NotificationCenter* notificationCenter = nullptr;

  std::function<std::shared_ptr<analytics::EventSender>(
      std::shared_ptr<platform::UserDefaults>, analytics::AnalyticsKitConfiguration, std::shared_ptr<PSDKLogger>)>
      eventSender{};
  std::function<OrvikBackendKits(const OrvikBackendSetup&)> backend{};
  std::function<std::shared_ptr<ABTestEngine>(std::string installationId, std::string appVersion,
                                              std::string regionalizedAppToken, std::shared_ptr<PSDKLogger> logger,
                                              std::string url)>
      abTestEngine{};
  std::function<std::shared_ptr<NetworkAccessChecker>(std::shared_ptr<platform::UserDefaults>,
                                                      std::shared_ptr<NetworkAccessCheckerEventSender>,
                                                      platform::WallTime launchDate)>
      networkAccessChecker{};
  std::function<std::shared_ptr<TrackingKit>(std::string installationId, std::string appId, bool isFirstLaunch,
                                             std::shared_ptr<TrackingKitEventDelegate>, std::shared_ptr<PSDKLogger>,
                                             std::shared_ptr<platform::UserDefaults>)>
      trackingKit{};
  std::function<std::shared_ptr<metrics::MetricsKit>(
      std::shared_ptr<PSDKLogger>, std::shared_ptr<metrics::MetricsEventSender>, const metrics::MetricsConfig&)>
      metricsKit{};
  std::function<std::shared_ptr<DynamicConfigurationSynchronizer>(const DynamicConfigurationSynchronizerOptions&)>
      synchronizer{};
};

}  // namespace orvik

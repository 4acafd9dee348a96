#pragma once
// What the community library asks the app for: the services' base URLs, the access token, the
// remote files of projects and posts (none). Also the two publishing-data flags the same source
// holds and several roles read: the deployment environment and the app token.
//
// The URL provider and the remote-file configurator answer synchronously on the library's
// workers and keep no state. The token provider returns at once and answers later from the main
// run loop, where the account manager is read; the main loop therefore never waits for the
// library while the library may be waiting for a token. The token goes only to the library:
// nothing here logs it.
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/DefaultsValue.h>

#include <v2/ios/MurraKitMurraAsyncTokenProvider.h>
#include <v2/ios/MurraKitMurraConfigNetwork.h>
#include <v2/ios/MurraKitRemoteFileConfigurator.h>

#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// The two flags read from the publishing data bundle's Info.plist.
struct PublishingDataFlags {
  /// "Environment" is a text beginning with "prod" in any case.
  bool isProductionEnvironment = false;
  /// "orvikAppToken" when it is a text (a table by region, as the kits keep it, is another type).
  std::string orvikAppToken;

  /// A missing dictionary or key, or a value of another type, gives the default.
  static PublishingDataFlags read(const std::optional<platform::DefaultsValue::Dictionary>& info);
};

/// The bundle "OrvikPublishingData.bundle" of the app package, read once per process; none when
/// it is missing or unreadable (one warning is logged then). Any thread.
const std::optional<platform::DefaultsValue::Dictionary>& publishingDataInfo();
/// The flags of `publishingDataInfo()`, computed once per process. Any thread.
bool isProductionEnvironment();
const std::string& orvikAppToken();

/// Where the community services live: deployment settings of the build.
struct CommunityServiceSettings {
  /// Appended to "https://<prod|dev>.<service word>".
  std::string domainSuffix = ".dotwell.velloro-api.com";
  std::string productionPerformanceTrackingBaseUrl = "https://prod.performance-tracking.dotwell.velloro-api.com";
  std::string developmentPerformanceTrackingBaseUrl = "https://dev.performance-tracking.dotwell.velloro-api.com";
  /// When set, the development environment uses these local services: social "<base>/social",
  /// creation "<base>", recommendation "<base>/recommendation", feedbacks "<base>/feedbacks",
  /// performance tracking "<base>/performance-tracking".
  std::optional<std::string> developmentServicesBaseUrl = platform::LocalServices::origin();
};

class PixelMurraUrlProvider final : public MurraKitMurraConfigNetworkUrlProvider {
 public:
  explicit PixelMurraUrlProvider(CommunityServiceSettings settings = {}) : settings_(std::move(settings)) {}

  std::string getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) override;
  std::string getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) override;
  std::string getRecommendationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) override;
  std::string getFeedbacksBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) override;
  /// Follows the environment like the others, where a fixed development host would send a
  /// production build's tracking outside the services it is configured for (and a run against
  /// the local services out to the development host).
  std::string getPerformanceTrackingBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) override;

  /// "https://prod.<word><suffix>" or "https://dev.<word><suffix>" (or the local service).
  std::string baseUrl(std::string_view serviceWord, const MurraKitMurraConfigAppEnvironment& environment) const;

 private:
  CommunityServiceSettings settings_;
};

/// Answers with the account manager's token as "Bearer", or its error unchanged; without an
/// installed account manager, with `AccountManagerUnavailable`.
class PixelMurraTokenProvider final : public MurraKitMurraAsyncTokenProvider {
 public:
  PixelMurraTokenProvider() = default;

  void getTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) override;
  void refreshTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) override;
};

/// The app declares no remote files for any project or post type.
class PixelMurraRemoteFileConfigurator final : public MurraKitRemoteFileConfigurator {
 public:
  ConfigMap getProjectConfigProjectType(const std::string& projectType) override;
  ConfigMap getPostConfigPostType(const std::string& postType) override;
};

}  // namespace dotwell

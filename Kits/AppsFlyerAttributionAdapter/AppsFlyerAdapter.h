#pragma once
// The attribution service the publishing kits create by name ("AppsFlyerAdapter") and use as an
// `orvik::AttributionService`, over the attribution provider's SDK (Platform/Vendors'
// `AppsFlyerLib`). It configures and starts the SDK, hands it opened URLs, user activities and ad
// revenue, and turns the SDK's install-conversion and deep-link results into five analytics events
// with a JSON payload text. It stays the SDK's deep-link delegate: a delegate the host sets later
// is kept by `DeepLinkDelegateProxy` and given every result after the adapter's event.
#include <AttributionServiceInterface/AttributionService.h>
#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/Clock.h>
#include <Platform/Vendors/AppsFlyerLib.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>

namespace orvik {

/// One of the adapter's analytics events. Pure value.
struct AppsFlyerAttributionEvent {
  enum class Kind {
    attributionSucceeded,
    attributionFailed,
    deepLinkResolutionFound,
    deepLinkResolutionNotFound,
    deepLinkResolutionFailed,
  };

  Kind kind = Kind::attributionFailed;
  /// attributionSucceeded: the provider's conversion record.
  nlohmann::json conversionInfo;
  /// attributionFailed and deepLinkResolutionFailed.
  std::string errorMessage;
  /// The deep-link cases: seconds since the adapter was configured.
  double elapsedTimeSinceLaunch = 0;
  /// deepLinkResolutionFound.
  AttributionServiceDeepLink deepLink;

  static AppsFlyerAttributionEvent attributionSucceeded(nlohmann::json conversionInfo);
  static AppsFlyerAttributionEvent attributionFailed(std::string errorMessage);
  static AppsFlyerAttributionEvent deepLinkResolutionFound(double elapsedTimeSinceLaunch,
                                                           AttributionServiceDeepLink deepLink);
  static AppsFlyerAttributionEvent deepLinkResolutionNotFound(double elapsedTimeSinceLaunch);
  static AppsFlyerAttributionEvent deepLinkResolutionFailed(double elapsedTimeSinceLaunch, std::string errorMessage);

  /// "event_kit#appsflyer#…".
  std::string name() const;
  /// The payload as compact JSON text; empty when it cannot be built.
  std::string payload() const;
};

/// Sends the adapter's events and keeps the once-per-store success marker.
class AppsFlyerAttributionObserver {
 public:
  static constexpr const char* succeededKey = "has_appsflyer_attribution_already_succeeded";

  AppsFlyerAttributionObserver(std::shared_ptr<platform::UserDefaults> userDefaults,
                               std::shared_ptr<AttributionEventSender> eventSender, platform::WallTime launchDate);

  const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return userDefaults_; }
  const std::shared_ptr<AttributionEventSender>& eventSender() const { return eventSender_; }
  platform::WallTime launchDate() const { return launchDate_; }

  /// Sends the success event unless this store has seen one; the marker is read and written under
  /// one lock, so two successes delivered at once still send one event.
  void attributionSucceeded(const nlohmann::json& conversionInfo);
  void send(const AppsFlyerAttributionEvent& event) const;
  /// Seconds from `launchDate` to now on the shared clock.
  double elapsedSinceLaunch() const;

 private:
  std::shared_ptr<platform::UserDefaults> userDefaults_;
  std::shared_ptr<AttributionEventSender> eventSender_;
  platform::WallTime launchDate_;
  std::mutex markerMutex_;
};

/// Holds the deep-link delegate the host set after the adapter took the SDK's place.
class DeepLinkDelegateProxy {
 public:
  static DeepLinkDelegateProxy& shared();

  std::shared_ptr<platform::vendors::AppsFlyerDeepLinkDelegate> originalDelegate() const;
  void setOriginalDelegate(std::weak_ptr<platform::vendors::AppsFlyerDeepLinkDelegate> delegate);

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<platform::vendors::AppsFlyerDeepLinkDelegate> originalDelegate_;
};

class AppsFlyerAdapter final : public platform::RegisteredClass,
                               public AttributionService,
                               public platform::vendors::AppsFlyerLibDelegate,
                               public platform::vendors::AppsFlyerDeepLinkDelegate,
                               public std::enable_shared_from_this<AppsFlyerAdapter> {
 public:
  static constexpr const char* kClassName = "AppsFlyerAdapter";

  /// Registers the class under kClassName with platform::ClassRegistry::shared().
  static void registerClass();

  /// Over the SDK's shared object.
  AppsFlyerAdapter();
  explicit AppsFlyerAdapter(platform::vendors::AppsFlyerLib& appsFlyer);

  /// Once. The adapter must be owned by a shared pointer (it hands itself to the SDK weakly).
  void configure(const AttributionServiceConfiguration& configuration) override;
  void start() override;
  std::string attributionUserId() const override;
  void logAdRevenue(const AttributionServiceAdRevenueEvent& event) override;
  /// Passes the URL on and answers false, so the caller goes on offering it to others.
  bool handleOpenURL(const std::string& url, const nlohmann::json& options) override;
  bool continueUserActivity(const platform::UserActivity& activity) override;

  void onConversionDataSuccess(const nlohmann::json& conversionInfo) override;
  void onConversionDataFail(const std::string& errorDescription) override;
  void didResolveDeepLink(const platform::vendors::AppsFlyerDeepLinkResult& result) override;

  std::shared_ptr<AppsFlyerAttributionObserver> appsflyerObserver() const;

 private:
  platform::vendors::AppsFlyerLib& appsFlyer_;
  mutable std::mutex mutex_;
  std::shared_ptr<AppsFlyerAttributionObserver> observer_;
};

}  // namespace orvik

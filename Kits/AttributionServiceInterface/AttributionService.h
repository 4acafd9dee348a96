#pragma once
// The attribution service as the publishing kits see it, and the records that pass between the
// kits and the attribution adapter. The kits create the adapter by class name ("AppsFlyerAdapter",
// see Platform/Core/ClassRegistry.h) and use it only through `AttributionService`.
#include <Platform/System/UserActivity.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace orvik {

/// One paid ad impression. Pure value.
struct AttributionServiceAdRevenueEvent {
  enum class MediationNetwork { appLovinMax };

  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::appLovinMax;
  std::string currencyIso4217Code;
  double revenue = 0;
  std::string adType;
  std::optional<std::string> placement;
  std::string adUnitId;

  friend bool operator==(const AttributionServiceAdRevenueEvent&, const AttributionServiceAdRevenueEvent&) = default;
};

/// A deep link the attribution provider resolved. Pure value.
struct AttributionServiceDeepLink {
  std::optional<std::string> deepLinkValue;
  /// Resolved after installation rather than by opening the app.
  bool isDeferred = false;
  std::optional<std::string> clickHttpReferrer;
  /// The provider's raw click record (a JSON object).
  nlohmann::json rawClickEvent = nlohmann::json::object();

  friend bool operator==(const AttributionServiceDeepLink&, const AttributionServiceDeepLink&) = default;
};

/// The attribution adapter's event output. Any thread.
class AttributionEventSender {
 public:
  virtual ~AttributionEventSender() = default;
  /// `payload` is a JSON text, or empty.
  virtual void sendEvent(std::string_view name, std::string_view payload) = 0;
};

/// What `AttributionService::configure` is given, in the order the service applies it.
struct AttributionServiceConfiguration {
  std::string devKey{};
  std::string appleAppId{};
  bool isDebug = false;
  std::optional<std::string> currentDeviceLanguage{};
  bool disableAdvertisingIdentifier = false;
  /// How long to wait for the tracking-permission answer before starting; unset: no wait.
  std::optional<double> waitForTrackingAuthorizationSeconds{};
  std::string customerUserId{};
  /// Where the adapter keeps what it must remember between launches.
  std::shared_ptr<platform::UserDefaults> userDefaults{};
  std::shared_ptr<AttributionEventSender> eventSender{};
};

/// Configured once, then started. Calls come from the main loop.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void configure(const AttributionServiceConfiguration& configuration) = 0;
  virtual void start() = 0;
  virtual std::string attributionUserId() const = 0;
  virtual void logAdRevenue(const AttributionServiceAdRevenueEvent& event) = 0;
  /// Whether the service handled the URL (the caller offers it to others when not).
  virtual bool handleOpenURL(const std::string& url, const nlohmann::json& options) = 0;
  virtual bool continueUserActivity(const platform::UserActivity& activity) = 0;
};

}  // namespace orvik

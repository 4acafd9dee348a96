#pragma once
// The consent-flow events of the advertising subsystem, and its ad revenue, into the SDK.
#include <AttributionServiceInterface/AttributionService.h>

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}
class PSDKLogger;

enum class AdEventType {
  popupDisplay,
  popupConsent,
  popupDidntConsent,
  popupAlreadyValidate,
  popupMediationSkip,
  gdprGoogleUMPInfoUpdateStart,
  gdprGoogleUMPInfoUpdateSuccess,
  gdprGoogleUMPInfoUpdateFailure,
  gdprGoogleUMPConsentFormLoadStart,
  gdprGoogleUMPConsentFormLoadSuccess,
  gdprGoogleUMPConsentFormLoadFailure,
  gdprGoogleUMPConsentFormShowStart,
  gdprGoogleUMPConsentFormShowSuccess,
  gdprGoogleUMPConsentFormShowFailure,
};

/// "gdpr_popup_display_v2", ...
std::string_view eventName(AdEventType type);

/// What the advertising subsystem calls. Any thread.
class AdvertisingEventDelegate {
 public:
  virtual ~AdvertisingEventDelegate() = default;
  virtual void sendAdsEvent(AdEventType type, const std::optional<nlohmann::json>& value) = 0;
  virtual void sendAdRevenueEvent(const AttributionServiceAdRevenueEvent& event) = 0;
};

/// Stateless apart from its references: any thread.
class AdsEventDelegate final : public AdvertisingEventDelegate {
 public:
  /// `attributionService` answers the runtime's attribution service when revenue arrives.
  AdsEventDelegate(std::shared_ptr<analytics::EventSender> eventSender, std::shared_ptr<PSDKLogger> logger,
                   std::function<std::shared_ptr<AttributionService>()> attributionService);

  /// A value must be an object or array: a plain text or number is refused (logged, not sent).
  void sendAdsEvent(AdEventType type, const std::optional<nlohmann::json>& value) override;
  /// Hands the event unchanged to the attribution service.
  void sendAdRevenueEvent(const AttributionServiceAdRevenueEvent& event) override;

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
  std::shared_ptr<PSDKLogger> logger_;
  std::function<std::shared_ptr<AttributionService>()> attributionService_;
};

}  // namespace orvik

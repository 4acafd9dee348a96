/*
 * Forwards advertising events to the SDK's event sender and ad revenue to the attribution service.
 * An event's type becomes a fixed name and its optional JSON value a text; if that conversion
 * throws, the event is logged and dropped, so the exception does not reach the advertising code.
 * Revenue takes a separate path and passes through neither the sender nor the logger.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/AdsEventDelegate.h>
#include <Logger/EventValueText.h>
#include <Logger/PSDKLogger.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orvik {

// Returns views of string literals, so they stay valid for the whole run. The switch has no
// default, which lets the compiler warn when an enumerator is added without a name.
std::string_view eventName(AdEventType type) {
  switch (type) {
    case AdEventType::popupDisplay:
      return "gdpr_popup_display_v2";
    case AdEventType::popupConsent:
      return "gdpr_popup_click_ok_v2";
    case AdEventType::popupDidntConsent:
      return "gdpr_popup_click_no_thanks_v2";
    case AdEventType::popupAlreadyValidate:
      return "gdpr_popup_skip_already_validate_v2";
    case AdEventType::popupMediationSkip:
      return "gdpr_popup_skip_by_mediation_v2";
    case AdEventType::gdprGoogleUMPInfoUpdateStart:
      return "gdpr_google_ump_info_updating";
    case AdEventType::gdprGoogleUMPInfoUpdateSuccess:
      return "gdpr_google_ump_info_updating_success";
    case AdEventType::gdprGoogleUMPInfoUpdateFailure:
      return "gdpr_google_ump_info_updating_failure";
    case AdEventType::gdprGoogleUMPConsentFormLoadStart:
      return "gdpr_google_ump_form_loading";
    case AdEventType::gdprGoogleUMPConsentFormLoadSuccess:
      return "gdpr_google_ump_form_loading_success";
    case AdEventType::gdprGoogleUMPConsentFormLoadFailure:
      return "gdpr_google_ump_form_loading_failure";
    case AdEventType::gdprGoogleUMPConsentFormShowStart:
      return "gdpr_google_ump_consent_showing";
    case AdEventType::gdprGoogleUMPConsentFormShowSuccess:
      return "gdpr_google_ump_consent_showing_success";
    case AdEventType::gdprGoogleUMPConsentFormShowFailure:
      // Leaves the switch for the return below, which thus also serves any value outside the enum.
      break;
  }
  return "gdpr_google_ump_consent_showing_failure";
}

AdsEventDelegate::AdsEventDelegate(std::shared_ptr<analytics::EventSender> eventSender,
                                   std::shared_ptr<PSDKLogger> logger,
                                   std::function<std::shared_ptr<AttributionService>()> attributionService)
    : eventSender_(std::move(eventSender)),
      logger_(std::move(logger)),
      attributionService_(std::move(attributionService)) {}

void AdsEventDelegate::sendAdsEvent(AdEventType type, const std::optional<nlohmann::json>& value) {
  const std::string_view name = eventName(type);
  // Declared outside the try block so that only the conversion is guarded; an exception from
  // sendEvent is not caught here.
  std::string text;
  try {
    text = eventValueText(value, false);
  } catch (...) {
    // Names the event and attaches the exception, but leaves the value itself out of the message.
    logger_->log(logger::LogLevel::error, "Could not serialize Data for advertising event " + std::string(name),
                 std::current_exception(), PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory,
                 "sendAdsEvent(_:value:)", __FILE__, __LINE__);
    return;
  }
  eventSender_->sendEvent(name, text);
}

void AdsEventDelegate::sendAdRevenueEvent(const AttributionServiceAdRevenueEvent& event) {
  // Calling an empty std::function would throw, so a delegate built without a provider ignores
  // revenue.
  if (!attributionService_) return;
  // The service is looked up for each event, so it may appear after this object is built. The
  // local pointer keeps it alive during the call; while there is none, the revenue is dropped
  // silently.
  if (auto service = attributionService_()) service->logAdRevenue(event);
}

}  // namespace orvik

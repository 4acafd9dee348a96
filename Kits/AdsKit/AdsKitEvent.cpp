/*
 * Builds analytics events and turns each into the name and JSON parameters it is reported under.
 * The factories fill the fields their kind reads and leave the rest at the defaults; the mediation
 * and impression kinds have no factory here, so their fields are set on the event directly. name()
 * and parameters() both switch on the kind, so a new kind needs a case in each: without one the
 * name is empty and the parameters an empty object.
 */
#include <AdsKit/AdsKitEvent.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace orvik {

AdsKitEvent AdsKitEvent::skip(AdsKitAdType type, std::string placement, std::string reason) {
  AdsKitEvent e;
  e.kind = Kind::skip;
  e.adType = type;
  e.placement = std::move(placement);
  e.reason = std::move(reason);
  return e;
}

AdsKitEvent AdsKitEvent::askedTooEarly(AdsKitAdType type, std::string reason) {
  AdsKitEvent e;
  e.kind = Kind::adDisplayAskedTooEarly;
  e.adType = type;
  e.reason = std::move(reason);
  return e;
}

AdsKitEvent AdsKitEvent::timeout(AdsKitAdType type, std::string placement, double duration) {
  AdsKitEvent e;
  e.kind = Kind::timeout;
  e.adType = type;
  e.placement = std::move(placement);
  e.timeoutDuration = duration;
  return e;
}

std::string AdsKitEvent::name() const {
  switch (kind) {
    case Kind::skip:
      // Every format other than app open shares the interstitial name, so a skipped banner would
      // also report "adsdk_interstitial_skipped_v2".
      return adType == AdsKitAdType::appOpen ? "adsdk_app_open_skipped_v2" : "adsdk_interstitial_skipped_v2";
    case Kind::adDisplayAskedTooEarly:
      return "ad_display_asked_too_early_v2";
    case Kind::timeout:
      // Here the fallback for formats other than app open is the rewarded video name, not the
      // interstitial one.
      return adType == AdsKitAdType::appOpen ? "adsdk_app_open_load_timeout_v2"
                                             : "adsdk_rewarded_video_display_timeout_v2";
    case Kind::mediationRequest:
      return "admediation_requested_v2";
    case Kind::mediationTryToDisplay:
      return "admediation_try_to_display_v2";
    case Kind::adImpression:
      return "adilrd_impression_data_v2";
  }
  return "";
}

nlohmann::json AdsKitEvent::parameters() const {
  nlohmann::json p = nlohmann::json::object();
  switch (kind) {
    case Kind::skip:
      p["orvik_placement"] = placement;
      p["reason"] = reason;
      break;
    case Kind::adDisplayAskedTooEarly:
      p["type"] = analyticsLabel(adType);
      p["reason"] = reason;
      break;
    case Kind::timeout: {
      p["orvik_placement"] = placement;
      // Truncated toward zero; a non-finite duration (never passed by the core) reads as 0.
      const double whole = std::isfinite(timeoutDuration) ? std::trunc(timeoutDuration) : 0.0;
      // The cast makes the JSON value an integer: 12.9 seconds is sent as 12, not 12.0.
      p["timeout_duration"] = static_cast<long long>(whole);
      break;
    }
    case Kind::mediationRequest:
    case Kind::mediationTryToDisplay:
      p["type"] = analyticsLabel(adType);
      p["med_id"] = mediationId;
      p["med_placement"] = mediationPlacement;
      p["orvik_placement"] = placement;
      break;
    case Kind::adImpression:
      p["type"] = analyticsLabel(adType);
      p["med_id"] = mediationId;
      // For any other mediation id, value and valuePrecision are left out of the parameters.
      if (mediationId == "max")
        p["max_content"] = {
            {"type", analyticsLabel(adType)}, {"revenue", value}, {"revenue_precision", valuePrecision}};
      break;
  }
  return p;
}

}  // namespace orvik

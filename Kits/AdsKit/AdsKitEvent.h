#pragma once
// Every analytics event the scheduling core or its telemetry raises, with its name and
// parameters.
#include <AdsKit/AdsKitTypes.h>

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace orvik {

struct AdsKitEvent {
  enum class Kind { skip, adDisplayAskedTooEarly, timeout, mediationRequest, mediationTryToDisplay, adImpression };
  Kind kind = Kind::skip;
  AdsKitAdType adType = AdsKitAdType::interstitial;
  std::string placement{};
  std::string reason{};
  double timeoutDuration = 0;
  std::string mediationId{};
  std::string mediationPlacement{};
  double value = 0;
  std::string valuePrecision{};

  static AdsKitEvent skip(AdsKitAdType type, std::string placement, std::string reason);
  static AdsKitEvent askedTooEarly(AdsKitAdType type, std::string reason);
  static AdsKitEvent timeout(AdsKitAdType type, std::string placement, double duration);

  /// "adsdk_interstitial_skipped_v2", "ad_display_asked_too_early_v2", …
  std::string name() const;
  nlohmann::json parameters() const;
};

}  // namespace orvik

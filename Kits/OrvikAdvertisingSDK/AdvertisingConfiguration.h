#pragma once
// "AdsConfig.json": the cooldowns, the rewarded-video timeout, the retry count and the placement
// maps (placement name to ad unit id) per format. Every key is optional; null takes the default;
// a key of the wrong type fails the whole file.
#include <map>
#include <string>
#include <string_view>

namespace orvik {

struct AdvertisingConfiguration {
  using PlacementMap = std::map<std::string, std::string>;

  double minDelayBetweenInterstitials = 30.0;
  int minDaysBeforeAppOpen = 7;
  double rewardedVideoTimeout = 4.0;
  int maxRetry = 15;
  PlacementMap interstitialsIDs;
  PlacementMap appOpenIDs;
  PlacementMap rewardedVideoIDs;
  PlacementMap iPhoneBannerIDs;
  PlacementMap iPadBannerIDs;
  PlacementMap nativeAdIDs;

  bool operator==(const AdvertisingConfiguration&) const = default;

  /// The file is refused above this size.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  /// Decodes the file's text; throws std::runtime_error with the decoder's description.
  static AdvertisingConfiguration decode(std::string_view text);
};

}  // namespace orvik

#pragma once
// What the adapter and its handlers share: the configuration (placement name → ad unit id per
// format, the rewarded-video timeout and the retry count), the one holder of the lifecycle
// observer, the custom data attached to shown ads, the payloads that describe a loaded ad or a
// failed load, and the revenue record of a paid impression.
//
// Main run loop.
#include <AdsMediationInterface/AdLifecycleObserver.h>
#include <AdsMediationInterface/AdsMediationValues.h>

#include <Platform/Vendors/MediationSdk.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

struct AppLovinConfiguration {
  using PlacementMap = std::map<std::string, std::string>;

  /// Seconds; the limit of a rewarded-video load that is given none.
  double rewardedVideoTimeout = 4;
  /// Retries after a failed load, per load request.
  int maxRetry = 15;
  PlacementMap interstitialsIDs{};
  PlacementMap appOpenIDs{};
  PlacementMap rewardedVideoIDs{};
  PlacementMap iPhoneBannerIDs{};
  PlacementMap iPadBannerIDs{};
  PlacementMap nativeAdIDs{};

  bool operator==(const AppLovinConfiguration&) const = default;
};

/// The one holder through which every handler and banner reports; replacing `observer` redirects
/// every later event at once.
struct AppLovinLifecycleObserver {
  std::shared_ptr<AdLifecycleObserver> observer{};
};

struct AppLovinCustomData {
  std::string origin{};
};

class AppLovinCustomDataSerializer {
 public:
  virtual ~AppLovinCustomDataSerializer() = default;
  /// The text attached to an ad shown or loaded for `origin`; none when encoding fails.
  virtual std::optional<std::string> customData(const std::string& origin) const = 0;
  /// None without an origin.
  std::optional<std::string> customDataFor(const std::optional<std::string>& origin) const {
    return origin ? customData(*origin) : std::nullopt;
  }
};

/// Base64 (standard alphabet, padded) of the compact JSON `{"origin": <origin>}`.
class AppLovinCustomDataSerializerImpl final : public AppLovinCustomDataSerializer {
 public:
  std::optional<std::string> customData(const std::string& origin) const override;
};

/// A loaded ad as the lifecycle observer sees it: "network_name", "latency" (ms),
/// "network_responses", "value" {"revenue", "revenue_precision"}.
class AppLovinAdPayload final : public AdPayload {
 public:
  explicit AppLovinAdPayload(platform::vendors::mediation::AdRef ad) : ad(std::move(ad)) {}
  nlohmann::json payload() const override;
  platform::vendors::mediation::AdRef ad;
};

/// A failed load: "code", "message".
class AppLovinErrorPayload final : public AdErrorPayload {
 public:
  explicit AppLovinErrorPayload(platform::vendors::mediation::AdError error) : error(std::move(error)) {}
  nlohmann::json payload() const override;
  platform::vendors::mediation::AdError error;
};

/// The revenue record of a paid impression of `ad`, reported for `adType`.
AdRevenueInfo makeAppLovinRevenueInfo(const platform::vendors::mediation::Ad& ad, AdType adType);

/// The wait before retry `attempt` (1-based): 2^min(attempt, 6) seconds.
std::chrono::seconds appLovinRetryDelay(int attempt);

}  // namespace orvik

namespace orvik {
/// The observer in the holder, or null before the adapter is initialised.
inline AdLifecycleObserver* appLovinObserver(const std::shared_ptr<AppLovinLifecycleObserver>& holder) {
  return holder ? holder->observer.get() : nullptr;
}
/// Runs `job` later on the main run loop, if `owner` still lives then: the state changes and
/// completions that follow an SDK callback.
template <typename T, typename Job>
void appLovinLater(const std::shared_ptr<T>& owner, Job job);
}  // namespace orvik

#include <Platform/Core/RunLoop.h>

template <typename T, typename Job>
void orvik::appLovinLater(const std::shared_ptr<T>& owner, Job job) {
  platform::RunLoop::main().post([weak = std::weak_ptr<T>(owner), job = std::move(job)]() mutable {
    if (auto self = weak.lock()) job(*self);
  });
}

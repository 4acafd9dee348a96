/*
 * Puts a handler that takes placement names in front of independent interstitial objects, each of
 * which also implements the SDK's full-screen ad callbacks. A load or show arrives at the handler
 * with a name, and the object for that placement holds the caller's callbacks, the retry count and
 * the retry timer. The lifecycle observer holder and the custom data serializer are shared
 * pointers, so one instance of each can serve every placement.
 */
#pragma once
// Interstitials: one `AdvertisingInterstitial` per placement, each with its own SDK ad object,
// loading (with back-off retries) and showing on its own, so several placements can be loaded
// at once. A second load of a loading placement is refused, not joined.
//
// Main run loop; the SDK's callbacks arrive there.
#include <AppLovinMediationAdapter/AppLovinConfiguration.h>
#include <AppLovinMediationAdapter/PendingLoads.h>

#include <Platform/Vendors/MediationAds.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

// Instances must be owned by a `shared_ptr`: work posted through `appLovinLater` keeps only a weak
// reference to its owner, and `shared_from_this` throws on an object without a shared owner.
class AdvertisingInterstitial final : public platform::vendors::mediation::FullScreenAdDelegate,
                                      public std::enable_shared_from_this<AdvertisingInterstitial> {
 public:
  static std::shared_ptr<AdvertisingInterstitial> make(
      std::string placementName, const std::string& adUnitId, int maxRetryAttempts,
      std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
      std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);

  const std::string& placementName() const { return placementName_; }
  const std::shared_ptr<platform::vendors::mediation::InterstitialAd>& interstitial() const { return interstitial_; }
  // Asks the SDK ad object each time instead of keeping a flag here, so `interstitial_` must not
  // be null.
  bool isReady() const { return interstitial_->isReady(); }
  void load(MediationCompletion completion);
  void show(const std::optional<std::string>& origin, MediationPresentation onPresentation,
            std::function<void()> onDismiss);

  void didLoadAd(const platform::vendors::mediation::AdRef& ad) override;
  void didFailToLoadAd(const std::string& adUnitId, const platform::vendors::mediation::AdError& error) override;
  void didDisplayAd(const platform::vendors::mediation::AdRef& ad) override;
  void didHideAd(const platform::vendors::mediation::AdRef& ad) override;
  void didFailToDisplayAd(const platform::vendors::mediation::AdRef& ad,
                          const platform::vendors::mediation::AdError& error) override;
  void didPayRevenue(const platform::vendors::mediation::AdRef& ad) override;

  // Public so that `std::make_shared` can reach it. Use `make` instead, because a directly
  // constructed object has no shared owner, and none exists yet while the constructor runs.
  AdvertisingInterstitial(std::string placementName,
                          std::shared_ptr<platform::vendors::mediation::InterstitialAd> interstitial,
                          int maxRetryAttempts, std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                          std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);

 private:
  void startSdkLoad();

  std::string placementName_;
  std::shared_ptr<platform::vendors::mediation::InterstitialAd> interstitial_;
  int maxRetryAttempts_;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
  // There is one slot for each callback, not a list as in `PendingLoads`, so an object can
  // remember just one waiting load and one presentation.
  MediationCompletion currentLoadingCompletion_;
  MediationPresentation currentPresentationCompletion_;
  std::function<void()> currentDismissCompletion_;
  int retryAttempts_ = 0;
  // Empty means that no code is stored, which keeps that state distinct from an error code of 0.
  std::optional<std::int64_t> lastLoadingErrorCode_;
  // Its destructor cancels the wait, so releasing the interstitial also drops a retry that has not
  // yet run.
  AppLovinRetryTimer retryTimer_;
};

class AdvertisingInterstitialHandler {
 public:
  AdvertisingInterstitialHandler(AppLovinConfiguration configuration,
                                 std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                                 std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);

  /// The name of the latest load call, configured or not.
  const std::optional<std::string>& lastLoadedPlacementName() const { return lastLoadedPlacementName_; }
  void load(const std::string& placementName, MediationCompletion completion);
  bool isReady(const std::string& placementName) const;
  void show(const std::optional<std::string>& placementName, const std::optional<std::string>& origin,
            MediationPresentation onPresentation, std::function<void()> onDismiss);

 private:
  std::shared_ptr<AdvertisingInterstitial> find(const std::string& placementName) const;

  std::optional<std::string> lastLoadedPlacementName_;
  // A copy, so later changes to the caller's configuration do not reach this handler.
  AppLovinConfiguration configuration_;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
  std::vector<std::shared_ptr<AdvertisingInterstitial>> interstitials_;
};

}  // namespace orvik

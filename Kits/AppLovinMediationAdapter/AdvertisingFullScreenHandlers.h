#pragma once
// Rewarded videos and app-open ads: one current SDK ad each. While a load runs, further loads of
// the same placement join it as pending loads, each with its own time limit; a load of another
// placement is refused. Failed loads are retried with back-off up to the configuration's
// `maxRetry`. The two differ only in their rules (`AdvertisingSingleAdRules`): the map, the order
// of the load checks, the default time limit, the error cases and how the SDK object is made.
//
// Main run loop; the SDK's callbacks arrive there.
#include <AppLovinMediationAdapter/AppLovinConfiguration.h>
#include <AppLovinMediationAdapter/PendingLoads.h>

#include <Platform/Vendors/MediationAds.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

struct AdvertisingSingleAdRules {
  AdType adType = AdType::reward;
  AdsMediationError::Code placementNotFound{};
  AdsMediationError::Code alreadyPresenting{};
  AdsMediationError::Code alreadyLoading{};
  AdsMediationError::Code timedOut{};
  AdsMediationError::Code notLoaded{};
  AdsMediationError::Code stillLoading{};
  /// Rewarded: the placement is checked before anything else; app-open: after the other two.
  bool placementCheckedFirst = true;
  /// Rewarded: a load without a limit gets the configuration's; app-open: it waits for good.
  bool defaultTimeoutFromConfiguration = true;
  /// App-open: a display failure is handled later on the main run loop, not at once.
  bool displayFailureLater = false;
};

class AdvertisingSingleAdHandler : public platform::vendors::mediation::FullScreenAdDelegate,
                                   public std::enable_shared_from_this<AdvertisingSingleAdHandler> {
 public:
  AdvertisingSingleAdHandler(AdvertisingSingleAdRules rules, AppLovinConfiguration configuration,
                             std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                             std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);

  void load(const std::string& placementName, std::optional<double> timeout, MediationCompletion completion);
  /// The placement of the latest load started at the SDK; never cleared.
  const std::optional<std::string>& placementName() const { return placementName_; }
  bool hasReadyAd() const { return ad_ && ad_->isReady(); }
  bool isLoading() const { return isLoading_; }
  std::size_t pendingLoadCount() const { return pendingLoads_->size(); }

  void didLoadAd(const platform::vendors::mediation::AdRef& ad) override;
  void didFailToLoadAd(const std::string& adUnitId, const platform::vendors::mediation::AdError& error) override;
  void didDisplayAd(const platform::vendors::mediation::AdRef& ad) override;
  void didHideAd(const platform::vendors::mediation::AdRef& ad) override;
  void didFailToDisplayAd(const platform::vendors::mediation::AdRef& ad,
                          const platform::vendors::mediation::AdError& error) override;
  void didPayRevenue(const platform::vendors::mediation::AdRef& ad) override;
  void didRewardUser(const platform::vendors::mediation::AdRef& ad) override;

 protected:
  /// The SDK object that loads `adUnitId`.
  virtual std::shared_ptr<platform::vendors::mediation::FullScreenAd> sdkAd(const std::string& adUnitId) = 0;
  const AppLovinConfiguration::PlacementMap& placementMap() const;
  void showAd(const std::optional<std::string>& origin, MediationPresentation onPresentation,
              std::function<void(bool rewarded)> onDismiss);

 private:
  void startSdkLoad();
  void failPresentation(const platform::vendors::mediation::AdError& error);

  AdvertisingSingleAdRules rules_;
  AppLovinConfiguration configuration_;
  std::shared_ptr<platform::vendors::mediation::FullScreenAd> ad_;
  bool rewardGranted_ = false;
  std::shared_ptr<PendingLoads> pendingLoads_ = std::make_shared<PendingLoads>();
  MediationPresentation currentPresentationCompletion_;
  std::function<void(bool)> currentDismissCompletion_;
  std::optional<std::string> placementName_;
  int retryAttempts_ = 0;
  bool isLoading_ = false;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
  AppLovinRetryTimer retryTimer_;
};

class AdvertisingRewardedAdHandler final : public AdvertisingSingleAdHandler {
 public:
  AdvertisingRewardedAdHandler(AppLovinConfiguration configuration,
                               std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                               std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);
  /// Shows the placement of the latest started load; `onDismiss` hears whether the reward was earned.
  void show(const std::optional<std::string>& origin, MediationPresentation onPresentation,
            std::function<void(bool)> onDismiss) {
    showAd(origin, std::move(onPresentation), std::move(onDismiss));
  }

 protected:
  std::shared_ptr<platform::vendors::mediation::FullScreenAd> sdkAd(const std::string& adUnitId) override;
};

class AdvertisingAppOpenHandler final : public AdvertisingSingleAdHandler {
 public:
  AdvertisingAppOpenHandler(AppLovinConfiguration configuration,
                            std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                            std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);
  void show(const std::optional<std::string>& origin, MediationPresentation onPresentation,
            std::function<void()> onDismiss);

 protected:
  std::shared_ptr<platform::vendors::mediation::FullScreenAd> sdkAd(const std::string& adUnitId) override;
};

}  // namespace orvik

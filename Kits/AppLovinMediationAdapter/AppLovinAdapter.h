#pragma once
// The one mediation adapter: every `AdsMediation` operation reaches the mediation SDK through one
// handler per format. The adapter itself starts the SDK (with the SDK key, a build setting that is
// never logged), passes consent, lists configured placements and lays banner views out in their
// container.
//
// Main run loop.
#include <AdsMediationInterface/AdsMediation.h>
#include <AppLovinMediationAdapter/AdvertisingBannerHandler.h>
#include <AppLovinMediationAdapter/AdvertisingFullScreenHandlers.h>
#include <AppLovinMediationAdapter/AdvertisingInterstitialHandler.h>
#include <AppLovinMediationAdapter/AppLovinConfiguration.h>

#include <memory>
#include <string>

namespace orvik {

class AppLovinAdapter final : public AdsMediation {
 public:
  /// `sdkKey`: the build's key unless a test gives one.
  explicit AppLovinAdapter(AppLovinConfiguration configuration, std::optional<std::string> sdkKey = std::nullopt);

  std::string mediationId() const override { return mediationId_; }
  bool isInitialized() const override;
  std::optional<std::string> loadedAppOpenPlacementName() const override { return appOpenHandler_->placementName(); }
  bool isAppOpenReady() const override { return appOpenHandler_->hasReadyAd(); }
  std::optional<std::string> lastLoadedInterstitialPlacementName() const override {
    return interstitialHandler_->lastLoadedPlacementName();
  }
  std::vector<std::string> placementNames(AdType type) const override;

  void loadInterstitial(const std::string& name, MediationCompletion completion) override;
  bool isInterstitialReady(const std::string& name) const override { return interstitialHandler_->isReady(name); }
  void showInterstitial(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                        MediationPresentation onPresentation, std::function<void()> onDismiss) override;
  void loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                         MediationCompletion completion) override;
  void showRewardedVideo(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                         std::function<void(bool rewarded)> onDismiss) override;
  void loadAppOpen(const std::string& name, std::optional<double> timeout, MediationCompletion completion) override;
  void showAppOpen(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                   std::function<void()> onDismiss) override;
  void showBanner(const std::string& name, const std::optional<std::string>& origin,
                  std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                  MediationCompletion completion) override;
  void setBannerVisibility(const std::string& name, bool displayed) override {
    bannerHandler_->setBannerVisibility(name, displayed);
  }
  void initialize(const std::string& userId, std::shared_ptr<AdLifecycleObserver> lifecycleObserver,
                  std::function<void()> completion) override;
  void setConsent(UserConsent gdpr, UserConsent att) override;

  /// A native ad filling `view`; the returned loader owns the load, and its release destroys the
  /// ad. Throws `AdsMediationException` (`nativePlacementNotFound`) and starts nothing for an
  /// unconfigured placement. `googleNativeAdViewTag` is not used.
  std::shared_ptr<AdvertisingNativeAdLoader> nativeAdLoader(
      std::shared_ptr<platform::vendors::mediation::NativeAdView> view, int googleNativeAdViewTag,
      const std::string& placementName, const std::optional<std::string>& origin, NativeAdCompletion completion);

  const AppLovinConfiguration& configuration() const { return configuration_; }
  AdvertisingBannerHandler& bannerHandler() { return *bannerHandler_; }

 private:
  std::string mediationId_;
  std::shared_ptr<AdvertisingInterstitialHandler> interstitialHandler_;
  std::shared_ptr<AdvertisingRewardedAdHandler> rewardedAdHandler_;
  std::shared_ptr<AdvertisingAppOpenHandler> appOpenHandler_;
  std::shared_ptr<DefaultAdvertisingBannerHandler> bannerHandler_;
  std::shared_ptr<AdvertisingNativeAdHandler> nativeAdHandler_;
  std::shared_ptr<AppLovinCustomDataSerializerImpl> customDataSerializer_;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  AppLovinConfiguration configuration_;
  std::string sdkKey_;
};

}  // namespace orvik

#pragma once
// Banners: one `AdvertisingBanner` per ad unit, kept for good. The SDK refreshes a banner on its
// own; hiding one stops its refresh and hides its view, showing it again undoes both. The handler
// keeps a height constraint per ad unit that follows the height of each ad the SDK loads.
//
// Native ads: one `AdvertisingNativeAdLoader` per request; it fills the caller's view, retries
// failed loads with back-off and destroys its ad when asked or when it is released.
//
// Main run loop; the SDK's callbacks arrive there.
#include <AppLovinMediationAdapter/AppLovinConfiguration.h>
#include <AppLovinMediationAdapter/PendingLoads.h>

#include <Platform/Vendors/MediationAds.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Constraint;
}

namespace orvik {

class AdvertisingBanner;

class AdvertisingBannerDelegate {
 public:
  virtual ~AdvertisingBannerDelegate() = default;
  virtual void bannerSizeChanged(AdvertisingBanner& banner, platform::vendors::mediation::AdSize size) = 0;
};

class AdvertisingBanner final : public platform::vendors::mediation::BannerAdViewDelegate,
                                public std::enable_shared_from_this<AdvertisingBanner> {
 public:
  AdvertisingBanner(std::string placementName, std::string adUnitId,
                    std::shared_ptr<platform::vendors::mediation::BannerAdView> view,
                    platform::vendors::mediation::AdSize defaultAdSize,
                    std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver);

  const std::string placementName;
  const std::string adUnitId;
  const std::shared_ptr<platform::vendors::mediation::BannerAdView> view;
  const platform::vendors::mediation::AdSize defaultAdSize;
  std::weak_ptr<AdvertisingBannerDelegate> delegate;
  bool isDiplayed = true;

  /// Completes once with the first load that ends; a later load cancels the earlier caller.
  void load(MediationCompletion completion);

  void didLoadAd(const platform::vendors::mediation::AdRef& ad) override;
  void didFailToLoadAd(const std::string& adUnitId, const platform::vendors::mediation::AdError& error) override;
  void didDisplayAd(const platform::vendors::mediation::AdRef& ad) override;
  void didPayRevenue(const platform::vendors::mediation::AdRef& ad) override;

 private:
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  MediationCompletion loadCompletion_;
  platform::vendors::mediation::AdSize previousSize_;
};

class AdvertisingBannerHandler {
 public:
  virtual ~AdvertisingBannerHandler() = default;
  /// The banner of the placement, made on first use; throws `AdsMediationException`
  /// (`bannerPlacementNotFound`) for a placement the device's map lacks.
  virtual std::shared_ptr<AdvertisingBanner> banner(const std::string& placementName,
                                                    const std::optional<std::string>& origin,
                                                    bool adaptiveBannerSupport) = 0;
  virtual void setBannerVisibility(const std::string& placementName, bool visible) = 0;
  virtual std::shared_ptr<platform::ui::Constraint> heightConstraint(const std::string& adUnitId) const = 0;
  virtual void storeHeightConstraint(const std::string& adUnitId,
                                     std::shared_ptr<platform::ui::Constraint> constraint) = 0;
  /// What banners report size changes to.
  virtual std::weak_ptr<AdvertisingBannerDelegate> bannerDelegate() = 0;
};

class DefaultAdvertisingBannerHandler final : public AdvertisingBannerHandler,
                                              public AdvertisingBannerDelegate,
                                              public std::enable_shared_from_this<DefaultAdvertisingBannerHandler> {
 public:
  /// `isIpad`: the device's idiom when the handler is made.
  DefaultAdvertisingBannerHandler(AppLovinConfiguration configuration, bool isIpad,
                                  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                                  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);

  std::shared_ptr<AdvertisingBanner> banner(const std::string& placementName, const std::optional<std::string>& origin,
                                            bool adaptiveBannerSupport) override;
  void setBannerVisibility(const std::string& placementName, bool visible) override;
  std::shared_ptr<platform::ui::Constraint> heightConstraint(const std::string& adUnitId) const override;
  void storeHeightConstraint(const std::string& adUnitId,
                             std::shared_ptr<platform::ui::Constraint> constraint) override;
  std::weak_ptr<AdvertisingBannerDelegate> bannerDelegate() override { return weak_from_this(); }
  void bannerSizeChanged(AdvertisingBanner& banner, platform::vendors::mediation::AdSize size) override;

  const std::vector<std::shared_ptr<AdvertisingBanner>>& banners() const { return banners_; }

 private:
  const AppLovinConfiguration::PlacementMap& deviceMap() const;
  std::shared_ptr<AdvertisingBanner> bannerOfUnit(const std::string& adUnitId) const;

  AppLovinConfiguration configuration_;
  std::vector<std::shared_ptr<AdvertisingBanner>> banners_;
  std::map<std::string, std::shared_ptr<platform::ui::Constraint>> heightConstraints_;
  bool isIpad_;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
};

using NativeAdCompletion =
    std::function<void(std::shared_ptr<platform::vendors::mediation::NativeAdView>, std::optional<AdsMediationError>)>;

class AdvertisingNativeAdLoader final : public platform::vendors::mediation::NativeAdDelegate,
                                        public std::enable_shared_from_this<AdvertisingNativeAdLoader> {
 public:
  AdvertisingNativeAdLoader(std::string placementName, const std::string& adUnitId, int maxRetryAttempts,
                            std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                            std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);
  /// Releasing the loader destroys the ad it holds, later on the main run loop.
  ~AdvertisingNativeAdLoader() override;

  const std::string& placementName() const { return placementName_; }
  const std::shared_ptr<platform::vendors::mediation::NativeAdLoader>& nativeAdLoader() const {
    return nativeAdLoader_;
  }
  const platform::vendors::mediation::AdRef& loadedNativeAd() const { return loadedNativeAd_; }

  void start(std::shared_ptr<platform::vendors::mediation::NativeAdView> view, const std::optional<std::string>& origin,
             NativeAdCompletion completion);
  /// Destroys the held ad, later on the main run loop; nothing without one.
  void destroy();

  void didLoadNativeAd(const std::shared_ptr<platform::vendors::mediation::NativeAdView>& view,
                       const platform::vendors::mediation::AdRef& ad) override;
  void didFailToLoadNativeAd(const std::string& adUnitId, const platform::vendors::mediation::AdError& error) override;
  void didPayRevenue(const platform::vendors::mediation::AdRef& ad) override;

 private:
  void startSdkLoad();

  std::string placementName_;
  std::shared_ptr<platform::vendors::mediation::NativeAdLoader> nativeAdLoader_;
  std::shared_ptr<platform::vendors::mediation::NativeAdView> nativeAdView_;
  platform::vendors::mediation::AdRef loadedNativeAd_;
  NativeAdCompletion completion_;
  int retryAttempts_ = 0;
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
  int maxRetryAttempts_;
  AppLovinRetryTimer retryTimer_;
};

class AdvertisingNativeAdHandler {
 public:
  AdvertisingNativeAdHandler(AppLovinConfiguration configuration,
                             std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                             std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer);
  /// Throws `AdsMediationException` (`nativePlacementNotFound`) and starts nothing for a
  /// placement missing from `nativeAdIDs`.
  std::shared_ptr<AdvertisingNativeAdLoader> loadNativeAd(
      std::shared_ptr<platform::vendors::mediation::NativeAdView> view, const std::string& placementName,
      const std::optional<std::string>& origin, NativeAdCompletion completion);

 private:
  std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver_;
  std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer_;
  AppLovinConfiguration configuration_;
};

}  // namespace orvik

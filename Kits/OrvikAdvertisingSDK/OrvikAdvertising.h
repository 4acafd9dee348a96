#pragma once
// The advertising kit's public entry. `initialize` reads "AdsConfig.json" from the publishing data
// bundle, builds the consent adapter, the mediation (the AppLovin MAX adapter by default),
// the event forwarding and the scheduling core, and keeps the result as `shared()`. Afterwards
// the facade forwards each operation to the core, the consent adapter or the mediation and turns
// every error into an `OrvikAdvertisingError`.
//
// Main run loop: every entry point is called there and every callback comes back there (the
// tracking-permission answer may arrive on any thread and hops to the main loop).
#include <AdsKit/AdsKit.h>
#include <AdsKit/AdsPerformanceTracker.h>
#include <AdsMediationInterface/AdsMediation.h>
#include <CMPInterface/CMP.h>
#include <OrvikAdvertisingSDK/AdvertisingAdapters.h>
#include <OrvikAdvertisingSDK/AdvertisingConfiguration.h>
#include <OrvikAdvertisingSDK/OrvikAdvertisingError.h>
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>

#include <Platform/Core/PublisherOperators.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}
namespace platform::vendors {
class ConsentPlatform;
}
namespace platform::vendors::mediation {
class NativeAdView;
}

namespace orvik {

class AdvertisingNativeAdLoader;

class AppOpenOpportunitiesListenerDelegate {
 public:
  virtual ~AppOpenOpportunitiesListenerDelegate() = default;
  virtual void onAppOpenOpportunities() = 0;
};

/// Answers, per format, through the app's closure (asked anew on every call).
class AppProvidedAdvertisingSwitch final : public GlobalAdvertisingSwitch {
 public:
  explicit AppProvidedAdvertisingSwitch(std::function<bool(AdsKitAdType)> isEnabled)
      : isEnabled_(std::move(isEnabled)) {}
  bool isAdvertisingEnabled(AdsKitAdType type) const override { return isEnabled_(type); }

 private:
  std::function<bool(AdsKitAdType)> isEnabled_;
};

/// What the facade reads of its surroundings. `standard()` is the app's: the publishing facade,
/// its data bundle, the standard user defaults and the AppLovin MAX adapter (or the factory set).
struct AdvertisingEnvironment {
  /// The text of "AdsConfig.json", or none when there is no such file.
  std::function<std::optional<std::string>()> readConfiguration;
  /// Builds the mediation from the adapter's configuration; none when no mediation SDK is there.
  std::function<std::shared_ptr<AdsMediation>(const AdvertisingConfiguration&)> makeMediation;
  std::shared_ptr<AdvertisingEventSink> eventSink;
  platform::UserDefaults* userDefaults = nullptr;
  std::shared_ptr<platform::vendors::ConsentPlatform> consentPlatform;
  std::function<bool()> isAttDetermined;
  /// 0 not determined, 1 authorised, 2 denied.
  std::function<int()> attAuthorizationStatus;
  std::function<void(std::shared_ptr<OrvikAttObserver>)> addAttObserver;
  std::function<void(std::shared_ptr<OrvikAttObserver>)> removeAttObserver;
  std::function<std::string()> installationId;
  std::function<std::string()> appId;
  bool isDevEnv = false;
  /// Where the performance-tracking batches go (the tracker's built-in hosts unless set).
  std::optional<AdsPerformanceTrackingHosts> trackingHosts;

  static AdvertisingEnvironment standard();
};

class OrvikAdvertising final : public OrvikAttObserver,
                               public AppOpenOpportunitiesListener,
                               public std::enable_shared_from_this<OrvikAdvertising> {
 public:
  using AdvertisingSwitch = std::function<bool(AdsKitAdType)>;
  using ErrorCompletion = std::function<void(std::optional<OrvikAdvertisingError>)>;

  /// Replaces how the mediation is built (by default the AppLovin MAX adapter).
  static void setMediationFactory(
      std::function<std::shared_ptr<AdsMediation>(const AdvertisingConfiguration&)> factory);

  static std::shared_ptr<OrvikAdvertising> shared();
  static void setShared(std::shared_ptr<OrvikAdvertising> instance);
  static bool isInitialized() { return shared() != nullptr; }

  /// Builds the kit and sets `shared()`; throws OrvikAdvertisingError. `readyToPreloadCompletion`
  /// runs once, when ads may first be loaded.
  static void initialize(std::optional<AdvertisingSwitch> advertisingSwitch,
                         std::function<void()> readyToPreloadCompletion,
                         AdvertisingEnvironment environment = AdvertisingEnvironment::standard());

  TCFV2Consent tcfV2Consent() const { return cmp_->tcfV2Consent(); }
  TCFV2GDPRApplies tcfV2GDPRApplies() const { return cmp_->tcfV2GDPRApplies(); }

  const std::shared_ptr<AdsKit>& adsKit() const { return adsKit_; }
  const std::shared_ptr<CMP>& cmp() const { return cmp_; }
  const std::shared_ptr<AdsMediation>& mediation() const { return mediation_; }

  bool isReady() const { return adsKit_->isReady(); }
  bool isAppOpenReady() const { return adsKit_->isAppOpenReady(); }

  void askGDPRConsentIfNeeded(std::shared_ptr<platform::ui::ViewController> viewController,
                              std::function<void(bool presented, bool noConsentStored)> completion);
  platform::Task<ConsentRunResult> askGDPRConsentIfNeeded(std::shared_ptr<platform::ui::ViewController> viewController);
  /// The timeout has no effect.
  void askGDPRConsentIfNeeded(std::shared_ptr<platform::ui::ViewController> viewController, double timeout,
                              std::function<void(bool presented, bool noConsentStored)> completion);
  bool isPrivacyOptionsAccessRequired() const { return cmp_->isPrivacyOptionsAccessRequired(); }
  platform::Task<void> presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController);

  void loadInterstitialPlacement(const std::string& name, ErrorCompletion completion);
  platform::Task<void> loadInterstitialPlacement(std::string name);
  void showInterstitialPlacement(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                                 ErrorCompletion onPresentation, std::function<void()> onDismiss);
  bool isInterstitialPlacementReady(const std::string& name) const {
    return adsKit_->isInterstitialPlacementReady(name);
  }

  void preloadAppOpenPlacement(const std::optional<std::string>& name) { adsKit_->preloadAppOpenPlacement(name); }
  void loadAppOpenPlacement(const std::optional<std::string>& name, std::optional<double> timeout,
                            ErrorCompletion completion);
  void showAppOpenPlacement(const std::optional<std::string>& origin, ErrorCompletion onPresentation,
                            std::function<void()> onDismiss);
  void setAppOpenSoftLaunchOpportunitiesListener(std::weak_ptr<AppOpenOpportunitiesListenerDelegate> listener) {
    appOpenOpportunitiesListener_ = std::move(listener);
  }

  void loadRewardedVideoPlacement(const std::string& name, ErrorCompletion completion);
  platform::Task<void> loadRewardedVideoPlacement(std::string name);
  void showRewardedVideoPlacement(const std::optional<std::string>& origin, ErrorCompletion onPresentation,
                                  std::function<void(bool rewarded)> onDismiss);

  void displayBannerPlacement(const std::string& name, const std::optional<std::string>& origin,
                              std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                              ErrorCompletion completion);
  void setBanner(const std::string& name, bool displayed) { adsKit_->setBanner(name, displayed); }

  /// A native ad filling `view`: the given placement, or without one a placement of the
  /// configuration's native ids. Throws `OrvikAdvertisingError`: `nativePlacementNotFound` (no
  /// placement given and none configured, checked first, or a placement the adapter does not
  /// know), `sdkNotInitialized` (the core not ready yet), `advertisingDisabled` (the switch refuses
  /// native ads). The caller keeps the returned loader alive as long as the ad is to live.
  /// `googleNativeAdViewTag` is not used.
  std::shared_ptr<AdvertisingNativeAdLoader> appLovinMaxNativeAdLoader(
      std::shared_ptr<platform::vendors::mediation::NativeAdView> view, int googleNativeAdViewTag,
      const std::optional<std::string>& placementName, const std::optional<std::string>& origin,
      std::function<void(std::shared_ptr<platform::vendors::mediation::NativeAdView>,
                         std::optional<OrvikAdvertisingError>)>
          loadingCompletion);

  void setAnalyticsRevenueEventBridge(std::weak_ptr<AnalyticsRevenueEventBridge> bridge) {
    revenueReporter_->setAnalyticsRevenueEventBridge(std::move(bridge));
  }

  void attRequestTrackingAuthorizationCompleted(bool authorized) override;
  void appOpenOpportunityDetected() override;

  OrvikAdvertising(const OrvikAdvertising&) = delete;
  OrvikAdvertising& operator=(const OrvikAdvertising&) = delete;

 private:
  OrvikAdvertising() = default;

  std::shared_ptr<AdsKit> adsKit_;
  std::shared_ptr<AdsMediation> mediation_;
  std::shared_ptr<GlobalAdvertisingSwitch> globalAdvertisingSwitch_;
  std::weak_ptr<AppOpenOpportunitiesListenerDelegate> appOpenOpportunitiesListener_;
  std::shared_ptr<AdvertisingEventHandler> eventHandler_;
  AdvertisingConfiguration::PlacementMap nativeAdIDs_;
  std::shared_ptr<CMP> cmp_;
  std::shared_ptr<AdRevenueReporter> revenueReporter_;
  platform::CurrentValueSubject<bool> attAnsweredSubject_{false};
  std::function<void(std::shared_ptr<OrvikAttObserver>)> removeAttObserver_;
};

}  // namespace orvik

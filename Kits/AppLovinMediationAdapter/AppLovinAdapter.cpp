/*
 * Forwards each ad operation to the handler for its format and does the SDK-wide work itself. The
 * constructor builds all handlers around one configuration, one observer holder and one custom
 * data serializer. `initialize` later puts the observer into that holder, which reaches every
 * handler without rebuilding it, and then starts the SDK. Banners take a longer path: the handler
 * supplies the banner, the adapter places its view in the container, and the load starts last.
 * Settings and consent go to the SDK's shared instance, so they are not private to one adapter.
 */
#include <AppLovinMediationAdapter/AppLovinAdapter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/View.h>

#include <set>

#ifndef DOTWELL_APPLOVIN_SDK_KEY
// Applies only when the build defines no key; the `#ifndef` lets a definition from the build
// settings win. A key passed to the constructor takes precedence over both.
#define DOTWELL_APPLOVIN_SDK_KEY "local-placeholder-sdk-key"
#endif

namespace orvik {

namespace sdk = platform::vendors::mediation;
using Code = AdsMediationError::Code;

namespace {

// The map iterates in key order, so the names come out sorted and without duplicates.
std::vector<std::string> appLovinPlacementKeys(const AppLovinConfiguration::PlacementMap& map) {
  std::vector<std::string> names;
  for (const auto& [name, unit] : map) names.push_back(name);
  return names;
}

}  // namespace

AppLovinAdapter::AppLovinAdapter(AppLovinConfiguration configuration, std::optional<std::string> sdkKey)
    : mediationId_("max"),
      customDataSerializer_(std::make_shared<AppLovinCustomDataSerializerImpl>()),
      lifecycleObserver_(std::make_shared<AppLovinLifecycleObserver>()),
      configuration_(std::move(configuration)),
      sdkKey_(sdkKey.value_or(DOTWELL_APPLOVIN_SDK_KEY)) {
  // The handlers are created in the body because they are declared before `configuration_`, the
  // serializer and the observer holder. Members are initialised in declaration order, so in the
  // initialiser list they would read members that do not exist yet. Pass `configuration_` here,
  // not the parameter, which has already been moved from.
  interstitialHandler_ = std::make_shared<AdvertisingInterstitialHandler>(configuration_, lifecycleObserver_,
                                                                          customDataSerializer_);
  appOpenHandler_ = std::make_shared<AdvertisingAppOpenHandler>(configuration_, lifecycleObserver_,
                                                                customDataSerializer_);
  rewardedAdHandler_ = std::make_shared<AdvertisingRewardedAdHandler>(configuration_, lifecycleObserver_,
                                                                      customDataSerializer_);
  // Read once, so the choice between phone and pad stays fixed for the life of the banner handler.
  const bool isIpad = platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad;
  bannerHandler_ = std::make_shared<DefaultAdvertisingBannerHandler>(configuration_, isIpad, lifecycleObserver_,
                                                                     customDataSerializer_);
  nativeAdHandler_ = std::make_shared<AdvertisingNativeAdHandler>(configuration_, lifecycleObserver_,
                                                                  customDataSerializer_);
  // Set in the constructor so that it is in place before this adapter's `initialize` can start the
  // SDK.
  sdk::MediationSdk::shared().facebookAdSettings().dataProcessingOptions = std::vector<std::string>{};
}

// The SDK holds this state, so the answer can be true even if another adapter instance started it.
bool AppLovinAdapter::isInitialized() const { return sdk::MediationSdk::shared().isInitialized(); }

std::vector<std::string> AppLovinAdapter::placementNames(AdType type) const {
  switch (type) {
    case AdType::interstitial:
      return appLovinPlacementKeys(configuration_.interstitialsIDs);
    case AdType::reward:
      return appLovinPlacementKeys(configuration_.rewardedVideoIDs);
    case AdType::native:
      return appLovinPlacementKeys(configuration_.nativeAdIDs);
    case AdType::appOpen:
      return appLovinPlacementKeys(configuration_.appOpenIDs);
    case AdType::banner: {
      // The set merges both device maps: phone names {a, b} and pad names {b, c} give a, b, c. A
      // name configured for one device kind is therefore listed on the other too.
      std::set<std::string> names;
      for (const auto& [name, unit] : configuration_.iPhoneBannerIDs) names.insert(name);
      for (const auto& [name, unit] : configuration_.iPadBannerIDs) names.insert(name);
      return {names.begin(), names.end()};
    }
  }
  return {};
}

void AppLovinAdapter::loadInterstitial(const std::string& name, MediationCompletion completion) {
  platform::assertOnMainLoop();
  interstitialHandler_->load(name, std::move(completion));
}

void AppLovinAdapter::showInterstitial(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                                       MediationPresentation onPresentation, std::function<void()> onDismiss) {
  interstitialHandler_->show(name, origin, std::move(onPresentation), std::move(onDismiss));
}

void AppLovinAdapter::loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                                        MediationCompletion completion) {
  platform::assertOnMainLoop();
  // Tests whether a limit was given, not its value: an explicit 0 is passed on as 0, while no
  // limit becomes the configured one, 4 seconds by default.
  rewardedAdHandler_->load(name, timeout ? timeout : configuration_.rewardedVideoTimeout, std::move(completion));
}

void AppLovinAdapter::showRewardedVideo(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                        std::function<void(bool rewarded)> onDismiss) {
  rewardedAdHandler_->show(origin, std::move(onPresentation), std::move(onDismiss));
}

void AppLovinAdapter::loadAppOpen(const std::string& name, std::optional<double> timeout,
                                  MediationCompletion completion) {
  platform::assertOnMainLoop();
  // Unlike rewarded video, no configured default is filled in, so a missing limit reaches the
  // handler as missing.
  appOpenHandler_->load(name, timeout, std::move(completion));
}

void AppLovinAdapter::showAppOpen(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                  std::function<void()> onDismiss) {
  appOpenHandler_->show(origin, std::move(onPresentation), std::move(onDismiss));
}

void AppLovinAdapter::showBanner(const std::string& name, const std::optional<std::string>& origin,
                                 std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                                 MediationCompletion completion) {
  platform::assertOnMainLoop();
  std::shared_ptr<AdvertisingBanner> banner;
  try {
    // The lookup comes before any view work, so a placement that throws leaves the container
    // untouched and its error goes to `completion` before this method returns.
    banner = bannerHandler_->banner(name, origin, adaptiveBannerSupport);
  } catch (const AdsMediationException& error) {
    return completion(error.error());
  }
  const auto& view = banner->view;
  // Must precede the activation below, since constraints between two views need a common ancestor.
  if (container) container->addSubview(view);
  banner->delegate = bannerHandler_->bannerDelegate();
  // Otherwise the autoresizing mask would produce constraints of its own that compete with those
  // below.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  // One height constraint is kept per ad unit and reused. Creating a new one on each show would
  // stack fixed heights on the same view, and two different constants could not both hold.
  auto height = bannerHandler_->heightConstraint(banner->adUnitId);
  if (!height) {
    height = view->heightAnchor().constraintEqualToConstant(banner->defaultAdSize.height);
    bannerHandler_->storeHeightConstraint(banner->adUnitId, height);
  }
  if (container) {
    // Equal top and equal vertical centre also force equal bottoms, and leading with horizontal
    // centre does the same for the width. The banner thus fills the container, and `height` sizes
    // both: a constant of 50 makes the container 50 high, unless the container has a conflicting
    // height of its own.
    platform::ui::Constraint::activate({
        view->topAnchor().constraintEqualTo(container->topAnchor()),
        view->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
        view->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        view->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
        height,
    });
  }
  // Loading comes last, when the delegate is set and the view is laid out, so early callbacks find
  // both ready. It also runs without a container.
  banner->load(std::move(completion));
}

void AppLovinAdapter::initialize(const std::string& userId, std::shared_ptr<AdLifecycleObserver> lifecycleObserver,
                                 std::function<void()> completion) {
  platform::assertOnMainLoop();
  // Installed before the SDK starts, so that events reported during start-up already find the
  // observer.
  lifecycleObserver_->observer = std::move(lifecycleObserver);
  auto& mediationSdk = sdk::MediationSdk::shared();
  mediationSdk.settings().userIdentifier = userId;
  // The user identifier is set before this call. The callback captures only `completion`, not the
  // adapter, so it stays valid if the adapter is released first; an empty completion is allowed.
  mediationSdk.initialize(sdk::SdkInitializationConfiguration{sdkKey_, std::string(sdk::kMediationProviderMax)},
                          [completion = std::move(completion)] {
                            if (completion) completion();
                          });
}

void AppLovinAdapter::setConsent(UserConsent gdpr, UserConsent att) {
  auto& mediationSdk = sdk::MediationSdk::shared();
  // Only a definite answer is written. Any other value leaves the SDK's current setting alone
  // instead of turning it into a refusal, and the two consents are handled independently.
  if (gdpr == UserConsent::granted || gdpr == UserConsent::denied)
    mediationSdk.privacySettings().hasUserConsent = gdpr == UserConsent::granted;
  if (att == UserConsent::granted || att == UserConsent::denied)
    mediationSdk.facebookAdSettings().advertiserTrackingEnabled = att == UserConsent::granted;
}

std::shared_ptr<AdvertisingNativeAdLoader> AppLovinAdapter::nativeAdLoader(std::shared_ptr<sdk::NativeAdView> view, int,
                                                                           const std::string& placementName,
                                                                           const std::optional<std::string>& origin,
                                                                           NativeAdCompletion completion) {
  platform::assertOnMainLoop();
  return nativeAdHandler_->loadNativeAd(std::move(view), placementName, origin, std::move(completion));
}

}  // namespace orvik

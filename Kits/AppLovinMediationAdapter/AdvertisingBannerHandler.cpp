/*
 * Serves banner and native ads from the mediation SDK by placement name. The banner handler looks
 * the name up in the device's map and keeps one AdvertisingBanner per ad unit, which acts as its
 * view's delegate; native requests get a new loader each time. SDK callbacks report to the
 * lifecycle observer directly, then pass their state changes and completions through
 * appLovinLater. A completion is moved out of its slot before it is called, so it runs at most
 * once. Size changes travel from a banner to its delegate, where the handler adjusts the height
 * constraint stored for the unit.
 */
#include <AppLovinMediationAdapter/AdvertisingBannerHandler.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/Constraint.h>

namespace orvik {

namespace sdk = platform::vendors::mediation;
using Code = AdsMediationError::Code;

// ---------------------------------------------------------------------------------------------
// One banner.

AdvertisingBanner::AdvertisingBanner(std::string placementName, std::string adUnitId,
                                     std::shared_ptr<sdk::BannerAdView> view, sdk::AdSize defaultAdSize,
                                     std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver)
    : placementName(std::move(placementName)),
      adUnitId(std::move(adUnitId)),
      view(std::move(view)),
      defaultAdSize(defaultAdSize),
      lifecycleObserver_(std::move(lifecycleObserver)),
      previousSize_(defaultAdSize) {}

// At most one completion is pending. A second load before the first has been answered ends the
// first with the canceled error, and the answer that comes next goes to the newer caller.
void AdvertisingBanner::load(MediationCompletion completion) {
  if (auto earlier = std::exchange(loadCompletion_, nullptr))
    earlier(AdsMediationError::of(Code::bannerLoadCanceledBySubsequentLoadRequest));
  // Stored before loadAd() so that the answer finds it, however soon it comes.
  loadCompletion_ = std::move(completion);
  view->loadAd();
  // Loading also brings back a banner that setBannerVisibility() has hidden, since hiding clears
  // this flag. While the flag is set, further loads leave auto-refresh and visibility alone.
  if (!isDiplayed) {
    isDiplayed = true;
    view->startAutoRefresh();
    view->setHidden(false);
  }
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRequestAd(AdType::banner, adUnitId, placementName);
}

// Runs for auto-refresh loads as well as for those asked for through load(). With a refresh no
// completion is pending, so only the size check has an effect.
void AdvertisingBanner::didLoadAd(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didLoadAd(AdType::banner, ad->adUnitId, AppLovinAdPayload(ad));
  appLovinLater(shared_from_this(), [size = ad->size](AdvertisingBanner& self) {
    if (auto completion = std::exchange(self.loadCompletion_, nullptr)) completion(std::nullopt);
    // previousSize_ starts as the default size, so the first ad is announced only if it differs
    // from that. With a default height of 50 and an unchanged width, loads of 50, 90 and 90 call
    // the delegate once, at the first 90.
    if (size != self.previousSize_) {
      if (auto delegate = self.delegate.lock()) delegate->bannerSizeChanged(self, size);
      // Updated even when there is no delegate, so a delegate set afterwards hears only of the
      // next change.
      self.previousSize_ = size;
    }
  });
}

// The observer hears of every failure, including those of auto-refresh. The caller of load() hears
// only of one that arrives while its completion is pending, and gets just the message text.
void AdvertisingBanner::didFailToLoadAd(const std::string& unit, const sdk::AdError& error) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didFailToLoadAd(AdType::banner, unit, AppLovinErrorPayload(error));
  // Banners are not retried here: the SDK's auto-refresh goes on loading.
  appLovinLater(shared_from_this(), [error](AdvertisingBanner& self) {
    if (auto completion = std::exchange(self.loadCompletion_, nullptr))
      completion(AdsMediationError::sdk(error.message));
  });
}

void AdvertisingBanner::didDisplayAd(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRecordImpression(AdType::banner, ad->adUnitId, AppLovinAdPayload(ad));
}

void AdvertisingBanner::didPayRevenue(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didPayRevenue(AdType::banner, ad->adUnitId, AppLovinAdPayload(ad),
                            makeAppLovinRevenueInfo(*ad, AdType::banner));
}

// ---------------------------------------------------------------------------------------------
// The banner handler.

DefaultAdvertisingBannerHandler::DefaultAdvertisingBannerHandler(
    AppLovinConfiguration configuration, bool isIpad, std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : configuration_(std::move(configuration)),
      isIpad_(isIpad),
      lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)) {}

// Callers take their iterator from the returned reference and compare it with end() of the same
// map. A placement listed only for the other kind of device counts as unknown.
const AppLovinConfiguration::PlacementMap& DefaultAdvertisingBannerHandler::deviceMap() const {
  return isIpad_ ? configuration_.iPadBannerIDs : configuration_.iPhoneBannerIDs;
}

// Null until banner() has made one for the unit. Since banner() asks here before adding, the list
// holds no two banners of one unit and the first match is the only one.
std::shared_ptr<AdvertisingBanner> DefaultAdvertisingBannerHandler::bannerOfUnit(const std::string& adUnitId) const {
  for (const auto& banner : banners_)
    if (banner->adUnitId == adUnitId) return banner;
  return nullptr;
}

// Throws when the placement is not in the device's map. The origin and adaptiveBannerSupport
// matter only when the unit's banner is first made; later calls get the existing banner with its
// format, size and custom data unchanged.
std::shared_ptr<AdvertisingBanner> DefaultAdvertisingBannerHandler::banner(const std::string& placementName,
                                                                           const std::optional<std::string>& origin,
                                                                           bool adaptiveBannerSupport) {
  const auto& ids = deviceMap();
  const auto id = ids.find(placementName);
  if (id == ids.end()) throw AdsMediationException(AdsMediationError::of(Code::bannerPlacementNotFound));
  // Two placements of one ad unit share its banner, which keeps the first one's name.
  if (auto existing = bannerOfUnit(id->second)) return existing;

  const auto customData = customDataSerializer_->customDataFor(origin);
  const sdk::AdFormat format = isIpad_ ? sdk::AdFormat::leaderboard : sdk::AdFormat::banner;
  // This size is the banner's default, against which the first loaded ad is compared. The adaptive
  // one is worked out from the screen width at this moment and is not computed again for a banner
  // that already exists.
  const sdk::AdSize size = adaptiveBannerSupport
                               ? sdk::adaptiveSize(format, platform::DeviceProfile::current().screenWidth)
                               : sdk::standardSize(format);
  auto view = std::make_shared<sdk::BannerAdView>(id->second, format);
  auto made = std::make_shared<AdvertisingBanner>(placementName, id->second, view, size, lifecycleObserver_);
  view->setExtraParameter("adaptive_banner", adaptiveBannerSupport ? "true" : "false");
  view->setDelegate(made);
  if (customData) view->setCustomData(customData);
  banners_.push_back(made);
  return made;
}

// Does nothing for an unknown placement or one whose banner has not been made yet, and such a
// request is not remembered. Placements that share an ad unit share the banner too, so hiding one
// hides the other.
void DefaultAdvertisingBannerHandler::setBannerVisibility(const std::string& placementName, bool visible) {
  const auto& ids = deviceMap();
  const auto id = ids.find(placementName);
  if (id == ids.end()) return;
  auto banner = bannerOfUnit(id->second);
  if (!banner || banner->isDiplayed == visible) return;
  banner->isDiplayed = visible;
  // Auto-refresh follows visibility, so a hidden banner does not go on refreshing.
  if (visible) {
    banner->view->startAutoRefresh();
    banner->view->setHidden(false);
  } else {
    banner->view->stopAutoRefresh();
    banner->view->setHidden(true);
  }
}

std::shared_ptr<platform::ui::Constraint> DefaultAdvertisingBannerHandler::heightConstraint(
    const std::string& adUnitId) const {
  auto it = heightConstraints_.find(adUnitId);
  return it == heightConstraints_.end() ? nullptr : it->second;
}

// A second constraint for the same unit replaces the first, and only the latest one follows later
// size changes.
void DefaultAdvertisingBannerHandler::storeHeightConstraint(const std::string& adUnitId,
                                                            std::shared_ptr<platform::ui::Constraint> constraint) {
  heightConstraints_[adUnitId] = std::move(constraint);
}

// Only the height is passed on: an ad 90 high sets the constant to 90. Without a stored constraint
// the change is dropped, so a constraint stored afterwards must already have the right height.
void DefaultAdvertisingBannerHandler::bannerSizeChanged(AdvertisingBanner& banner, sdk::AdSize size) {
  if (auto constraint = heightConstraint(banner.adUnitId)) constraint->setConstant(size.height);
}

// ---------------------------------------------------------------------------------------------
// Native ads.

AdvertisingNativeAdLoader::AdvertisingNativeAdLoader(std::string placementName, const std::string& adUnitId,
                                                     int maxRetryAttempts,
                                                     std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                                                     std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : placementName_(std::move(placementName)),
      nativeAdLoader_(std::make_shared<sdk::NativeAdLoader>(adUnitId)),
      lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)),
      maxRetryAttempts_(maxRetryAttempts) {}

// Can't go through destroy(), because shared_from_this() throws once the last owner has gone. An
// ad already given up by destroy() is null here, so it isn't destroyed twice.
AdvertisingNativeAdLoader::~AdvertisingNativeAdLoader() {
  // The task holds the SDK loader and the ad, not this object.
  if (!loadedNativeAd_) return;
  platform::RunLoop::main().post([loader = nativeAdLoader_, ad = loadedNativeAd_] { loader->destroy(ad); });
}

void AdvertisingNativeAdLoader::start(std::shared_ptr<sdk::NativeAdView> view, const std::optional<std::string>& origin,
                                      NativeAdCompletion completion) {
  // The SDK gets a weak reference, so the loader must already be owned by a shared_ptr, which
  // rules out calling this from the constructor. It also means that the SDK loader does not keep
  // this object alive.
  nativeAdLoader_->setDelegate(weak_from_this());
  nativeAdView_ = std::move(view);
  completion_ = std::move(completion);
  if (auto customData = customDataSerializer_->customDataFor(origin)) nativeAdLoader_->setCustomData(customData);
  // Each start gets the full number of retries, whatever an earlier one used up.
  retryAttempts_ = 0;
  startSdkLoad();
}

// Shared by the first try and the retries, which reuse the same view and custom data. The observer
// is told of each request: with two retries allowed, one start can report three.
void AdvertisingNativeAdLoader::startSdkLoad() {
  nativeAdLoader_->loadAd(nativeAdView_);
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRequestAd(AdType::native, nativeAdLoader_->adUnitId(), placementName_);
}

// Taking the ad out of the member first makes a second call harmless and leaves nothing for the
// destructor to do. The loader itself stays usable.
void AdvertisingNativeAdLoader::destroy() {
  appLovinLater(shared_from_this(), [](AdvertisingNativeAdLoader& self) {
    if (auto ad = std::exchange(self.loadedNativeAd_, nullptr)) self.nativeAdLoader_->destroy(ad);
  });
}

void AdvertisingNativeAdLoader::didLoadNativeAd(const std::shared_ptr<sdk::NativeAdView>& view, const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didLoadAd(AdType::native, ad->adUnitId, AppLovinAdPayload(ad));
  appLovinLater(shared_from_this(), [view, ad](AdvertisingNativeAdLoader& self) {
    // Only one ad is tracked at a time, so the old one has to be handed back before it is
    // overwritten; afterwards neither destroy() nor the destructor could reach it.
    if (auto old = std::exchange(self.loadedNativeAd_, nullptr)) self.nativeAdLoader_->destroy(old);
    self.loadedNativeAd_ = ad;
    if (!view) return;  // without a view the caller keeps waiting
    if (auto completion = std::exchange(self.completion_, nullptr)) completion(view, std::nullopt);
  });
}

void AdvertisingNativeAdLoader::didFailToLoadNativeAd(const std::string& adUnitId, const sdk::AdError& error) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didFailToLoadAd(AdType::native, adUnitId, AppLovinErrorPayload(error));
  appLovinLater(shared_from_this(), [error](AdvertisingNativeAdLoader& self) {
    // While retries remain the caller hears nothing. With a limit of 2, the first and second
    // failures schedule attempts 1 and 2, and the third calls the completion with the SDK's
    // message. A limit of 0 reports the first failure.
    if (self.retryAttempts_ < self.maxRetryAttempts_) {
      ++self.retryAttempts_;
      // The timer belongs to this object, so a strong reference in its callback would make the
      // loader keep itself alive. With a weak one, letting go of the loader also ends its retries.
      std::weak_ptr<AdvertisingNativeAdLoader> weak = self.weak_from_this();
      self.retryTimer_.schedule(self.retryAttempts_, [weak] {
        if (auto again = weak.lock()) again->startSdkLoad();
      });
      return;
    }
    if (auto completion = std::exchange(self.completion_, nullptr))
      completion(nullptr, AdsMediationError::sdk(error.message));
  });
}

void AdvertisingNativeAdLoader::didPayRevenue(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didPayRevenue(AdType::native, ad->adUnitId, AppLovinAdPayload(ad),
                            makeAppLovinRevenueInfo(*ad, AdType::native));
}

AdvertisingNativeAdHandler::AdvertisingNativeAdHandler(
    AppLovinConfiguration configuration, std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)),
      configuration_(std::move(configuration)) {}

// An unknown placement throws before a loader exists, and the completion is then not called.
// Unlike banners, loaders are not shared or kept here: the caller must hold the returned one until
// the answer comes, as neither the SDK's delegate nor a pending retry owns it.
std::shared_ptr<AdvertisingNativeAdLoader> AdvertisingNativeAdHandler::loadNativeAd(
    std::shared_ptr<sdk::NativeAdView> view, const std::string& placementName, const std::optional<std::string>& origin,
    NativeAdCompletion completion) {
  const auto id = configuration_.nativeAdIDs.find(placementName);
  if (id == configuration_.nativeAdIDs.end())
    throw AdsMediationException(AdsMediationError::of(Code::nativePlacementNotFound));
  auto loader = std::make_shared<AdvertisingNativeAdLoader>(placementName, id->second, configuration_.maxRetry,
                                                            lifecycleObserver_, customDataSerializer_);
  loader->start(std::move(view), origin, std::move(completion));
  return loader;
}

}  // namespace orvik

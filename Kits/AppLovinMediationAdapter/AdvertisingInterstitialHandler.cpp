/*
 * Keeps one interstitial object per placement, made at the placement's first load and reused for
 * later loads and shows. The handler finds or creates the object and passes the call on; the
 * object guards its own state, retries failed loads and answers the callers. Each object holds at
 * most one loading caller, so a second load during a running one is refused, not joined. The
 * stored callbacks also serve as state: a loading callback means a load is under way, a dismiss
 * callback that an ad is being presented.
 */
#include <AppLovinMediationAdapter/AdvertisingInterstitialHandler.h>

#include <Platform/Core/RunLoop.h>

namespace orvik {

namespace sdk = platform::vendors::mediation;
using Code = AdsMediationError::Code;

AdvertisingInterstitial::AdvertisingInterstitial(std::string placementName,
                                                 std::shared_ptr<sdk::InterstitialAd> interstitial,
                                                 int maxRetryAttempts,
                                                 std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                                                 std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : placementName_(std::move(placementName)),
      interstitial_(std::move(interstitial)),
      maxRetryAttempts_(maxRetryAttempts),
      lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)) {}

// Objects have to be made here: the delegate needs a `shared_ptr` to the object, which does not
// exist yet while the constructor runs. One constructed directly would have no delegate and hear
// nothing from the SDK.
std::shared_ptr<AdvertisingInterstitial> AdvertisingInterstitial::make(
    std::string placementName, const std::string& adUnitId, int maxRetryAttempts,
    std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer) {
  auto made = std::make_shared<AdvertisingInterstitial>(
      std::move(placementName), std::make_shared<sdk::InterstitialAd>(adUnitId), maxRetryAttempts,
      std::move(lifecycleObserver), std::move(customDataSerializer));
  made->interstitial_->setDelegate(made);
  return made;
}

// Checks run from presenting to loading to ready, and the first match answers within the call.
// Only a load that passes all three resets the retry count and the last error.
void AdvertisingInterstitial::load(MediationCompletion completion) {
  if (currentDismissCompletion_) return completion(AdsMediationError::of(Code::interstitialAlreadyPresenting));
  if (currentLoadingCompletion_) return completion(AdsMediationError::of(Code::interstitialAlreadyLoading));
  if (interstitial_->isReady()) return completion(std::nullopt);
  currentLoadingCompletion_ = std::move(completion);
  retryAttempts_ = 0;
  // Forgets the previous load's failure, so a `show` during this load does not report an outdated
  // error.
  lastLoadingErrorCode_.reset();
  startSdkLoad();
}

// Used for the first attempt and for retries; the observer hears a request each time.
void AdvertisingInterstitial::startSdkLoad() {
  interstitial_->load();
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRequestAd(AdType::interstitial, interstitial_->adUnitId(), placementName_);
}

void AdvertisingInterstitial::show(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                   std::function<void()> onDismiss) {
  if (currentPresentationCompletion_) return onPresentation(AdsMediationError::of(Code::interstitialAlreadyPresenting));
  // The code tells whether waiting can help, and the error tells what went wrong last. After one
  // failed attempt with a retry pending, the caller gets `interstitialStillLoading` with that
  // attempt's error; once the retries are used up, `interstitialNotLoaded` with the final one;
  // with no failure recorded, the error is empty.
  if (!interstitial_->isReady()) {
    std::optional<AdsMediationError::InternalError> lastError;
    if (lastLoadingErrorCode_) lastError = AdsMediationError::InternalError::fromSdkCode(*lastLoadingErrorCode_);
    const Code code = currentLoadingCompletion_ ? Code::interstitialStillLoading : Code::interstitialNotLoaded;
    return onPresentation(AdsMediationError::withLoadingError(code, lastError));
  }
  // Stored before the SDK's `show`, so a delegate call made during it finds both callbacks.
  currentPresentationCompletion_ = std::move(onPresentation);
  currentDismissCompletion_ = std::move(onDismiss);
  interstitial_->show(placementName_, customDataSerializer_->customDataFor(origin));
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->willTryToDisplayAd(AdType::interstitial, interstitial_->adUnitId(), placementName_);
}

void AdvertisingInterstitial::didLoadAd(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didLoadAd(AdType::interstitial, ad->adUnitId, AppLovinAdPayload(ad));
  appLovinLater(shared_from_this(), [](AdvertisingInterstitial& self) {
    // An earlier attempt of the same load may have failed before this one succeeded; its code must
    // not outlive the success.
    self.lastLoadingErrorCode_.reset();
    if (auto completion = std::exchange(self.currentLoadingCompletion_, nullptr)) completion(std::nullopt);
  });
}

void AdvertisingInterstitial::didFailToLoadAd(const std::string& adUnitId, const sdk::AdError& error) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didFailToLoadAd(AdType::interstitial, adUnitId, AppLovinErrorPayload(error));
  appLovinLater(shared_from_this(), [error](AdvertisingInterstitial& self) {
    // Recorded before the retry decision, so a `show` during the back-off can already report it.
    self.lastLoadingErrorCode_ = error.code;
    // With `maxRetryAttempts_` 0 the first failure is final; with 1 a single retry follows and the
    // second failure is final. The loading callback stays stored meanwhile, which keeps further
    // loads refused.
    if (self.retryAttempts_ < self.maxRetryAttempts_) {
      ++self.retryAttempts_;
      // Weak, because the timer is a member of this object and a strong pointer would let the
      // object keep itself alive.
      std::weak_ptr<AdvertisingInterstitial> weak = self.weak_from_this();
      self.retryTimer_.schedule(self.retryAttempts_, [weak] {
        if (auto again = weak.lock()) again->startSdkLoad();
      });
      return;
    }
    if (auto completion = std::exchange(self.currentLoadingCompletion_, nullptr))
      completion(AdsMediationError::sdk(error.message));
  });
}

// Ends the presentation callback only; the dismiss callback stays until the ad hides, and `load`
// is refused for that long.
void AdvertisingInterstitial::didDisplayAd(const sdk::AdRef& ad) {
  if (auto completion = std::exchange(currentPresentationCompletion_, nullptr)) completion(std::nullopt);
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRecordImpression(AdType::interstitial, ad->adUnitId, AppLovinAdPayload(ad));
}

void AdvertisingInterstitial::didHideAd(const sdk::AdRef&) {
  // Emptied before the call, so the dismiss callback can load the next ad straight away.
  if (auto dismiss = std::exchange(currentDismissCompletion_, nullptr)) dismiss();
}

// Handled within the SDK's callback. The dismiss callback is dropped uncalled, and before the
// error is reported, so the caller may load again from its error callback.
void AdvertisingInterstitial::didFailToDisplayAd(const sdk::AdRef&, const sdk::AdError& error) {
  currentDismissCompletion_ = nullptr;
  if (auto completion = std::exchange(currentPresentationCompletion_, nullptr))
    completion(AdsMediationError::sdk(error.message));
}

void AdvertisingInterstitial::didPayRevenue(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didPayRevenue(AdType::interstitial, ad->adUnitId, AppLovinAdPayload(ad),
                            makeAppLovinRevenueInfo(*ad, AdType::interstitial));
}

AdvertisingInterstitialHandler::AdvertisingInterstitialHandler(
    AppLovinConfiguration configuration, std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : configuration_(std::move(configuration)),
      lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)) {}

// A linear search by placement name. `load` adds an object only when this returns null, so no
// placement appears twice.
std::shared_ptr<AdvertisingInterstitial> AdvertisingInterstitialHandler::find(const std::string& placementName) const {
  for (const auto& interstitial : interstitials_)
    if (interstitial->placementName() == placementName) return interstitial;
  return nullptr;
}

void AdvertisingInterstitialHandler::load(const std::string& placementName, MediationCompletion completion) {
  // Set before any check, so it names the placement last asked for, even if that load is refused
  // or the placement is unknown.
  lastLoadedPlacementName_ = placementName;
  if (auto existing = find(placementName)) return existing->load(std::move(completion));
  const auto id = configuration_.interstitialsIDs.find(placementName);
  if (id == configuration_.interstitialsIDs.end())
    return completion(AdsMediationError::of(Code::interstitialPlacementNotFound));
  auto created = AdvertisingInterstitial::make(placementName, id->second, configuration_.maxRetry, lifecycleObserver_,
                                               customDataSerializer_);
  // The list owns the object beyond this call. Adding it before loading also lets a completion
  // that runs inside `load` find it.
  interstitials_.push_back(created);
  created->load(std::move(completion));
}

// A placement that was never loaded counts as not ready.
bool AdvertisingInterstitialHandler::isReady(const std::string& placementName) const {
  auto interstitial = find(placementName);
  return interstitial && interstitial->isReady();
}

// Without a name the choice depends on how many placements have been loaded so far, not on which
// are ready. After loads of A and B, with only B ready, a call without a name still gets
// `interstitialPlacementNameNotProvided`; after a load of A alone it shows A.
void AdvertisingInterstitialHandler::show(const std::optional<std::string>& placementName,
                                          const std::optional<std::string>& origin,
                                          MediationPresentation onPresentation, std::function<void()> onDismiss) {
  std::shared_ptr<AdvertisingInterstitial> target;
  if (placementName) {
    target = find(*placementName);
  } else if (interstitials_.size() > 1) {
    return onPresentation(AdsMediationError::of(Code::interstitialPlacementNameNotProvided));
  } else if (interstitials_.size() == 1) {
    target = interstitials_.front();
  }
  // Reached when nothing was loaded yet or the named placement has no object, even if the
  // configuration lacks that name. No load ran, so there is no loading error to pass on.
  if (!target) return onPresentation(AdsMediationError::withLoadingError(Code::interstitialNotLoaded, std::nullopt));
  target->show(origin, std::move(onPresentation), std::move(onDismiss));
}

}  // namespace orvik

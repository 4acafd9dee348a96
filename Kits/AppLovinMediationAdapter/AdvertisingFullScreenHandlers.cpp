/*
 * Loads, retries and shows one SDK ad at a time for a placement; the rewarded and app-open
 * variants supply only rules and the SDK object. A load passes the rule checks, joins the pending
 * callers and, unless one already runs, starts the SDK. The SDK's load callbacks tell the observer
 * at once and change the handler's state in a later task, where they retry or complete the waiting
 * callers. A show parks two callbacks: the presentation one is used up when the ad displays or
 * fails to, the dismiss one when it hides.
 */
#include <AppLovinMediationAdapter/AdvertisingFullScreenHandlers.h>

namespace orvik {

namespace sdk = platform::vendors::mediation;
using Code = AdsMediationError::Code;

AdvertisingSingleAdHandler::AdvertisingSingleAdHandler(
    AdvertisingSingleAdRules rules, AppLovinConfiguration configuration,
    std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : rules_(rules),
      configuration_(std::move(configuration)),
      lifecycleObserver_(std::move(lifecycleObserver)),
      customDataSerializer_(std::move(customDataSerializer)) {}

// Any ad type other than `reward` reads the app-open map.
const AppLovinConfiguration::PlacementMap& AdvertisingSingleAdHandler::placementMap() const {
  return rules_.adType == AdType::reward ? configuration_.rewardedVideoIDs : configuration_.appOpenIDs;
}

// Refusals and an already loaded ad are answered before this method returns, so `completion` must
// be callable and may run inside the call.
void AdvertisingSingleAdHandler::load(const std::string& placementName, std::optional<double> timeout,
                                      MediationCompletion completion) {
  const auto& ids = placementMap();
  const auto id = ids.find(placementName);
  const bool missing = id == ids.end();
  // The rule decides which error wins when several apply. With placement A loading, a load of an
  // unknown placement X gives `placementNotFound` for rewarded ads but `alreadyLoading` for
  // app-open ads, which look at `missing` only after the other two checks.
  if (rules_.placementCheckedFirst && missing) return completion(AdsMediationError::of(rules_.placementNotFound));
  // The dismiss callback doubles as the mark of a running presentation: it is set in `showAd` and
  // emptied when the ad hides or fails to display.
  if (currentDismissCompletion_) return completion(AdsMediationError::of(rules_.alreadyPresenting));
  if (isLoading_ && placementName_ != placementName) return completion(AdsMediationError::of(rules_.alreadyLoading));
  if (missing) return completion(AdsMediationError::of(rules_.placementNotFound));
  // The ad unit is compared because `ad_` may still hold the ad of another placement; that one
  // must not answer this load.
  if (ad_ && ad_->isReady() && ad_->adUnitId() == id->second) return completion(std::nullopt);

  std::optional<double> limit = timeout;
  if (!limit && rules_.defaultTimeoutFromConfiguration) limit = configuration_.rewardedVideoTimeout;
  std::optional<AdsMediationError> timeoutError;
  // Without a limit the caller is added with 0 and no error. An app-open load with no `timeout`
  // ends up here, while a rewarded one takes `rewardedVideoTimeout` first.
  if (limit) timeoutError = AdsMediationError::timedOut(rules_.timedOut, *limit);
  pendingLoads_->add(std::move(completion), limit.value_or(0), timeoutError);
  if (isLoading_) return;  // the running load of this placement completes this caller too

  placementName_ = placementName;
  ad_ = sdkAd(id->second);
  // Set at each started load, since `sdkAd` may return a new object. The handler must be owned by
  // a `shared_ptr`, or the weak pointer is empty and `shared_from_this` in the callbacks throws.
  ad_->setDelegate(weak_from_this());
  retryAttempts_ = 0;
  isLoading_ = true;
  startSdkLoad();
}

// Serves the first attempt and each retry, so the observer hears one request per attempt, not one
// per call of `load`.
void AdvertisingSingleAdHandler::startSdkLoad() {
  ad_->load();
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRequestAd(rules_.adType, ad_->adUnitId(), placementName_.value_or(""));
}

// Works on the placement of the latest started load; callers cannot name another. Each refusal
// goes to `onPresentation` alone and leaves `onDismiss` uncalled.
void AdvertisingSingleAdHandler::showAd(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                        std::function<void(bool rewarded)> onDismiss) {
  if (currentPresentationCompletion_) return onPresentation(AdsMediationError::of(rules_.alreadyPresenting));
  if (!placementName_ || !ad_) return onPresentation(AdsMediationError::of(rules_.notLoaded));
  if (!ad_->isReady()) return onPresentation(AdsMediationError::of(rules_.stillLoading));
  // Both callbacks are stored and the reward flag cleared before the SDK's `show`, so a delegate
  // call made during it finds them, and a reward from an earlier show is not reported again.
  currentPresentationCompletion_ = std::move(onPresentation);
  currentDismissCompletion_ = std::move(onDismiss);
  rewardGranted_ = false;
  ad_->show(placementName_, customDataSerializer_->customDataFor(origin));
  const auto& ids = placementMap();
  const auto id = ids.find(*placementName_);
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->willTryToDisplayAd(rules_.adType, id == ids.end() ? ad_->adUnitId() : id->second, *placementName_);
}

void AdvertisingSingleAdHandler::didLoadAd(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didLoadAd(rules_.adType, ad->adUnitId, AppLovinAdPayload(ad));
  appLovinLater(shared_from_this(), [](AdvertisingSingleAdHandler& self) {
    // Cleared before the callers are completed, so a completion that calls `load` again is not
    // taken for one joining the finished load.
    self.isLoading_ = false;
    self.pendingLoads_->completeAll(std::nullopt);
  });
}

void AdvertisingSingleAdHandler::didFailToLoadAd(const std::string& adUnitId, const sdk::AdError& error) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didFailToLoadAd(rules_.adType, adUnitId, AppLovinErrorPayload(error));
  appLovinLater(shared_from_this(), [error](AdvertisingSingleAdHandler& self) {
    // With `maxRetry` 2, failures one and two schedule retries with attempt numbers 1 and 2, and
    // the third ends the load: three SDK loads in all.
    if (self.retryAttempts_ < self.configuration_.maxRetry) {
      ++self.retryAttempts_;
      // The timer belongs to the handler, so a strong pointer in its callback would keep the
      // handler alive through its own member.
      std::weak_ptr<AdvertisingSingleAdHandler> weak = self.weak_from_this();
      self.retryTimer_.schedule(self.retryAttempts_, [weak] {
        if (auto again = weak.lock()) again->startSdkLoad();
      });
      // `isLoading_` stays true during the back-off: the same placement's callers still join, and
      // other placements are still refused.
      return;
    }
    self.isLoading_ = false;
    // The waiting callers get the message of the final failure; earlier ones reach only the
    // observer.
    self.pendingLoads_->completeAll(AdsMediationError::sdk(error.message));
  });
}

void AdvertisingSingleAdHandler::didRewardUser(const sdk::AdRef&) {
  // Set at once, not in a later task: the SDK may report the ad hidden in the same turn, and the
  // dismiss callback reads the flag then, so a deferred flag would lose the earned reward (and
  // could land on the next show instead).
  rewardGranted_ = true;
}

void AdvertisingSingleAdHandler::didDisplayAd(const sdk::AdRef& ad) {
  // The member is emptied before the call, so the callback runs at most once per show and sees no
  // presentation pending.
  if (auto completion = std::exchange(currentPresentationCompletion_, nullptr)) completion(std::nullopt);
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didRecordImpression(rules_.adType, ad->adUnitId, AppLovinAdPayload(ad));
}

void AdvertisingSingleAdHandler::didHideAd(const sdk::AdRef&) {
  // Emptying the member first lets the dismiss callback call `load` for the next ad without
  // getting `alreadyPresenting`.
  if (auto dismiss = std::exchange(currentDismissCompletion_, nullptr)) dismiss(rewardGranted_);
}

// Drops the dismiss callback uncalled: after a failed display the caller hears only the
// presentation error. It goes first so that the error callback may load again.
void AdvertisingSingleAdHandler::failPresentation(const sdk::AdError& error) {
  currentDismissCompletion_ = nullptr;
  if (auto completion = std::exchange(currentPresentationCompletion_, nullptr))
    completion(AdsMediationError::sdk(error.message));
}

void AdvertisingSingleAdHandler::didFailToDisplayAd(const sdk::AdRef&, const sdk::AdError& error) {
  // In the deferred case both callbacks stay in place until the task runs, so loads are refused
  // until then.
  if (!rules_.displayFailureLater) return failPresentation(error);
  appLovinLater(shared_from_this(), [error](AdvertisingSingleAdHandler& self) { self.failPresentation(error); });
}

void AdvertisingSingleAdHandler::didPayRevenue(const sdk::AdRef& ad) {
  if (auto* observer = appLovinObserver(lifecycleObserver_))
    observer->didPayRevenue(rules_.adType, ad->adUnitId, AppLovinAdPayload(ad),
                            makeAppLovinRevenueInfo(*ad, rules_.adType));
}

// These rules make an unknown placement win over the other load errors, give each load without a
// limit the configured one, and report a display failure within the SDK's callback.
AdvertisingRewardedAdHandler::AdvertisingRewardedAdHandler(
    AppLovinConfiguration configuration, std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
    std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : AdvertisingSingleAdHandler(
          AdvertisingSingleAdRules{
              .adType = AdType::reward,
              .placementNotFound = Code::rewardedVideoPlacementNotFound,
              .alreadyPresenting = Code::rewardedVideoAlreadyPresenting,
              .alreadyLoading = Code::rewardedVideoAlreadyLoading,
              .timedOut = Code::rewardedVideoPlacementTimedOut,
              .notLoaded = Code::rewardedVideoNotLoaded,
              .stillLoading = Code::rewardedVideoStillLoading,
              .placementCheckedFirst = true,
              .defaultTimeoutFromConfiguration = true,
              .displayFailureLater = false,
          },
          std::move(configuration), std::move(lifecycleObserver), std::move(customDataSerializer)) {}

// Asks the SDK for its shared object of the ad unit instead of constructing one.
std::shared_ptr<sdk::FullScreenAd> AdvertisingRewardedAdHandler::sdkAd(const std::string& adUnitId) {
  return sdk::RewardedAd::shared(adUnitId);
}

// The opposite choices to the rewarded rules: busy errors come before an unknown placement, a load
// without a limit has no timeout, and a display failure is handled in a later task.
AdvertisingAppOpenHandler::AdvertisingAppOpenHandler(AppLovinConfiguration configuration,
                                                     std::shared_ptr<AppLovinLifecycleObserver> lifecycleObserver,
                                                     std::shared_ptr<AppLovinCustomDataSerializer> customDataSerializer)
    : AdvertisingSingleAdHandler(
          AdvertisingSingleAdRules{
              .adType = AdType::appOpen,
              .placementNotFound = Code::appOpenPlacementNotFound,
              .alreadyPresenting = Code::appOpenAlreadyPresenting,
              .alreadyLoading = Code::appOpenAlreadyLoading,
              .timedOut = Code::appOpenTimedOut,
              .notLoaded = Code::appOpenNotLoaded,
              .stillLoading = Code::appOpenStillLoading,
              .placementCheckedFirst = false,
              .defaultTimeoutFromConfiguration = false,
              .displayFailureLater = true,
          },
          std::move(configuration), std::move(lifecycleObserver), std::move(customDataSerializer)) {}

std::shared_ptr<sdk::FullScreenAd> AdvertisingAppOpenHandler::sdkAd(const std::string& adUnitId) {
  // A new app-open object at every load start.
  return std::make_shared<sdk::AppOpenAd>(adUnitId);
}

// The wrapper drops the reward flag. It is non-empty even when `onDismiss` is empty, so `load`
// still recognises the presentation as running.
void AdvertisingAppOpenHandler::show(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                     std::function<void()> onDismiss) {
  showAd(origin, std::move(onPresentation), [onDismiss = std::move(onDismiss)](bool) {
    if (onDismiss) onDismiss();
  });
}

}  // namespace orvik

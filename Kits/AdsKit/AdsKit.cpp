/*
 * Puts checks on advertising, consent and cooldown in front of a mediation object that does the
 * actual loading and showing of ads. create() builds the kit and start() subscribes to SDK
 * readiness and the two consent answers before mediation is started. Once these are in, openGate()
 * runs on the main executor, hands the consents to mediation and releases the loads parked until
 * then. Loads and banners wait for that gate, while the other shows go straight to mediation.
 * Callbacks given to mediation hold the kit weakly, and the coroutine forms wrap callbacks through
 * awaitCompletion().
 */
#include <AdsKit/AdsKit.h>

#include <AdsKit/AdsKitEvent.h>
#include <AdsKit/AdsPerformanceTracker.h>
#include <AdsKit/MediationTelemetryDispatcher.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>

#include <nlohmann/json.hpp>

#include <tuple>

namespace orvik {
namespace {

using Code = AdsKitError::Code;

platform::Executor mainExecutor() { return platform::RunLoop::main().executor(); }

// The skip reason of an interstitial presentation failure; none for `undetermined`.
std::optional<std::string> interstitialSkipReason(const PresentationFailure& failure) {
  // The switch has no default, so a compiler that checks enum switches can point out a reason
  // added later. Such a reason would reach the last return and raise no skip event.
  switch (failure.reason) {
    case PresentationFailure::Reason::loadErrorNoFill:
      return "no_fill";
    case PresentationFailure::Reason::loadErrorOther:
      return "other";
    case PresentationFailure::Reason::notLoaded:
      return "not_loaded";
    case PresentationFailure::Reason::loading:
      return "still_loading";
    case PresentationFailure::Reason::presenting:
      return "already_showing";
    case PresentationFailure::Reason::undetermined:
      return std::nullopt;
  }
  return std::nullopt;
}

// Turns a callback-style call into an awaitable one. start receives a completion and has to call
// it once: an error is thrown at the co_await, and an empty optional resumes it normally.
template <typename Start>
platform::Task<void> awaitCompletion(Start start) {
  return platform::withContinuation<void>(
      [start = std::move(start)](platform::Continuation<void> continuation) mutable {
        start([continuation](std::optional<AdsKitError> error) {
          if (error)
            continuation.resumeThrowing(std::make_exception_ptr(*error));
          else
            continuation.resume();
        });
      });
}

}  // namespace

// Takes the dependencies by non-const reference because the completion is moved out. Everything
// else is copied, since start() reads the same object afterwards.
AdsKit::AdsKit(Dependencies& d)
    : mediation_(d.mediation),
      globalAdvertisingSwitch_(d.globalAdvertisingSwitch),
      readyToPreloadCompletion_(std::move(d.readyToPreloadCompletion)),
      eventHandler_(d.eventHandler),
      configuration_(d.configuration),
      attAnsweredPublisher_(d.attAnsweredPublisher),
      cmpConsentPublisher_(d.cmpConsentPublisher) {}

std::shared_ptr<AdsKit> AdsKit::create(Dependencies dependencies) {
  // Two steps are needed: start() calls weak_from_this(), which yields a usable pointer only once
  // a shared_ptr owns the kit, so the work cannot move into the constructor.
  std::shared_ptr<AdsKit> kit(new AdsKit(dependencies));
  kit->start(dependencies);
  return kit;
}

// A wait timer holds the state of its wait and not the kit, so one left running would still fire
// after the kit is gone.
AdsKit::~AdsKit() {
  for (auto id : waitTimers_) platform::Clock::shared().cancel(id);
}

void AdsKit::start(Dependencies& d) {
  auto& defaults = d.userDefaults ? *d.userDefaults : platform::UserDefaults::standard();
  // The order counts: the detector below takes a reference to the cooldown manager, and the
  // telemetry dispatcher takes the performance tracker.
  cooldownManager_ = std::make_unique<CooldownManagerImpl>(std::make_shared<CooldownDataStorageUserDefaults>(defaults),
                                                           configuration_);
  appOpenSoftLaunchOpportunitiesDetector_ = std::make_unique<AppOpenSoftLaunchOpportunitiesDetector>(
      *mediation_, *cooldownManager_,
      d.notificationCenter ? *d.notificationCenter : platform::system::NotificationCenter::defaultCenter());
  performanceTracker_ = d.performanceTracker ? d.performanceTracker
                                             : std::make_shared<AdsPerformanceTrackerImpl>(
                                                   d.installationId, configuration_.performanceTracking);
  telemetry_ = std::make_shared<MediationTelemetryDispatcher>(performanceTracker_, d.revenueEventDelegate,
                                                              eventHandler_, mediation_->mediationId());
  // Set before mediation starts, so that loads asked for in the meantime are parked.
  adLoadAvailability_ = AdLoadAvailability::preparing;

  // The subscription is stored in the kit itself, so a strong pointer in its callback would keep
  // the kit alive in a cycle.
  std::weak_ptr<AdsKit> weak = weak_from_this();
  using Answers = std::tuple<bool, Consent, Consent>;
  auto answers = platform::combineLatest(adsSDKReadySubject_.publisher(), cmpConsentPublisher_, attAnsweredPublisher_);
  // Opens on the first combination with a ready SDK and an answered ATT. The CMP value is passed
  // on but not waited for: (true, undetermined, answered) goes through, while (true, answered,
  // undetermined) is held back.
  auto gate = platform::first(platform::filter(
      answers, [](const Answers& v) { return std::get<0>(v) && std::get<2>(v) != Consent::undetermined; }));
  gate.sink([weak](const std::tuple<bool, Consent, Consent>& v) {
        // Publishers may deliver elsewhere, so the gate is opened through the main executor. The
        // kit is looked up again there, as it may be gone by the time the posted work runs.
        platform::post(mainExecutor(), [weak, cmp = std::get<1>(v), att = std::get<2>(v)] {
          if (auto self = weak.lock()) self->openGate(cmp, att);
        });
      })
      .store(cancellables_);

  // startMediation() reads this field, so it has to be set first.
  installationId_ = d.installationId;
  startMediation();
}

void AdsKit::startMediation() {
  std::weak_ptr<AdsKit> weak = weak_from_this();
  mediation_->initialize(installationId_, telemetry_, [weak] {
    // The start has ended, whatever its outcome: the SDK reports its own failures, and a load it
    // cannot serve fails at the load.
    if (auto self = weak.lock()) self->adsSDKReadySubject_.send(true);
  });
}

// Moves the kit to ready once; a second call returns at the check. Consent goes to mediation
// before anything is released, so no parked load starts without it.
void AdsKit::openGate(Consent cmp, Consent att) {
  if (adLoadAvailability_ == AdLoadAvailability::readyToLoad) return;
  mediation_->setConsent(cmp, att);
  // Changed before the waiting loads run, so that a load asked for from within one of them finds
  // the new state.
  adLoadAvailability_ = AdLoadAvailability::readyToLoad;
  // The list is emptied before the loop. A callback that parks another load then adds to the fresh
  // member vector and cannot invalidate this iteration.
  auto waiting = std::exchange(loadContinuations_, {});
  for (auto& resume : waiting) resume();
  preloadAppOpenPlacement(std::nullopt);
  // Set even when no completion was given, as askedTooEarlyReason() reads it to tell the time
  // before the gate from the time after. It is also set before the completion runs, so an ad shown
  // from there gets the later reason.
  readyToPreloadCompletionCalled_ = true;
  // The exchange clears the member first, so the completion runs at most once and what it captured
  // is released afterwards.
  if (auto completion = std::exchange(readyToPreloadCompletion_, nullptr)) completion();
}

// Runs resume at once, inside this call, when the kit is ready. Otherwise it is kept until
// openGate(), which runs the parked callbacks in the order they came.
void AdsKit::ensureAdsReadyToLoad(std::function<void()> resume) {
  if (isReady()) {
    resume();
    return;
  }
  loadContinuations_.push_back(std::move(resume));
}

platform::Task<void> AdsKit::ensureAdsReadyToLoad() {
  // Returns without suspending when ready; otherwise the continuation is parked through the
  // callback overload like any other load.
  if (isReady()) co_return;
  auto body = [weak = weak_from_this()](platform::Continuation<void> continuation) {
    if (auto self = weak.lock()) self->ensureAdsReadyToLoad([continuation] { continuation.resume(); });
  };
  co_await platform::withContinuation<void>(std::move(body));
}

void AdsKit::raise(const AdsKitEvent& event) {
  // Without an event handler the event is dropped, so callers need no check of their own.
  if (eventHandler_) eventHandler_->handle(event.name(), event.parameters());
}

// Answers ready or timedOut, whichever comes first. If the SDK is already up, completion runs
// inside this call; otherwise it is posted to the main executor.
void AdsKit::waitForAdsSDKReady(double timeout, std::function<void(WaitResult)> completion) {
  if (adsSDKReadySubject_.value()) {
    completion(WaitResult::ready);
    return;
  }
  struct Wait {
    std::function<void(WaitResult)> completion;
    bool done = false;
  };
  // Shared by the subscription and the timer, so that both see the same done flag.
  auto wait = std::make_shared<Wait>(Wait{std::move(completion)});
  auto finish = [wait](WaitResult result) {
    // The later of the two arrives here and stops. Both call finish on the main executor, so the
    // flag needs no lock, and the completion is moved out only once.
    if (wait->done) return;
    wait->done = true;
    platform::post(mainExecutor(), [completion = std::move(wait->completion), result] { completion(result); });
  };
  platform::first(platform::filter(adsSDKReadySubject_.publisher(), [](bool ready) { return ready; }))
      .sink([finish](bool) { platform::post(mainExecutor(), [finish] { finish(WaitResult::ready); }); })
      .store(cancellables_);
  // A negative timeout becomes zero, so the timer is due at once; 0.5 gives 500,000,000
  // nanoseconds.
  const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(
      std::chrono::duration<double>(std::max(0.0, timeout)));
  waitTimers_.push_back(
      platform::Clock::shared().schedule(delay, mainExecutor(), [finish] { finish(WaitResult::timedOut); }));
}

// Turns down cases in which waiting is pointless before it waits: no name given and no app open
// placement configured, or a running cooldown. A given name is not checked against the configured
// ones.
void AdsKit::waitForAppOpenAvailability(const std::optional<std::string>& placementName, double timeout,
                                        std::function<void(WaitResult)> completion) {
  if (!placementName && mediation_->placementNames(AdType::appOpen).empty()) return completion(WaitResult::error);
  if (cooldownManager_->isInCooldown(AdvertisingPlacementType::appOpen)) return completion(WaitResult::error);
  // What is waited for is the SDK, not a loaded ad, so ready does not promise one. With a timeout
  // of 0 this is reached only if an app open ad is already loaded; without one the answer is
  // error.
  if (timeout > 0 || mediation_->isAppOpenReady()) return waitForAdsSDKReady(timeout, std::move(completion));
  completion(WaitResult::error);
}

// Loads -----------------------------------------------------------------------------------------

void AdsKit::loadInterstitialPlacement(const std::string& name, Completion completion) {
  if (!completion) completion = [](std::optional<AdsKitError>) {};
  // Checked before the gate, so a disabled ad type is answered at once and does not wait for
  // consent.
  if (!allowed(AdType::interstitial)) return completion(AdsKitError::of(Code::advertisingDisabled));
  ensureAdsReadyToLoad([weak = weak_from_this(), name, completion] {
    auto self = weak.lock();
    if (!self) return;
    self->mediation_->loadInterstitial(name, [completion](std::exception_ptr error) {
      if (error)
        completion(AdsKitError::mediation(error));
      else
        completion(std::nullopt);
    });
  });
}

// The name is taken by value because the coroutine can outlive the caller's argument. The other
// coroutine forms do the same.
platform::Task<void> AdsKit::loadInterstitialPlacement(std::string name) {
  // Holds the kit strongly, unlike the callback form, so that it stays alive for the awaiting
  // caller.
  auto start = [self = shared_from_this(), name](Completion done) {
    self->loadInterstitialPlacement(name, std::move(done));
  };
  co_await awaitCompletion(std::move(start));
}

// A load nobody waits for: a disabled type or a missing placement ends it silently, and a load
// error is dropped. Without a name the first configured placement is used. Before the gate opens,
// the request is parked like other loads.
void AdsKit::preloadAppOpenPlacement(const std::optional<std::string>& name) {
  if (!allowed(AdType::appOpen)) return;
  std::string chosen;
  if (name) {
    chosen = *name;
  } else {
    const auto names = mediation_->placementNames(AdType::appOpen);
    if (names.empty()) return;
    chosen = names.front();
  }
  runAppOpenLoad(chosen, std::nullopt, [](std::optional<AdsKitError>) {});
}

void AdsKit::loadAppOpenPlacement(const std::optional<std::string>& name, std::optional<double> timeout,
                                  Completion completion) {
  if (!completion) completion = [](std::optional<AdsKitError>) {};
  if (!allowed(AdType::appOpen)) return completion(AdsKitError::of(Code::advertisingDisabled));
  std::string chosen;
  if (name) {
    chosen = *name;
  } else {
    const auto names = mediation_->placementNames(AdType::appOpen);
    // Here a caller is waiting, so having no placement is reported as an error, unlike in the
    // preload.
    if (names.empty()) return completion(AdsKitError::of(Code::appOpenPlacementNotFound));
    chosen = names.front();
  }
  runAppOpenLoad(chosen, timeout, std::move(completion));
}

// The common end of preloads and loads. It does not check whether app open ads are allowed, so
// each caller does that first.
void AdsKit::runAppOpenLoad(std::string name, std::optional<double> timeout, Completion completion) {
  ensureAdsReadyToLoad([weak = weak_from_this(), name, timeout, completion] {
    auto self = weak.lock();
    if (!self) return;
    self->mediation_->loadAppOpen(name, timeout, [weak, name, completion](std::optional<LoadFailure> failure) {
      if (!failure) return completion(std::nullopt);
      // Only a failure that carries a duration counts as a timeout and raises the event. The
      // completion gets the mediation error in either case, even if the kit is gone and no event
      // can be raised.
      if (auto kit = weak.lock(); kit && failure->timedOutDuration)
        kit->raise(AdsKitEvent::timeout(AdType::appOpen, name, *failure->timedOutDuration));
      completion(AdsKitError::mediation(failure->mediationError));
    });
  });
}

platform::Task<void> AdsKit::loadAppOpenPlacement(std::string name, std::optional<double> timeout) {
  auto start = [self = shared_from_this(), name, timeout](Completion done) {
    // The name is required here, so the lookup of a default is skipped and runAppOpenLoad() is
    // called directly, which makes this check necessary.
    if (!self->allowed(AdType::appOpen)) return done(AdsKitError::of(Code::advertisingDisabled));
    self->runAppOpenLoad(name, timeout, std::move(done));
  };
  co_await awaitCompletion(std::move(start));
}

void AdsKit::loadRewardedVideoPlacement(const std::string& name, std::optional<double> timeout, Completion completion) {
  if (!completion) completion = [](std::optional<AdsKitError>) {};
  if (!allowed(AdType::reward)) return completion(AdsKitError::of(Code::advertisingDisabled));
  // Follows the same path as an app open load: wait for the gate, load, and raise a timeout event
  // only when the failure has a duration.
  ensureAdsReadyToLoad([weak = weak_from_this(), name, timeout, completion] {
    auto self = weak.lock();
    if (!self) return;
    self->mediation_->loadRewardedVideo(name, timeout, [weak, name, completion](std::optional<LoadFailure> failure) {
      if (!failure) return completion(std::nullopt);
      if (auto kit = weak.lock(); kit && failure->timedOutDuration)
        kit->raise(AdsKitEvent::timeout(AdType::reward, name, *failure->timedOutDuration));
      completion(AdsKitError::mediation(failure->mediationError));
    });
  });
}

platform::Task<void> AdsKit::loadRewardedVideoPlacement(std::string name, std::optional<double> timeout) {
  auto start = [self = shared_from_this(), name, timeout](Completion done) {
    self->loadRewardedVideoPlacement(name, timeout, std::move(done));
  };
  co_await awaitCompletion(std::move(start));
}

void AdsKit::displayBannerPlacement(const std::string& name, const std::optional<std::string>& origin,
                                    std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                                    Completion completion) {
  if (!completion) completion = [](std::optional<AdsKitError>) {};
  if (!allowed(AdType::banner)) return completion(AdsKitError::of(Code::advertisingDisabled));
  // The closure owns a share of the container, so the view stays alive while the request waits for
  // the gate.
  ensureAdsReadyToLoad([weak = weak_from_this(), name, origin, container, adaptiveBannerSupport, completion] {
    auto self = weak.lock();
    if (!self) return;
    self->mediation_->showBanner(name, origin, container, adaptiveBannerSupport,
                                 [completion](std::exception_ptr error) {
                                   if (error)
                                     completion(AdsKitError::mediation(error));
                                   else
                                     completion(std::nullopt);
                                 });
  });
}

platform::Task<void> AdsKit::displayBannerPlacement(std::string name, std::optional<std::string> origin,
                                                    std::shared_ptr<platform::ui::View> container,
                                                    bool adaptiveBannerSupport) {
  auto start = [self = shared_from_this(), name, origin, container, adaptiveBannerSupport](Completion done) {
    self->displayBannerPlacement(name, origin, container, adaptiveBannerSupport, std::move(done));
  };
  co_await awaitCompletion(std::move(start));
}

// Shows -----------------------------------------------------------------------------------------

bool AdsKit::isLoadShortage(const PresentationFailure& failure) {
  using R = PresentationFailure::Reason;
  return failure.reason == R::loadErrorOther || failure.reason == R::loadErrorNoFill ||
         failure.reason == R::notLoaded || failure.reason == R::loading;
}

std::string AdsKit::askedTooEarlyReason() const {
  // Before openGate() the host has not yet been told that it may preload. After it, the shortage
  // is put down to a preload that has not finished.
  return readyToPreloadCompletionCalled_ ? "first_preload_not_done" : "ready_to_preload_completion_not_called";
}

void AdsKit::showInterstitialPlacement(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                                       Presentation onPresentation, std::function<void()> onDismiss) {
  if (!onPresentation) onPresentation = [](std::optional<AdsKitError>) {};
  if (!onDismiss) onDismiss = [] {};
  // Captures this, which is fine only because it is called before this method returns. The
  // callback given to mediation repeats the lookup through the weak pointer. Without a name, the
  // last loaded placement is used, then an empty string.
  const auto placementForEvent = [this, name] {
    return name ? *name : mediation_->lastLoadedInterstitialPlacementName().value_or("");
  };
  if (!allowed(AdType::interstitial)) {
    raise(AdsKitEvent::skip(AdType::interstitial, placementForEvent(), "other"));
    return onPresentation(AdsKitError::of(Code::advertisingDisabled));
  }
  // Comes after the check for disabled advertising, so if both apply, the event says "other" and
  // the error is advertisingDisabled.
  if (cooldownManager_->isInCooldown(AdvertisingPlacementType::interstitial)) {
    raise(AdsKitEvent::skip(AdType::interstitial, placementForEvent(), "not_enough_time_elapsed"));
    return onPresentation(AdsKitError::of(Code::interstitialDelayNotRespected));
  }
  std::weak_ptr<AdsKit> weak = weak_from_this();
  mediation_->showInterstitial(
      name, origin,
      [weak, name, onPresentation](std::optional<PresentationFailure> failure) {
        if (!failure) return onPresentation(std::nullopt);
        if (auto self = weak.lock()) {
          // An undetermined failure has no reason text and raises no skip event, but the caller
          // still gets the error below.
          if (auto reason = interstitialSkipReason(*failure)) {
            const auto placement = name ? *name : self->mediation_->lastLoadedInterstitialPlacementName().value_or("");
            self->raise(AdsKitEvent::skip(AdType::interstitial, placement, *reason));
          }
        }
        onPresentation(AdsKitError::mediation(failure->mediationError));
      },
      [weak, onDismiss] {
        // The display is recorded on dismissal, not on presentation, so the time an ad stays on
        // screen does not count towards the cooldown.
        if (auto self = weak.lock()) self->cooldownManager_->registerDisplay(AdvertisingPlacementType::interstitial);
        onDismiss();
      });
}

void AdsKit::showAppOpenPlacement(const std::optional<std::string>& origin, Presentation onPresentation,
                                  std::function<void()> onDismiss) {
  if (!onPresentation) onPresentation = [](std::optional<AdsKitError>) {};
  if (!onDismiss) onDismiss = [] {};
  // No skip event is raised here, unlike for a disabled interstitial.
  if (!allowed(AdType::appOpen)) return onPresentation(AdsKitError::of(Code::advertisingDisabled));
  if (cooldownManager_->isInCooldown(AdvertisingPlacementType::appOpen)) {
    raise(AdsKitEvent::skip(AdType::appOpen, mediation_->loadedAppOpenPlacementName().value_or(""),
                            "not_enough_time_elapsed"));
    return onPresentation(AdsKitError::of(Code::appOpenDelayNotRespected));
  }
  std::weak_ptr<AdsKit> weak = weak_from_this();
  mediation_->showAppOpen(
      origin,
      [weak, onPresentation](std::optional<PresentationFailure> failure) {
        if (!failure) return onPresentation(std::nullopt);
        if (auto self = weak.lock()) {
          if (isLoadShortage(*failure))
            self->raise(AdsKitEvent::askedTooEarly(AdType::appOpen, self->askedTooEarlyReason()));
          // A failed show asks for the next ad whatever the reason was. With no loaded placement
          // the name is empty, and the preload falls back to the first configured one.
          self->preloadAppOpenPlacement(self->mediation_->loadedAppOpenPlacementName());
        }
        onPresentation(AdsKitError::mediation(failure->mediationError));
      },
      [weak, onDismiss] {
        if (auto self = weak.lock()) {
          // Recorded first and then preloaded, so the next ad is already being fetched while the
          // cooldown runs. Both happen before the caller's onDismiss.
          self->cooldownManager_->registerDisplay(AdvertisingPlacementType::appOpen);
          self->preloadAppOpenPlacement(self->mediation_->loadedAppOpenPlacementName());
        }
        onDismiss();
      });
}

// Has no cooldown check, so a rewarded video can be shown again at once, though its dismissal is
// still recorded. Unlike app open, neither a failure nor a dismissal preloads the next one.
void AdsKit::showRewardedVideoPlacement(const std::optional<std::string>& origin, Presentation onPresentation,
                                        std::function<void(bool)> onDismiss) {
  if (!onPresentation) onPresentation = [](std::optional<AdsKitError>) {};
  if (!onDismiss) onDismiss = [](bool) {};
  if (!allowed(AdType::reward)) return onPresentation(AdsKitError::of(Code::advertisingDisabled));
  std::weak_ptr<AdsKit> weak = weak_from_this();
  mediation_->showRewardedVideo(
      origin,
      [weak, onPresentation](std::optional<PresentationFailure> failure) {
        if (!failure) return onPresentation(std::nullopt);
        if (auto self = weak.lock(); self && isLoadShortage(*failure))
          self->raise(AdsKitEvent::askedTooEarly(AdType::reward, self->askedTooEarlyReason()));
        onPresentation(AdsKitError::mediation(failure->mediationError));
      },
      [weak, onDismiss](bool rewarded) {
        // Recorded whether or not the user earned the reward; rewarded is only passed on.
        if (auto self = weak.lock()) self->cooldownManager_->registerDisplay(AdvertisingPlacementType::reward);
        onDismiss(rewarded);
      });
}

// Only a weak pointer is handed on, so the caller has to keep the listener alive. The detector
// exists once start() has run, which create() sees to.
void AdsKit::setAppOpenOpportunitiesListener(std::weak_ptr<AppOpenOpportunitiesListener> listener) {
  appOpenSoftLaunchOpportunitiesDetector_->setListener(std::move(listener));
}

}  // namespace orvik

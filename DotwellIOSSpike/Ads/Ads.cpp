/*
 * Runs the full-screen ad flows as main-loop coroutines over one shared `AdsState`. A show call
 * passes its gates, raises the busy flag, puts up the loading panel and awaits a bool that the
 * facade's callbacks, a timer or the loss of those callbacks delivers; `PresentationState` lets
 * the first of them count. Loads run apart from this: an interstitial placement goes idle,
 * loading, ready, and back to idle once a presentation takes it. Work that outlives a `reset` is
 * recognised by the generation number it started with.
 */
#include <Ads/Ads.h>

#include <Overlay/AdContext.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>

#include <iostream>
#include <map>

namespace dotwell {
namespace {

using Clock = std::chrono::system_clock;

constexpr const char* kFacadeErrorDomain = "OrvikAdvertisingSDK.OrvikAdvertisingError";

const platform::Logger& adsLog() {
  static const platform::Logger log("com.velloro.dotwell", "Ads");
  return log;
}
constexpr const char* kRewardedErrorDomain = "DotwellIOSSpike.Ads.RewardedVideoError";

// Everything the static methods share. There is no lock, so it must be touched on the main loop
// only.
struct AdsState {
  bool isPresentingFullscreen = false;
  // Initialised when `state()` is first called, so the 30-second gap already counts from there
  // even if `markLaunch` has not run.
  Clock::time_point lastFullscreenEndedAt = platform::Clock::shared().now();
  bool launchMarked = false;
  Clock::time_point inGameIntervalStart{};
  Ads::PreloadState rewardedPreloadState = Ads::PreloadState::notStarted;
  // True only while the load task is under way; `awaitRewardedPreload` uses it to tell a load
  // worth waiting for from a start that was refused.
  bool rewardedPreloadRunning = false;
  // Flows suspended until the current rewarded load ends; the load task resumes them all together.
  std::vector<platform::Continuation<void>> rewardedWaiters;
  std::map<std::string, Ads::LoadState> interstitialLoadStates{
      {std::string(kInterstitialHighPlacement), Ads::LoadState::idle},
      {std::string(kInterstitialPlacement), Ads::LoadState::idle}};
  // Handles are kept so that `reset` can cancel the work; each task erases its own entry when it
  // gets to its end in the same generation.
  std::map<std::string, platform::TaskHandle<void>> interstitialLoadTasks;
  std::map<std::string, platform::TaskHandle<void>> interstitialRetryTasks;
  std::function<bool()> adminNoRvs;
  std::chrono::milliseconds presentationTimeLimit{10'000};
  // Goes up by one at each `reset`. Tasks and posted endings carry the value they started with and
  // drop their result when it no longer matches.
  std::uint64_t generation = 0;
};

AdsState& state() {
  static AdsState s;
  return s;
}

// The order is the order of preference: `showInterstitialIfEligible` tries the high placement
// first and falls back to the other.
const std::vector<std::string>& interstitialPlacements() {
  static const std::vector<std::string> placements{std::string(kInterstitialHighPlacement),
                                                   std::string(kInterstitialPlacement)};
  return placements;
}

platform::Executor mainExecutor() { return platform::RunLoop::main().executor(); }

// Treats a facade that exists but is not ready like one that is absent, so callers need a single
// null check.
std::shared_ptr<orvik::OrvikAdvertising> readyFacade() {
  auto ads = orvik::OrvikAdvertising::shared();
  return ads && ads->isReady() ? ads : nullptr;
}

AdsFlowError flowError(const orvik::OrvikAdvertisingError& error) {
  return AdsFlowError{kFacadeErrorDomain, static_cast<std::int64_t>(error.code()), error.what()};
}

// Rethrows to recover the type. The facade's own error is tried first so that its code survives;
// other standard exceptions end up as "DotwellError" with code 0.
AdsFlowError flowError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const orvik::OrvikAdvertisingError& e) {
    return flowError(e);
  } catch (const std::exception& e) {
    return AdsFlowError{"DotwellError", 0, e.what()};
  }
}

std::optional<AdContextError> contextError(const std::optional<AdsFlowError>& error) {
  if (!error) return std::nullopt;
  return AdContextError{error->domain, error->code};
}

// `log` separates the two kinds of event here: preload phases are recorded quietly, presentation
// phases are recorded and logged.
void context(std::string format, std::string phase, std::string placement, std::string origin, bool log,
             const std::optional<AdsFlowError>& error = std::nullopt) {
  AdContext c{std::move(format), std::move(phase), std::move(placement), std::move(origin), contextError(error)};
  if (log)
    c.recordAndLog();
  else
    c.record();
}

// One presentation's bookkeeping: the continuation resumes at most once; `presented` records
// that the ad reached the screen and the loading overlay stepped aside for it.
struct PresentationState {
  bool resumed = false;
  bool presented = false;
  std::optional<platform::TimerId> timer;
  std::optional<platform::Continuation<bool>> continuation;

  void resume(bool value) {
    // The time limit, a late callback and a dropped callback can all arrive for one presentation.
    // Only the first may resume the continuation, since resuming a coroutine twice is an error.
    if (resumed) return;
    resumed = true;
    if (timer) platform::Clock::shared().cancel(*timer);
    if (continuation) continuation->resume(value);
  }
  // Called as soon as the facade answers. The limit covers the wait for the ad to appear, not the
  // time the player spends watching it.
  void stopTimer() {
    if (timer) platform::Clock::shared().cancel(*timer);
    timer.reset();
  }
  // Every way a presentation ends goes through here, so the overlay always gets the screen back
  // from an ad that reached it.
  void finish(bool value) {
    // Cleared before the overlay is told, so a second `finish` cannot end the same external
    // presentation twice.
    if (presented) {
      presented = false;
      LoadingPanel::shared().endExternalPresentation();
    }
    resume(value);
  }
};

// Shared by the callbacks handed to the mediation. A mediation that lets go of them without
// ending the presentation (a display that fails after the ad appeared never reports a close)
// would leave the flow waiting for ever, the busy flag up and the overlay held: when the last
// callback goes, `onAbandoned` ends it on the next turn of the main loop, outside the
// mediation's own call.
struct PresentationHold {
  PresentationHold(std::shared_ptr<PresentationState> p, std::function<void(PresentationState&)> abandoned)
      : presentation(std::move(p)), onAbandoned(std::move(abandoned)), generation(state().generation) {}
  PresentationHold(const PresentationHold&) = delete;
  PresentationHold& operator=(const PresentationHold&) = delete;
  std::shared_ptr<PresentationState> presentation;
  std::function<void(PresentationState&)> onAbandoned;
  std::uint64_t generation;  // a reset since (tests) drops the ending
  // Runs when the last copy of the shared hold is gone, which means neither callback can be called
  // any more. A presentation already resumed needs nothing further.
  ~PresentationHold() {
    if (presentation->resumed) return;
    // The members are passed on to the posted closure because this object no longer exists when it
    // runs.
    platform::RunLoop::main().post(
        [presentation = presentation, onAbandoned = std::move(onAbandoned), generation = generation] {
          // Checked again, since the time limit may have ended the presentation between the post
          // and this turn.
          if (!presentation->resumed && state().generation == generation) onAbandoned(*presentation);
        });
  }
};

// Ends a presentation whose callback never comes, as not shown. The facade promises one
// presentation callback, but a mediation SDK that neither displays the ad nor reports a failure
// would otherwise hang the app: the loading overlay stays over the screen and the busy flag up
// for the rest of the session, so no touch reaches the screen and every later ad is refused.
void armPresentationTimeLimit(const std::shared_ptr<PresentationState>& presentation, std::function<void()> onTimeout) {
  // Weak, so a waiting timer does not keep a finished presentation alive.
  std::weak_ptr<PresentationState> weak = presentation;
  presentation->timer = platform::Clock::shared().schedule(state().presentationTimeLimit, mainExecutor(),
                                                           [weak, onTimeout] {
                                                             auto p = weak.lock();
                                                             if (!p || p->resumed) return;
                                                             // The timer has just fired; forgetting its id keeps
                                                             // `resume` from cancelling it.
                                                             p->timer.reset();
                                                             // Runs before the resume so that the failure reason
                                                             // is written by the time the waiting flow reads it.
                                                             // Plain `resume` is enough here: an ad that was
                                                             // reported as presented has stopped this timer, so
                                                             // the overlay has nothing to take back.
                                                             onTimeout();
                                                             p->resume(false);
                                                           });
}

}  // namespace

AdsFlowError Ads::error(RewardedVideoError e) {
  switch (e) {
    case RewardedVideoError::sdkUnavailable:
      return {kRewardedErrorDomain, 0, "Advertising SDK is unavailable"};
    case RewardedVideoError::anotherFullscreenIsPresenting:
      return {kRewardedErrorDomain, 1, "Another full-screen presentation is in progress"};
    case RewardedVideoError::preloadDidNotStart:
      return {kRewardedErrorDomain, 2, "Rewarded video preload did not start"};
    case RewardedVideoError::rewardNotGranted:
      return {kRewardedErrorDomain, 3, "Rewarded video dismissed without granting the reward"};
  }
  // Reached only by a value outside the enumeration, as the switch covers the four named cases.
  return {kRewardedErrorDomain, 0, ""};
}

bool Ads::advertisingSwitch(orvik::AdsKitAdType type) {
  return type == orvik::AdsKitAdType::interstitial || type == orvik::AdsKitAdType::reward ||
         type == orvik::AdsKitAdType::banner;
}

void Ads::markLaunch() {
  auto& s = state();
  // Later calls must not move the clock, or each would push the first interstitial back by another
  // 30 seconds.
  if (s.launchMarked) return;
  s.launchMarked = true;
  s.lastFullscreenEndedAt = platform::Clock::shared().now();
}

void Ads::setAdminNoRvs(std::function<bool()> adminNoRvs) { state().adminNoRvs = std::move(adminNoRvs); }
// Read when a presentation arms its timer, so a change applies to the next presentation and not to
// one already waiting.
void Ads::setPresentationTimeLimit(std::chrono::milliseconds limit) { state().presentationTimeLimit = limit; }
bool Ads::isPresentingFullscreen() { return state().isPresentingFullscreen; }
Ads::PreloadState Ads::rewardedPreloadState() { return state().rewardedPreloadState; }
Ads::LoadState Ads::interstitialLoadState(std::string_view placement) {
  const auto found = state().interstitialLoadStates.find(std::string(placement));
  // A name outside the two known placements reads as idle, yet `loadInterstitial` refuses to load
  // it.
  return found == state().interstitialLoadStates.end() ? LoadState::idle : found->second;
}
bool Ads::hasPendingRetry(std::string_view placement) {
  return state().interstitialRetryTasks.count(std::string(placement)) > 0;
}
void Ads::resetInGameInterval() { state().inGameIntervalStart = platform::Clock::shared().now(); }
Clock::time_point Ads::inGameIntervalStart() { return state().inGameIntervalStart; }

void Ads::reset() {
  auto& s = state();
  // Cancelled before the state is replaced, because the assignment below discards the handles.
  for (auto& [name, handle] : s.interstitialLoadTasks) handle.cancel();
  for (auto& [name, handle] : s.interstitialRetryTasks) handle.cancel();
  const auto generation = s.generation;
  s = AdsState{};
  // Carried over rather than restarted at 0. If the count was 4, it becomes 5, and a task that
  // still holds 4 stops at its check instead of writing into the new state.
  s.generation = generation + 1;
}

// Rewarded preload ------------------------------------------------------------------------------

void Ads::startRewardedPreload() {
  auto ads = readyFacade();
  auto& s = state();
  // A load in progress or a video still unused makes this a no-op, so repeated calls cost nothing.
  if (!ads || s.rewardedPreloadState != PreloadState::notStarted) return;
  s.rewardedPreloadState = PreloadState::running;
  s.rewardedPreloadRunning = true;
  // The lambda captures nothing and takes the facade as a parameter: parameters live in the
  // coroutine's frame, while captures would die with the lambda when this method returns.
  auto task = [](std::shared_ptr<orvik::OrvikAdvertising> facade) -> platform::Task<void> {
    const std::string placement(kRewardedPlacement);
    context("rewarded", "preload_started", placement, "", false);
    std::exception_ptr failure;
    try {
      co_await facade->loadRewardedVideoPlacement(placement);
    } catch (const std::exception& e) {
      if (platform::isCancellation(e)) throw;
      failure = std::current_exception();
    }
    auto& st = state();
    // Flag and state are both settled before any waiter resumes, because a waiter goes straight on
    // to present or report.
    st.rewardedPreloadRunning = false;
    if (failure) {
      // No retry: the next rewarded request starts a new preload.
      st.rewardedPreloadState = PreloadState::notStarted;
      context("rewarded", "preload_failed", placement, "", false, flowError(failure));
    } else {
      st.rewardedPreloadState = PreloadState::ready;
      context("rewarded", "preload_ready", placement, "", false);
    }
    // The list is emptied first, so a resumed flow that asks for another preload joins a new list
    // and not the one being walked.
    auto waiters = std::exchange(st.rewardedWaiters, {});
    for (auto& waiter : waiters) {
      if (failure)
        waiter.resumeThrowing(failure);
      else
        waiter.resume();
    }
  };
  platform::spawn(mainExecutor(), task(std::move(ads)));
}

platform::Task<void> Ads::awaitRewardedPreload() {
  auto& s = state();
  if (s.rewardedPreloadState == PreloadState::notStarted)
    startRewardedPreload();
  else if (s.rewardedPreloadState == PreloadState::ready)
    co_return;
  // Tested after the start attempt above. It is true both for a load just begun and for one begun
  // earlier, and the wait rethrows the load's own error if it fails.
  if (s.rewardedPreloadRunning) {
    auto body = [](platform::Continuation<void> continuation) {
      state().rewardedWaiters.push_back(std::move(continuation));
    };
    co_await platform::withContinuation<void>(std::move(body));
    co_return;
  }
  // Still not ready and nothing running means the start was refused, for instance because the
  // facade is not ready. `presentRewarded` turns this exception into `preloadDidNotStart`.
  if (state().rewardedPreloadState != PreloadState::ready) throw std::runtime_error("preloadDidNotStart");
}

// Interstitials ---------------------------------------------------------------------------------

void Ads::preloadInterstitials() {
  // Can be called at any moment: placements that are loading or ready are skipped, so only idle
  // ones begin a load.
  if (!readyFacade()) return;
  for (const auto& placement : interstitialPlacements())
    if (interstitialLoadState(placement) == LoadState::idle) loadInterstitial(placement);
}

void Ads::loadInterstitial(const std::string& placement) {
  auto& s = state();
  const auto found = s.interstitialLoadStates.find(placement);
  if (found == s.interstitialLoadStates.end() || found->second != LoadState::idle) return;
  // This load takes the place of the waiting retry; left alone, the retry would fire later for
  // nothing.
  if (auto retry = s.interstitialRetryTasks.find(placement); retry != s.interstitialRetryTasks.end()) {
    retry->second.cancel();
    s.interstitialRetryTasks.erase(retry);
  }
  // Set before the task is spawned, so a second call in the meantime finds the placement busy.
  found->second = LoadState::loading;
  auto task = [](std::string name, std::uint64_t generation) -> platform::Task<void> {
    context("interstitial", "preload_started", name, "", false);
    std::exception_ptr failure;
    try {
      auto ads = orvik::OrvikAdvertising::shared();
      // Thrown so that a missing facade takes the same path as a failed load, including the
      // diagnostics line and the retry.
      if (!ads) throw orvik::OrvikAdvertisingError(orvik::OrvikAdvertisingError::Code::sdkNotInitialized);
      co_await ads->loadInterstitialPlacement(name);
    } catch (const std::exception& e) {
      // Load tasks are cancelled by `reset`, which has already replaced the state, so nothing is
      // recorded or retried.
      if (platform::isCancellation(e)) throw;
      failure = std::current_exception();
    }
    auto& st = state();
    // A load finishing after a `reset` must not mark a placement ready in the new state.
    if (st.generation != generation) co_return;
    st.interstitialLoadTasks.erase(name);
    if (failure) {
      st.interstitialLoadStates[name] = LoadState::idle;
      const auto error = flowError(failure);
      // The player sees nothing of it; the diagnostics get one line per failed load.
      adsLog().warning("[Ads] interstitial {} did not load ({}:{}): {}", name, error.domain, error.code,
                       error.description);
      context("interstitial", "preload_failed", name, "", false, error);
      // Comes after the placement has gone back to idle, since a retry loads idle placements only.
      scheduleInterstitialRetry(name);
    } else {
      st.interstitialLoadStates[name] = LoadState::ready;
      context("interstitial", "preload_ready", name, "", false);
    }
  };
  s.interstitialLoadTasks[placement] = platform::spawn(mainExecutor(), task(placement, s.generation));
}

void Ads::scheduleInterstitialRetry(const std::string& placement) {
  auto& s = state();
  // One waiting retry per placement is enough; a further request does not restart its 30 seconds.
  if (s.interstitialRetryTasks.count(placement)) return;
  auto task = [](std::string name, std::chrono::seconds wait, std::uint64_t generation) -> platform::Task<void> {
    co_await platform::sleep(wait);  // a cancelled wait ends the task here: no load starts
    auto& st = state();
    if (st.generation != generation) co_return;
    // Must come before the preload: `loadInterstitial` cancels whatever retry is still listed, and
    // that would be this very task.
    st.interstitialRetryTasks.erase(name);
    // Reloads each idle placement, not just `name`. If the high placement fails at 0 s and the
    // other at 10 s, the retry at 30 s loads both and cancels the one due at 40 s.
    preloadInterstitials();
  };
  s.interstitialRetryTasks[placement] = platform::spawn(mainExecutor(),
                                                        task(placement, kInterstitialRetry, s.generation));
}

platform::Task<bool> Ads::showInterstitialIfEligible(std::string originValue, std::optional<std::string> drawingId,
                                                     bool showsLoader) {
  if (!readyFacade()) co_return false;
  auto& s = state();
  const auto now = platform::Clock::shared().now();
  // The gap is measured from the end of the last ad and its limit is inclusive: after an ad that
  // ended at 10:00:00, a request at 10:00:29 is refused and one at 10:00:30 goes on.
  if (now - s.lastFullscreenEndedAt < kFullscreenGap || s.isPresentingFullscreen) co_return false;
  // Done even if this request then finds nothing ready, so that a later one has a better chance.
  preloadInterstitials();
  std::vector<std::string> ready;
  for (const auto& placement : interstitialPlacements())
    if (interstitialLoadState(placement) == LoadState::ready) ready.push_back(placement);
  // Leaves before the flag and the loader are raised, so there is nothing to undo.
  if (ready.empty()) co_return false;

  // Raised before the first suspension below; otherwise a second request could pass the gate while
  // this one waits.
  s.isPresentingFullscreen = true;
  std::optional<std::string> loaderId;
  if (showsLoader) {
    loaderId = LoadingPanel::shared().show("interstitial");
    co_await platform::yield();
  }
  bool shown = false;
  // Moves to the next placement only when the previous one was not shown. With both ready, a high
  // placement that fails before appearing is followed by the regular one; one that appeared ends
  // the loop.
  for (const auto& placement : ready) {
    state().interstitialLoadStates[placement] = LoadState::idle;  // consumed whatever happens
    shown = co_await presentInterstitial(placement, originValue, drawingId);
    if (shown) break;
  }
  if (loaderId) LoadingPanel::shared().hide(*loaderId);
  auto& after = state();
  // An attempt that showed nothing leaves both clocks alone, so the next request need not wait out
  // a new gap.
  if (shown) {
    after.lastFullscreenEndedAt = platform::Clock::shared().now();
    after.inGameIntervalStart = after.lastFullscreenEndedAt;
  }
  after.isPresentingFullscreen = false;
  // The placements just used are idle again; this starts their replacements.
  preloadInterstitials();
  co_return shown;
}

platform::Task<bool> Ads::presentInterstitial(std::string placement, std::string origin,
                                              std::optional<std::string> drawingId) {
  // Shared, because the callbacks and the abandoned ending may still need it after this coroutine
  // has resumed.
  auto presentation = std::make_shared<PresentationState>();
  auto body = [presentation, placement, origin, drawingId](platform::Continuation<bool> continuation) {
    // Stored first, as every ending below resumes through it.
    presentation->continuation = continuation;
    context("interstitial", "presentation_requested", placement, origin, true);
    auto ads = orvik::OrvikAdvertising::shared();
    if (!ads) {
      presentation->resume(false);
      return;
    }
    // Armed before the facade is called, so a callback that arrives during the call finds a timer
    // to stop.
    armPresentationTimeLimit(presentation, [placement, origin] {
      context("interstitial", "presentation_failed", placement, origin, true,
              AdsFlowError{"DotwellIOSSpike.Ads", -1001, "timed out"});
    });
    // Both callbacks hold a copy. Keeping one anywhere else would delay the abandoned ending for
    // as long as that copy lives.
    auto hold = std::make_shared<PresentationHold>(presentation, [placement, origin](PresentationState& p) {
      // An ad that reached the screen counts as shown, as a closed one does.
      context("interstitial", p.presented ? "dismissed" : "presentation_failed", placement, origin, true,
              p.presented ? std::nullopt : std::optional(AdsFlowError{"DotwellIOSSpike.Ads", -1002, "abandoned"}));
      // The argument is copied before `finish` clears the field, so an ad that appeared still
      // resumes the flow with true.
      p.finish(p.presented);
    });
    ads->showInterstitialPlacement(
        placement, origin,
        [presentation, hold, placement, origin, drawingId](std::optional<orvik::OrvikAdvertisingError> error) {
          presentation->stopTimer();
          // An answer after the time limit is ignored: the flow has moved on, and the overlay must
          // not step aside for it.
          if (presentation->resumed) return;
          if (error) {
            // A failure after the ad appeared ends it as shown: the next placement must not follow it.
            context("interstitial", "presentation_failed", placement, origin, true, flowError(*error));
            // True if the ad had already appeared, which stops the loop over placements; false for
            // a failure before that, which lets the next placement try.
            presentation->finish(presentation->presented);
            return;
          }
          context("interstitial", "presented", placement, origin, true);
          presentation->presented = true;
          // Paired with `endExternalPresentation` in `finish`, which relies on `presented` having
          // been set just above.
          LoadingPanel::shared().beginExternalPresentation();
          Analytics::interstitialDisplayed(origin, drawingId);
        },
        [presentation, hold, placement, origin] {
          context("interstitial", "dismissed", placement, origin, true);
          presentation->finish(true);
        });
  };
  co_return co_await platform::withContinuation<bool>(std::move(body));
}

// Rewarded --------------------------------------------------------------------------------------

platform::Task<bool> Ads::showRewarded(Analytics::RewardedVideoOrigin origin, std::optional<std::string> drawingId) {
  auto& s = state();
  // Comes before every other gate, so the switch grants the reward even without a ready facade,
  // and without touching the clocks or analytics.
  if (s.adminNoRvs && s.adminNoRvs()) co_return true;
  if (!readyFacade()) {
    reportRewardedFailure(error(RewardedVideoError::sdkUnavailable), origin, drawingId);
    co_return false;
  }
  // Refused before this call raises the flag, so the flag of the flow already running stays as it
  // is.
  if (s.isPresentingFullscreen) {
    reportRewardedFailure(error(RewardedVideoError::anotherFullscreenIsPresenting), origin, drawingId);
    co_return false;
  }
  s.isPresentingFullscreen = true;
  // Carries the reason of a failure out of the callbacks, since the awaited result is only a bool.
  // Shared because callbacks may outlive this coroutine.
  auto box = std::make_shared<std::optional<AdsFlowError>>();
  const auto loaderId = LoadingPanel::shared().show("rewarded-video");
  co_await platform::yield();
  bool granted = false;
  try {
    granted = co_await presentRewarded(origin, box);
  } catch (const std::exception& e) {
    // A cancelled flow gives back the loader and the flag and passes the cancellation on, with no
    // toast or failure report for the player.
    if (platform::isCancellation(e)) {
      LoadingPanel::shared().hide(loaderId);
      state().isPresentingFullscreen = false;
      throw;
    }
    *box = AdsFlowError{"DotwellError", 0, e.what()};
  }
  LoadingPanel::shared().hide(loaderId);
  auto& after = state();
  if (granted) {
    after.lastFullscreenEndedAt = platform::Clock::shared().now();
    after.inGameIntervalStart = after.lastFullscreenEndedAt;
    Analytics::rewardedVideoDisplayed(origin, drawingId);
  } else {
    // The box is empty only if no step gave a reason; the missing reward is then the reason
    // reported.
    reportRewardedFailure(box->value_or(error(RewardedVideoError::rewardNotGranted)), origin, drawingId);
  }
  after.isPresentingFullscreen = false;
  co_return granted;
}

platform::Task<bool> Ads::presentRewarded(Analytics::RewardedVideoOrigin origin,
                                          std::shared_ptr<std::optional<AdsFlowError>> box) {
  std::exception_ptr preloadError;
  try {
    co_await awaitRewardedPreload();
  } catch (const orvik::OrvikAdvertisingError& e) {
    preloadError = std::current_exception();
    *box = flowError(e);
  } catch (const std::exception& e) {
    // Cancellation goes up to `showRewarded`, which does the clean-up; any other error becomes a
    // stored reason and a false result.
    if (platform::isCancellation(e)) throw;
    preloadError = std::current_exception();
    *box = error(RewardedVideoError::preloadDidNotStart);
  }
  if (preloadError) co_return false;
  // Given up before the presentation starts, whatever its outcome, so the next request loads a new
  // video rather than relying on this one.
  state().rewardedPreloadState = PreloadState::notStarted;  // the loaded video is consumed

  const std::string placement(kRewardedPlacement);
  const std::string originValue(analyticsValue(origin));
  auto presentation = std::make_shared<PresentationState>();
  auto body = [presentation, placement, originValue, box](platform::Continuation<bool> continuation) {
    presentation->continuation = continuation;
    context("rewarded", "presentation_requested", placement, originValue, true);
    auto ads = orvik::OrvikAdvertising::shared();
    if (!ads) {
      *box = Ads::error(Ads::RewardedVideoError::sdkUnavailable);
      presentation->resume(false);
      return;
    }
    armPresentationTimeLimit(presentation, [placement, originValue, box] {
      *box = AdsFlowError{"DotwellIOSSpike.Ads", -1001, "The rewarded video did not present in time"};
      context("rewarded", "presentation_failed", placement, originValue, true, *box);
    });
    // Unlike an interstitial, a video that appeared and was then dropped does not count as a
    // success: without a dismissal that says so, no reward is given.
    auto hold = std::make_shared<PresentationHold>(presentation, [placement, originValue, box](PresentationState& p) {
      *box = p.presented ? Ads::error(Ads::RewardedVideoError::rewardNotGranted)
                         : AdsFlowError{"DotwellIOSSpike.Ads", -1002, "The rewarded video was abandoned"};
      context("rewarded", "presentation_failed", placement, originValue, true, *box);
      p.finish(false);
    });
    ads->showRewardedVideoPlacement(
        originValue,
        [presentation, hold, placement, originValue, box](std::optional<orvik::OrvikAdvertisingError> error) {
          presentation->stopTimer();
          if (presentation->resumed) return;
          if (error) {
            *box = flowError(*error);
            context("rewarded", "presentation_failed", placement, originValue, true, *box);
            // False even if the video had appeared; `finish` still takes the overlay back in that
            // case.
            presentation->finish(false);
            return;
          }
          context("rewarded", "presented", placement, originValue, true);
          presentation->presented = true;
          LoadingPanel::shared().beginExternalPresentation();
        },
        [presentation, hold, placement, originValue, box](bool rewarded) {
          context("rewarded", rewarded ? "dismissed_rewarded" : "dismissed_unrewarded", placement, originValue, true);
          // Keeps the first reason. If the time limit already wrote -1001 and ended the flow, a
          // late unrewarded dismissal must not replace it.
          if (!rewarded && !presentation->resumed) *box = Ads::error(Ads::RewardedVideoError::rewardNotGranted);
          // The only ending that can resume with true, and it does so only when the facade reports
          // the reward.
          presentation->finish(rewarded);
        });
  };
  co_return co_await platform::withContinuation<bool>(std::move(body));
}

// The common end of refused, failed and unrewarded requests. One failure goes to the ad context,
// standard output and analytics with its details, while the player gets a general toast.
void Ads::reportRewardedFailure(const AdsFlowError& failure, Analytics::RewardedVideoOrigin origin,
                                const std::optional<std::string>& drawingId) {
  const std::string originValue(analyticsValue(origin));
  context("rewarded", "failed", std::string(kRewardedPlacement), originValue, true, failure);
  std::cout << "[Ads] Rewarded video failed (" << originValue << "): " << failure.description << std::endl;
  Analytics::rewardedInterstitialFailed(origin, failure.description, drawingId);
  PanelCenter::shared().presentErrorToast(OverlayStrings::localized("toast_error_title"),
                                          OverlayStrings::localized("toast_error_subttitle"));
}

}  // namespace dotwell

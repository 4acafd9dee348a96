/*
 * Runs the advertising part of the launch sequence as steps that each report back through one
 * completion handler. The consent step awaits the consent flow on the main loop, then passes the
 * stored consent and the handler to its next step, which either ends the sequence or starts the
 * tracking request. The app-open step chains wait, load and show through callbacks on the kit.
 * Whichever step holds the handler last must call it, or the launch does not go on.
 */
#include <OrvikAdvertisingSDK/AdvertisingLaunchSteps.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikPublishingSDK/ATTConsentLaunchStep.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace orvik {

std::shared_ptr<GDPRLaunchStep> GDPRLaunchStep::then(std::shared_ptr<PostGDPRLaunchStep> next) {
  nextStep_ = std::move(next);
  return shared_from_this();
}

void GDPRLaunchStep::startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                             std::function<void()> completionHandler) {
  auto facade = OrvikAdvertising::shared();
  if (!facade) {
    completionHandler();
    return;
  }
  // The lambda captures nothing: a coroutine keeps its parameters in its own frame, while captures
  // would die with the lambda object when `startOn` returns. `self` and `ads` keep the step and
  // the facade alive until the flow ends.
  auto run = [](std::shared_ptr<GDPRLaunchStep> self, std::shared_ptr<OrvikAdvertising> ads,
                std::shared_ptr<platform::ui::ViewController> vc, std::function<void()> done) -> platform::Task<void> {
    try {
      co_await ads->askGDPRConsentIfNeeded(vc);
    } catch (const std::exception& error) {
      // Any other failure falls through, so a consent form that could not be shown does not stop
      // the launch.
      if (platform::isCancellation(error)) throw;
    }
    if (!self->nextStep_) {
      done();
      co_return;
    }
    // Read after the flow, so the next step sees the answer just given.
    self->nextStep_->continueSequenceWith(static_cast<int>(ads->tcfV2Consent()), vc, std::move(done));
  };
  platform::spawn(platform::RunLoop::main().executor(),
                  run(shared_from_this(), std::move(facade), std::move(viewController), std::move(completionHandler)));
}

PostGDPRAttConsentLaunchStep::PostGDPRAttConsentLaunchStep(
    std::function<std::shared_ptr<LaunchSequence>()> makeTrackingStep)
    : makeTrackingStep_(makeTrackingStep ? std::move(makeTrackingStep) : [] {
        return std::static_pointer_cast<LaunchSequence>(std::make_shared<ATTConsentLaunchStep>());
      }) {}

void PostGDPRAttConsentLaunchStep::continueSequenceWith(int consent,
                                                        std::shared_ptr<platform::ui::ViewController> viewController,
                                                        std::function<void()> completionHandler) {
  auto facade = OrvikAdvertising::shared();
  if (!facade) {
    completionHandler();
    return;
  }
  // With GDPR applying, partial consent ends the step here; when GDPR does not apply or is not yet
  // known, the request runs whatever the consent value.
  if (facade->tcfV2GDPRApplies() == TCFV2GDPRApplies::gdprApplies &&
      consent != static_cast<int>(TCFV2Consent::fullConsent)) {
    // No tracking request: the tracking answer stays undetermined, so the load gate stays closed
    // and nothing is loaded for a user who did not grant every purpose.
    completionHandler();
    return;
  }
  makeTrackingStep_()->startOn(std::move(viewController), std::move(completionHandler));
}

void AppOpenLaunchStep::startOn(std::shared_ptr<platform::ui::ViewController>,
                                std::function<void()> completionHandler) {
  auto facade = OrvikAdvertising::shared();
  if (!facade) {
    completionHandler();
    return;
  }
  // Whichever ending comes first finishes the step; the others find it finished.
  auto finish = std::make_shared<std::function<void()>>(std::move(completionHandler));
  auto finishOnce = [finish] {
    if (auto done = std::exchange(*finish, nullptr)) done();
  };
  const auto start = platform::Clock::shared().monotonicNow();
  // Copied out so that the callbacks need nothing from this step, which may be gone when they run.
  const auto name = placementName;
  const double budget = timeout;
  // The kit keeps these callbacks (its waits, its loads): they reach it weakly, or it would keep
  // itself alive through them. A kit gone meanwhile ends the step.
  const std::shared_ptr<AdsKit> kit = facade->adsKit();
  std::weak_ptr<AdsKit> weakKit = kit;
  kit->waitForAppOpenAvailability(name, budget, [weakKit, name, budget, start, finishOnce](WaitResult result) {
    auto core = weakKit.lock();
    if (!core || result != WaitResult::ready) return finishOnce();
    const double elapsed = std::chrono::duration<double>(platform::Clock::shared().monotonicNow() - start).count();
    // The load gets what the wait left over: with a budget of 3.0 s and a wait of 1.2 s it has 1.8
    // s. An overrun gives 0, not a negative timeout.
    const double remaining = std::max(0.0, budget - elapsed);
    core->loadAppOpenPlacement(name, remaining, [weakKit, finishOnce](std::optional<AdsKitError> error) {
      auto loaded = weakKit.lock();
      if (error || !loaded) return finishOnce();
      loaded->showAppOpenPlacement(
          std::string("launch_sequence"),
          [finishOnce](std::optional<AdsKitError> presentationError) {
            // A successful presentation does not finish the step; the dismissal does.
            if (presentationError) finishOnce();
          },
          finishOnce);
    });
  });
}

}  // namespace orvik

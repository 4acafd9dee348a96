#include <OrvikPublishingSDK/ATTConsentLaunchStep.h>

#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <TrackingKit/TrackingPermission.h>

#include <stdexcept>

namespace orvik {

namespace {

platform::Task<void> runStep(std::shared_ptr<ATTConsentLaunchStep> step,
                             std::shared_ptr<TrackingAuthorizationRequester> injected,
                             std::shared_ptr<platform::ui::ViewController> viewController,
                             std::function<void()> completionHandler) {
  // Without an injected requester the runtime's is read at each run, and again after the request.
  auto requester = injected ? injected : OrvikApp::shared().trackingRequester();
  // The request never fails; the status is read afresh below either way.
  if (!requester->permission().isDetermined()) {
    auto request = requester->requestTrackingAuthorization();
    co_await std::move(request);
    if (!injected) requester = OrvikApp::shared().trackingRequester();
  }
  const bool authorized = requester->permission().isAuthorized();
  if (const auto& next = step->nextStep()) {
    // The follow-up may complete on any thread; the step resumes here, on the main run loop.
    platform::UniqueFunction<void(platform::Continuation<void>)> body = [&](platform::Continuation<void> done) {
      next->continueSequenceWith(authorized, viewController, [done] { done.resume(); });
    };
    try {
      co_await platform::withContinuation<void>(std::move(body));
    } catch (const platform::BrokenContinuationError&) {
      // A follow-up that dropped its handler uncalled: the launch goes on.
    }
  }
  completionHandler();
}

}  // namespace

ATTConsentLaunchStep::ATTConsentLaunchStep() = default;

ATTConsentLaunchStep::ATTConsentLaunchStep(std::shared_ptr<TrackingAuthorizationRequester> requester)
    : requester_(std::move(requester)) {
  if (!requester_) throw std::invalid_argument("ATTConsentLaunchStep needs a tracking authorization requester");
}

std::shared_ptr<ATTConsentLaunchStep> ATTConsentLaunchStep::thenWithNextStep(
    std::shared_ptr<PostATTConsentLaunchStep> nextStep) {
  nextStep_ = std::move(nextStep);
  return shared_from_this();
}

void ATTConsentLaunchStep::startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                                   std::function<void()> completionHandler) {
  platform::spawn(platform::mainExecutor(),
                  runStep(shared_from_this(), requester_, std::move(viewController), std::move(completionHandler)));
}

}  // namespace orvik

#include <OrvikPublishingSDK/ATTConsentLaunchStep.h>

#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <TrackingKit/TrackingPermission.h>

#include <stdexcept>

namespace orvik {

namespace {

platform::Task<void> runStep(std::shared_ptr<ATTConsentLaunchStep> step,
                             std::shared_ptr<TrackingAuthorizationRequester> requester,
                             std::shared_ptr<platform::ui::ViewController> viewController,
                             std::function<void()> completionHandler) {
  // The request never fails; the status is read afresh below either way.
  if (!requester->permission().isDetermined()) co_await requester->requestTrackingAuthorization();
  const bool authorized = requester->permission().isAuthorized();
  if (const auto& next = step->nextStep()) {
    next->continueSequenceWith(authorized, std::move(viewController), std::move(completionHandler));
  } else {
    completionHandler();
  }
}

}  // namespace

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

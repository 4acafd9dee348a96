#pragma once
// The launch step that asks for tracking consent before the app's first screen, then hands the
// answer to the step that depends on it (the advertising set-up, for one).
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <functional>
#include <memory>

namespace orvik {

class TrackingAuthorizationRequester;

/// Runs after the consent question with its answer. Started on the main run loop; the
/// completion handler may be called on any thread.
class PostATTConsentLaunchStep {
 public:
  virtual ~PostATTConsentLaunchStep() = default;
  virtual void continueSequenceWith(bool authorized, std::shared_ptr<platform::ui::ViewController> viewController,
                                    std::function<void()> completionHandler) = 0;
};

/// Started on the main run loop.
class ATTConsentLaunchStep final : public LaunchSequence, public std::enable_shared_from_this<ATTConsentLaunchStep> {
 public:
  /// Uses the runtime's tracking request, read from `OrvikApp::shared()` at each run.
  ATTConsentLaunchStep();
  explicit ATTConsentLaunchStep(std::shared_ptr<TrackingAuthorizationRequester> requester);

  /// Sets the step that runs with the answer; returns this step for chaining.
  std::shared_ptr<ATTConsentLaunchStep> thenWithNextStep(std::shared_ptr<PostATTConsentLaunchStep> nextStep);
  const std::shared_ptr<PostATTConsentLaunchStep>& nextStep() const { return nextStep_; }

  /// Asks only while the status is not determined; then runs the next step with whether tracking
  /// is authorized and completes when it completes, or at once without a next step.
  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;

 private:
  std::shared_ptr<TrackingAuthorizationRequester> requester_;
  std::shared_ptr<PostATTConsentLaunchStep> nextStep_;
};

}  // namespace orvik

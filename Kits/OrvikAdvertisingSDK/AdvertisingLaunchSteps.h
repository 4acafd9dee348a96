#pragma once
// The advertising kit's launch steps: the consent flow (`GDPRLaunchStep`), handing the stored
// consent to an optional next step, and the tracking-permission request after it
// (`PostGDPRAttConsentLaunchStep`), skipped when GDPR applies without full consent; and the
// app-open ad step (`AppOpenLaunchStep`): within one time budget it waits until app-open ads can
// load, loads one and shows it, and ends when it is dismissed or anything fails.
//
// Without an advertising facade (its initialisation failed or was skipped) they complete at once.
// Started on the main run loop.
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

/// Runs after the consent flow with the stored consent (`TCFV2Consent`'s raw value).
class PostGDPRLaunchStep {
 public:
  virtual ~PostGDPRLaunchStep() = default;
  virtual void continueSequenceWith(int consent, std::shared_ptr<platform::ui::ViewController> viewController,
                                    std::function<void()> completionHandler) = 0;
};

class GDPRLaunchStep final : public LaunchSequence, public std::enable_shared_from_this<GDPRLaunchStep> {
 public:
  /// Stores `next` (replacing any earlier one) and returns this step.
  std::shared_ptr<GDPRLaunchStep> then(std::shared_ptr<PostGDPRLaunchStep> next);
  const std::shared_ptr<PostGDPRLaunchStep>& nextStep() const { return nextStep_; }
  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;

 private:
  std::shared_ptr<PostGDPRLaunchStep> nextStep_;
};

class PostGDPRAttConsentLaunchStep final : public PostGDPRLaunchStep {
 public:
  /// Runs the tracking request (the publishing facade's step unless a test gives another).
  explicit PostGDPRAttConsentLaunchStep(std::function<std::shared_ptr<LaunchSequence>()> makeTrackingStep = {});
  void continueSequenceWith(int consent, std::shared_ptr<platform::ui::ViewController> viewController,
                            std::function<void()> completionHandler) override;

 private:
  std::function<std::shared_ptr<LaunchSequence>()> makeTrackingStep_;
};

class AppOpenLaunchStep final : public LaunchSequence, public std::enable_shared_from_this<AppOpenLaunchStep> {
 public:
  std::optional<std::string> placementName;
  /// Seconds for the wait and the load together; the time the ad stays up is not limited.
  double timeout = 3.0;

  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;
};

}  // namespace orvik

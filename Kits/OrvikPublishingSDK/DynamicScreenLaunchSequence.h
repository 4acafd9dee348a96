#pragma once
// A launch sequence run as the extra loading step of a server-driven screen: the screen's
// presenter runs it while its loader is up, before the first page container shows.
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <DynamicScreen/AdditionalDynamicScreenLoadingStep.h>

#include <memory>

namespace orvik {

/// Run on the main run loop; the wrapped sequence is fixed at construction.
class DynamicScreenLaunchSequence final : public AdditionalDynamicScreenLoadingStep {
 public:
  explicit DynamicScreenLaunchSequence(std::shared_ptr<LaunchSequence> launchSequence);

  const std::shared_ptr<LaunchSequence>& launchSequence() const { return launchSequence_; }

  /// Starts the wrapped sequence on `viewController` on the main run loop and returns when its
  /// completion handler has been called. Fails only when the sequence lets go of its handler
  /// without ever calling it (platform::BrokenContinuationError).
  platform::Task<void> run(std::shared_ptr<platform::ui::ViewController> viewController) override;

 private:
  std::shared_ptr<LaunchSequence> launchSequence_;
};

}  // namespace orvik

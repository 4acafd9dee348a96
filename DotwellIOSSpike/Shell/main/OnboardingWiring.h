#pragma once
// The window's content and the launch sequence it runs: the publishing kits' launch view with
// this device's onboarding placement, the app's launch loader and root content, and the
// immersive onboarding's host over all of it. While the kits have not recorded the onboarding as
// shown, the launch view presents the server-driven onboarding and runs the launch sequence as
// its extra loading step; afterwards it runs the sequence under the loader, then shows the app.
//
// Main run loop.
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <memory>

namespace orvik {
class MergedLaunchSequence;
}

namespace dotwell {

class AppLaunchStep;

/// The app's launch sequence: the permissions step (consent, tracking, notifications), then the
/// preload step, one after the other. It owns both steps' work: `shutdown` (quit) cancels it and
/// waits for its end.
class AppLaunchSequence final : public orvik::LaunchSequence {
 public:
  AppLaunchSequence(std::function<platform::Task<void>()> permissions, std::function<platform::Task<void>()> preload);
  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;
  void shutdown();

 private:
  std::shared_ptr<AppLaunchStep> permissions_;
  std::shared_ptr<AppLaunchStep> preload_;
  std::shared_ptr<orvik::MergedLaunchSequence> merged_;
};

/// The launch view over `sequence` with the onboarding host above it.
platform::ui::decl::AnyView launchWindowContent(std::shared_ptr<orvik::LaunchSequence> sequence);

}  // namespace dotwell

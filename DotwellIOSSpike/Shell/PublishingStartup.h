#pragma once
// The app's side of the publishing kits at start-up: the adapter classes the kits find by name,
// the facade's initialization with the app's placement, the seams that wait for it (activity
// reports, the content client's data-bundle values, the account manager), the kits' dependency
// helper, and the launch step that runs the app's own launch work under the facade's launch view.
//
// Main run loop.
#include <OrvikPublishingSDK/LaunchSequence.h>
#include <Shell/AppDelegate.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>
#include <Platform/System/Application.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// The onboarding placement of this device: the tablet's or the phone's.
std::string onboardingPlacementKey();

/// Registers the service adapters under their class names (before the facade starts).
void registerPublishingAdapters();

/// `Orvik::initialize` with the app's placement, then the seams that need the running facade.
void initializePublishingFacade(const std::optional<platform::system::LaunchOptions>& launchOptions);

/// The advertising start, as the application delegate runs it after the reminder centre:
/// - `markAdvertisingLaunch`: the full-screen gap counts from now (once per process);
/// - `initializeAdvertising`: the facade with the app's switch; throws `ReportedErrorException`
///   (the facade's error domain and code) when it cannot start, and the app runs without ads;
/// - `advertisingReady`: the facade's readiness on the main loop: the ad preloads, then the banner
///   into the newest host and its visibility.
void markAdvertisingLaunch();
void initializeAdvertising(std::function<bool(AdType)> allowed, std::function<void()> readyToPreload);
void advertisingReady();

/// The dependency helper's set-up and launch hand-off.
void setUpPublishingDependencies(const std::optional<platform::system::LaunchOptions>& launchOptions);

/// A launch step running `work` on the main run loop, completing when it ends (a failure is
/// logged; the launch goes on). The step owns that work: `shutdown` (quit) cancels it and waits
/// until it has ended, and a cancelled step never completes.
class AppLaunchStep final : public orvik::LaunchSequence {
 public:
  explicit AppLaunchStep(std::function<platform::Task<void>()> work);
  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;
  /// Cancels the work and waits (bounded, running the main loop's jobs meanwhile) for its end.
  void shutdown();

 private:
  std::function<platform::Task<void>()> work_;
  // Last: its destruction cancels the work before the rest goes.
  platform::CoroutineScope scope_;
};

}  // namespace dotwell

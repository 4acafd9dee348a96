#pragma once
// The facade's ways of showing server-driven screens from view-controller code, and the pieces the
// launch views share with them: the set-up every screen needs (host parameters, services, extra
// loading steps), the onboarding completion, and the launch-sequence run with its metrics.
//
// Main run loop. The entries need the runtime (they stop the program before `Orvik::initialize`)
// and a remote image loader (stopping the program when none is registered).
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <DynamicScreen/DynamicScreenWireframe.h>

#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ViewController;
class Window;
}  // namespace platform::ui

namespace orvik {

class OrvikPublishingSDKSplashLoader;

inline constexpr const char* kOnboardingMetricCategory = "app_launch_onboarding";
inline constexpr const char* kSplashMetricCategory = "app_launch_splash_screen";
inline constexpr const char* kMetricSubsystem = "psdk";

/// What a screen is built with besides its placement key and loader.
struct DynamicScreenSetup {
  DynamicScreenHostParameters hostParameters{};
  DynamicScreenDependencies dependencies{};
  bool showHomeIndicator = true;
  std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> additionalLoadingSteps{};
};

namespace presentation {

/// The shared set-up; stops the program without a remote image loader.
DynamicScreenSetup dynamicScreenSetup(bool prefersHomeIndicatorAutoHidden,
                                      std::shared_ptr<LaunchSequence> launchSequence);

/// The end of every onboarding screen: the metric's end, and when a page container was displayed
/// the onboarding recorded as shown and a new configuration synchronisation requested.
/// `continuation` receives whether a page was displayed.
void completeOnboarding(const platform::Uuid& metricId, bool didDisplay, const std::function<void(bool)>& continuation);

/// Records "start" of `category` under "psdk" with a new id and returns it.
platform::Uuid startMetric(const char* category);

/// Runs `sequence` on `controller` between a splash start and end sample. Main run loop.
platform::Task<void> runLaunchSequence(std::shared_ptr<LaunchSequence> sequence,
                                       std::shared_ptr<platform::ui::ViewController> controller);

/// Whether the onboarding was recorded as shown in the runtime's store.
bool isOnboardingShown();

/// `presenter` itself, or the controller it presents, followed to the top.
platform::ui::ViewController* topMostPresenter(platform::ui::ViewController& presenter);

}  // namespace presentation

class OrvikPresentation {
 public:
  OrvikPresentation() = delete;

  /// Presents the placement's screen over `presenter` (from the top-most controller it presents).
  /// `onDismiss` receives whether a page container was displayed, once the screen is dismissed; a
  /// screen no longer presented when it ends is only logged, and `onDismiss` is not called.
  static void presentDynamicScreen(const std::string& placementKey, platform::ui::ViewController& presenter,
                                   std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                   bool prefersHomeIndicatorAutoHidden, bool animated, std::function<void()> completion,
                                   std::function<void(bool)> onDismiss);
  /// The screen's controller, not presented; `dismissHandler` (held weakly) gets its end.
  using DismissHandler = std::function<void(std::shared_ptr<platform::ui::ViewController>, bool, bool)>;
  static std::shared_ptr<platform::ui::ViewController> dynamicScreenViewController(
      const std::string& placementKey, std::shared_ptr<platform::ui::ViewController> loaderViewController,
      bool prefersHomeIndicatorAutoHidden, bool allowDismiss, std::weak_ptr<DismissHandler> dismissHandler);
  /// The onboarding over `presenter` once per installation; with it shown already, the launch
  /// sequence (when given) runs under the loader, presented on `presenter` itself. `onDismiss`
  /// gets (ran, displayed).
  static void presentOnboardingIfNeeded(const std::string& placementKey, platform::ui::ViewController& presenter,
                                        std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                        bool prefersHomeIndicatorAutoHidden,
                                        std::shared_ptr<LaunchSequence> launchSequence, bool animated,
                                        std::function<void()> completion, std::function<void(bool, bool)> onDismiss);
  /// The same as the window's root; `completion` gets (ran, displayed).
  static void displayOnboardingIfNeeded(const std::string& placementKey, platform::ui::Window& window,
                                        std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                        bool prefersHomeIndicatorAutoHidden,
                                        std::shared_ptr<LaunchSequence> launchSequence,
                                        std::function<void(bool, bool)> completion);
  /// The loader (or the default one) as the window's root while the sequence runs.
  static void showSplashScreen(platform::ui::Window& window,
                               std::shared_ptr<platform::ui::ViewController> loaderViewController,
                               std::shared_ptr<LaunchSequence> launchSequence, std::function<void()> completion);
  /// The loader presented full screen on `presenter` while the sequence runs, dismissed after.
  static void presentSplashScreen(platform::ui::ViewController& presenter, bool animated,
                                  std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                  std::shared_ptr<LaunchSequence> launchSequence, std::function<void()> completion);
};

}  // namespace orvik

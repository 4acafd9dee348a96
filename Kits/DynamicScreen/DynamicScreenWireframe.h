#pragma once
// The one entry of server-driven screens, `DynamicScreenWireframe::createModule`: it assembles a
// screen's interactors, trackers, asset loader, presenter and view controller for a placement and
// returns the view controller, not presented. The wireframe object stays behind as the
// presenter's router: the one place that takes the screen away again, which runs the host's
// dismissal closure at most once. Screens opened by navigation are assembled the same way
// (`assembleDynamicScreen`), with a wireframe of their own around the same closure.
//
// Main run loop: modules are made and end there.
#include <DynamicScreen/AdditionalDynamicScreenLoadingStep.h>
#include <DynamicScreen/DistantAssetProvider.h>
#include <DynamicScreen/DynamicScreenEvent.h>
#include <DynamicScreen/DynamicScreenHost.h>
#include <DynamicScreen/DynamicScreenLoader.h>
#include <DynamicScreen/DynamicScreenRouter.h>

#include <DynamicScreenCore/DynamicConfiguration.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace orvik {

class DynamicScreenViewController;
class NavigationContextProvider;
class OperationChainContextProvider;
class PageContainerInflater;
enum class HomeIndicatorAutoHiddenStatus;

/// The host's dismissal closure: the screen's controller, whether a page container was
/// displayed, and whether to animate; it answers how the screen's flow ended.
using DynamicScreenEndCallback = std::function<DynamicScreenExitStatus(
    std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool animated)>;

/// Everything `createModule` takes, in its order.
struct DynamicScreenModuleRequest {
  std::string placementKey{};
  /// None: the default loader.
  std::shared_ptr<DynamicScreenLoader> loader{};
  /// True asks the system not to hide the home indicator, false to hide it.
  bool showHomeIndicator = true;
  bool allowDismiss = false;
  DynamicScreenHostParameters hostParameters{};
  DynamicScreenDependencies dependencies{};
  std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> additionalLoadingSteps{};
  DynamicScreenEndCallback dismissHandler{};
  /// None: the renderer's own inflation.
  std::shared_ptr<PageContainerInflater> inflater{};
};

/// The host's closure behind a flag set before its one call.
class SingleExecutionClosure {
 public:
  explicit SingleExecutionClosure(DynamicScreenEndCallback closure) : closure_(std::move(closure)) {}
  const DynamicScreenEndCallback& closure() const { return closure_; }
  bool closureCalled() const { return closureCalled_; }
  /// Calls the closure the first time only; none afterwards.
  std::optional<DynamicScreenExitStatus> callOnce(std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay,
                                                  bool animated);

 private:
  DynamicScreenEndCallback closure_;
  bool closureCalled_ = false;
};

class DynamicScreenWireframe final : public DynamicScreenRouter {
 public:
  using ExitStatus = DynamicScreenExitStatus;
  using ModuleFactory = std::function<std::shared_ptr<platform::ui::ViewController>(DynamicScreenModuleRequest)>;

  DynamicScreenWireframe(DynamicScreenEndCallback closure, DynamicScreenHostParameters hostParameters)
      : dismissHandler_(std::move(closure)), hostParameters_(std::move(hostParameters)) {}

  /// The screen's view controller, not presented. Never fails. Main run loop.
  static std::shared_ptr<platform::ui::ViewController> createModule(DynamicScreenModuleRequest request);
  /// Replaces the module builder (tests of hosts); none: back to the real one.
  static void setModuleFactory(ModuleFactory factory);

  void dismiss(const std::shared_ptr<platform::ui::ViewController>& viewController, bool didDisplayPageContainer,
               std::uint64_t transitionStyle, ExitStatusHandler exitStatusHandler) override;
  std::shared_ptr<DynamicScreenRouter> makeNavigationRouter() const override;
  const DynamicScreenHostParameters& hostParameters() const override { return hostParameters_; }
  const SingleExecutionClosure& dismissHandler() const { return dismissHandler_; }

 private:
  SingleExecutionClosure dismissHandler_;
  DynamicScreenHostParameters hostParameters_;
};

/// What differs between a screen opened by the host and one opened by navigation.
struct DynamicScreenAssembly {
  std::shared_ptr<DynamicScreenRouter> router{};
  DynamicScreenDestination destination{};
  std::shared_ptr<DynamicConfigurationSynchronizer> synchronizer{};
  /// Held at once (a screen opened by navigation inherits the configuration).
  std::optional<DynamicConfiguration> configuration{};
  std::shared_ptr<NavigationContextProvider> navigationContext{};
  std::shared_ptr<OperationChainContextProvider> operationChainContextProvider{};
  std::shared_ptr<UserStatusProviderDelegate> userStatusProviderDelegate{};
  std::shared_ptr<DistantAssetProvider> distantAssetProvider{};
  std::shared_ptr<DynamicScreenEventDelegate> eventSender{};
  std::shared_ptr<AppTrackingRequestProvider> appTrackingProvider{};
  std::shared_ptr<const AppManifestProvider> appManifestProvider{};
  std::shared_ptr<NetworkAccessProvider> networkAccessProvider{};
  std::shared_ptr<DynamicScreenMetricsManager> metricsManager{};
  std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> additionalLoadingSteps{};
  std::shared_ptr<PageContainerInflater> inflater{};
  std::shared_ptr<DynamicScreenLoader> loader{};
  int homeIndicatorAutoHiddenStatus = 2;
  std::chrono::nanoseconds waitLimit = std::chrono::seconds(30);
};

/// Builds the trackers, listeners, interactors, presenter and view controller of one screen and
/// attaches the presenter to its view controller.
std::shared_ptr<DynamicScreenViewController> assembleDynamicScreen(DynamicScreenAssembly assembly);

/// The default loader: a black screen with an activity indicator, a retry button and a close
/// button.
std::shared_ptr<DynamicScreenLoader> makeDynamicScreenDefaultLoader();

}  // namespace orvik

// The renderer's navigation requests: a navigation target opens a whole new screen for the
// target's page container over this one (a flow is a stack of screens); closing removes the top
// screen, or hands the first one to the host; returning to the app hands the first screen of the
// stack to the host, which takes the whole stack away. When the host answers that the onboarding
// is finished, the end of the flow is reported as an operation.
#include <DynamicScreen/DynamicScreenPresenter.h>

#include <DynamicScreen/DynamicScreenLogger.h>
#include <DynamicScreen/DynamicScreenViewController.h>
#include <DynamicScreen/DynamicScreenWireframe.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/ViewController.h>

namespace orvik {

void DynamicScreenPresenter::didTriggerNavigationTarget(const std::string& target, std::uint64_t transitionStyle) {
  platform::assertOnMainLoop();
  auto view = this->view();
  auto controller = view ? view->viewController() : nullptr;
  if (!controller) return;
  auto& context = *deps_.navigationContextProvider;
  if (!context.currentConfiguration) return;
  const auto& configuration = *context.currentConfiguration;
  const NavigationTarget wanted(target);
  auto graph = configuration.navigationGraph(context.placementKey);
  std::shared_ptr<const NavigationAction> action;
  if (graph) {
    for (const auto& candidate : graph->navigationActions()) {
      if (candidate && candidate->navigationTarget() && *candidate->navigationTarget() == wanted) {
        action = candidate;
        break;
      }
    }
  }
  if (!action) {
    log(LogLevel::error, "Error can't navigate to target " + target,
        "didTriggerNavigationTarget(_:withTransitionStyle:)");
    return;
  }

  auto navigationContext = std::make_shared<NavigationContextProvider>(context.navigationFlowId, context.placementKey,
                                                                       platform::Uuid::random(), context.allowDismiss);
  navigationContext->navigationStartDate = context.navigationStartDate;
  auto screen = assembleDynamicScreen(DynamicScreenAssembly{
      .router = deps_.router->makeNavigationRouter(),
      .destination = DynamicScreenDestination::pageContainer(action->pageContainerId()),
      .synchronizer = deps_.configurationProvider->configurationSynchronizer(),
      .configuration = configuration,
      .navigationContext = navigationContext,
      .operationChainContextProvider = deps_.operationChainContextProvider,
      .userStatusProviderDelegate = deps_.userStatusProvider->delegate(),
      .distantAssetProvider = deps_.assetLoader->distantAssetProvider(),
      .eventSender = deps_.eventSender,
      .appTrackingProvider = deps_.appTrackingProvider,
      .appManifestProvider = deps_.appManifestProvider,
      .networkAccessProvider = deps_.networkAccessProvider,
      .metricsManager = deps_.dynamicScreenMetricsManager,
      .additionalLoadingSteps = {},
      .inflater = deps_.inflater,
      .loader = nullptr,
      .homeIndicatorAutoHiddenStatus = static_cast<int>(HomeIndicatorAutoHiddenStatus::systemDefault),
      .waitLimit = deps_.waitLimit,
  });
  controller->present(screen, isAnimatedTransition(transitionStyle));

  if (!context.navigationStartDate) return;
  auto flow = flowFields(std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now() -
                                                                               *context.navigationStartDate)
                             .count());
  if (!flow) return;
  DynamicScreenNavigationFlowEvent event;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  event.flow = *flow;
  event.eventType = DynamicScreenNavigationFlowEvent::EventType::actionDone;
  // Where the user came from: this screen's own page container.
  if (context.pageContainer) event.fromPageContainerId = context.pageContainer->rawIdValue();
  event.toPageContainerId = action->pageContainerId().rawValue;
  send(event);
}

void DynamicScreenPresenter::onPageContainerRequestClosingWithTransitionStyle(std::uint64_t transitionStyle,
                                                                              const std::string& fromPageId) {
  platform::assertOnMainLoop();
  auto view = this->view();
  auto controller = view ? view->viewController() : nullptr;
  std::weak_ptr<DynamicScreenPresenter> weakSelf = weak_from_this();
  deps_.router->dismiss(controller, deps_.navigationContextProvider->pageContainer != nullptr, transitionStyle,
                        [weakSelf, fromPageId](DynamicScreenExitStatus status) {
                          auto self = weakSelf.lock();
                          if (self && status.contains(DynamicScreenExitStatus::finishedOnboarding())) {
                            self->reportOnboardingCompleted(fromPageId);
                          }
                        });
}

void DynamicScreenPresenter::onPageContainerRequestReturnToAppWithTransitionStyle(std::uint64_t transitionStyle,
                                                                                  const std::string& fromPageId) {
  platform::assertOnMainLoop();
  auto view = this->view();
  auto controller = view ? view->viewController() : nullptr;
  // The first screen of this run of dynamic screens: the host's dismissal of it removes them all.
  while (controller && dynamic_cast<DynamicScreenViewController*>(controller->presentingViewController())) {
    controller = controller->presentingViewController()->shared_from_this();
  }
  std::weak_ptr<DynamicScreenPresenter> weakSelf = weak_from_this();
  deps_.router->dismiss(controller, deps_.navigationContextProvider->pageContainer != nullptr, transitionStyle,
                        [weakSelf, fromPageId](DynamicScreenExitStatus status) {
                          auto self = weakSelf.lock();
                          if (self && status.contains(DynamicScreenExitStatus::finishedOnboarding())) {
                            self->reportOnboardingCompleted(fromPageId);
                          }
                        });
}

void DynamicScreenPresenter::reportOnboardingCompleted(const std::string& fromPageId) {
  platform::assertOnMainLoop();
  try {
    deps_.operationChainContextProvider->incrementOperationChainIndex();
  } catch (const OperationChainContextProviderError&) {
    const auto& context = *deps_.navigationContextProvider;
    if (!context.pageContainer) return;
    if (!startOperationChain(OperationChainOrigin::user, context.pageContainer->rawIdValue(), fromPageId)) return;
  }
  sendOperationEvent(DynamicScreenOperationEvent::EventType::onboardingCompleted, {});
}

}  // namespace orvik

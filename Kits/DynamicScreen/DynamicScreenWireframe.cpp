#include <DynamicScreen/DynamicScreenWireframe.h>

#include <DynamicScreen/AssetLoader.h>
#include <DynamicScreen/DistantAssetActivityListenerImpl.h>
#include <DynamicScreen/DynamicScreenDefaultLoaderViewController.h>
#include <DynamicScreen/DynamicScreenInteractors.h>
#include <DynamicScreen/DynamicScreenLogger.h>
#include <DynamicScreen/DynamicScreenPresenter.h>
#include <DynamicScreen/DynamicScreenViewController.h>
#include <DynamicScreen/PageContainerInflater.h>
#include <DynamicScreen/UserStatusProvider.h>
#include <DynamicScreen/WebViewActivityListenerImpl.h>

#include <DynamicView/DynamicView.h>
#include <PerformanceTracking/PerformanceTracking.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/ViewController.h>

#include <mutex>

namespace orvik {

namespace {

std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}
DynamicScreenWireframe::ModuleFactory& moduleFactory() {
  static DynamicScreenWireframe::ModuleFactory factory;
  return factory;
}

/// For a host that gave no tracking destination: events go nowhere.
class DiscardingPerformanceTracker final : public PerformanceTracker {
 public:
  void track(std::shared_ptr<const PerformanceTrackingEvent>) override {}
};

std::shared_ptr<PerformanceTracker> makeTracker(const std::shared_ptr<const PerformanceTrackingProject>& project,
                                                const std::string& appToken) {
  if (!project) return std::make_shared<DiscardingPerformanceTracker>();
  return std::make_shared<ServerSidePerformanceTracker>(project, appToken);
}

}  // namespace

std::optional<DynamicScreenExitStatus> SingleExecutionClosure::callOnce(
    std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool animated) {
  if (closureCalled_) return std::nullopt;
  closureCalled_ = true;
  if (!closure_) return DynamicScreenExitStatus{};
  return closure_(std::move(screen), didDisplay, animated);
}

std::shared_ptr<DynamicScreenViewController> assembleDynamicScreen(DynamicScreenAssembly assembly) {
  platform::assertOnMainLoop();
  const auto& host = assembly.router->hostParameters();
  auto destinationProvider = std::make_shared<DynamicScreenDestinationProviderInteractor>(assembly.destination);
  auto configurationProvider = std::make_shared<DynamicConfigurationProviderInteractor>(
      assembly.synchronizer, std::move(assembly.configuration));
  auto extractor = std::make_shared<DynamicScreenPageContainerExtractorInteractor>();
  // Process-wide: the last screen built wins.
  DynamicView::shared().setUserAgent(host.userAgent);
  auto webViewListener = std::make_shared<WebViewActivityListenerImpl>(
      makeTracker(host.dynamicScreenPerformanceTrackingProject, host.appToken), host.installationId, host.appVersion,
      host.sdkVersion, assembly.eventSender);
  auto assetListener = std::make_shared<DistantAssetActivityListenerImpl>(
      makeTracker(host.assetPerformanceTrackingProject, host.appToken), host.installationId, host.appVersion,
      host.sdkVersion);
  auto orientationProvider = std::make_shared<InitialOrientationProviderInteractor>(assembly.appManifestProvider);
  auto assetLoader = std::make_shared<AssetLoaderInteractor>(assembly.distantAssetProvider, assetListener);
  auto userStatusProvider = UserStatusProviderInteractor::make(assembly.userStatusProviderDelegate);
  auto inflater = assembly.inflater ? assembly.inflater : std::make_shared<PageContainerInflaterWrapper>();

  auto presenter = DynamicScreenPresenter::make(DynamicScreenPresenter::Dependencies{
      .router = assembly.router,
      .destinationProvider = destinationProvider,
      .pageContainerExtractor = extractor,
      .configurationProvider = configurationProvider,
      .userStatusProvider = userStatusProvider,
      .distantAssetPerformanceTracker = assetListener,
      .eventSender = assembly.eventSender,
      .navigationContextProvider = assembly.navigationContext,
      .initialOrientationProvider = orientationProvider,
      .assetLoader = assetLoader,
      .distantAssetActivityListener = assetListener,
      .webViewActivityListener = webViewListener,
      .appTrackingProvider = assembly.appTrackingProvider,
      .operationChainContextProvider = assembly.operationChainContextProvider,
      .appManifestProvider = assembly.appManifestProvider,
      .networkAccessProvider = assembly.networkAccessProvider,
      .additionalLoadingSteps = std::move(assembly.additionalLoadingSteps),
      .dynamicScreenMetricsManager = assembly.metricsManager,
      .inflater = inflater,
      .waitLimit = assembly.waitLimit,
  });
  auto status = homeIndicatorAutoHiddenStatusFromRawValue(assembly.homeIndicatorAutoHiddenStatus)
                    .value_or(HomeIndicatorAutoHiddenStatus::systemDefault);
  auto controller = DynamicScreenViewController::make(presenter, inflater, std::move(assembly.loader), status);
  presenter->setView(controller);
  return controller;
}

std::shared_ptr<platform::ui::ViewController> DynamicScreenWireframe::createModule(DynamicScreenModuleRequest request) {
  ModuleFactory factory;
  {
    std::lock_guard lock(factoryMutex());
    factory = moduleFactory();
  }
  if (factory) return factory(std::move(request));

  auto wireframe = std::make_shared<DynamicScreenWireframe>(std::move(request.dismissHandler), request.hostParameters);
  auto& deps = request.dependencies;
  return assembleDynamicScreen(DynamicScreenAssembly{
      .router = wireframe,
      .destination = DynamicScreenDestination::placement(request.placementKey),
      .synchronizer = deps.dynamicConfigurationSynchronizer,
      .configuration = std::nullopt,
      .navigationContext = std::make_shared<NavigationContextProvider>(platform::Uuid::random(), request.placementKey,
                                                                       platform::Uuid::random(), request.allowDismiss),
      .operationChainContextProvider = std::make_shared<OperationChainContextProviderInteractor>(),
      .userStatusProviderDelegate = deps.userStatusProviderDelegate,
      .distantAssetProvider = deps.distantAssetProvider,
      .eventSender = deps.eventSender,
      .appTrackingProvider = deps.appTrackingProvider,
      .appManifestProvider = deps.appManifestProvider,
      .networkAccessProvider = deps.networkAccessProvider,
      .metricsManager = deps.dynamicScreenMetricsManager,
      .additionalLoadingSteps = std::move(request.additionalLoadingSteps),
      .inflater = std::move(request.inflater),
      .loader = std::move(request.loader),
      .homeIndicatorAutoHiddenStatus = static_cast<int>(
          request.showHomeIndicator ? HomeIndicatorAutoHiddenStatus::shown : HomeIndicatorAutoHiddenStatus::hidden),
  });
}

void DynamicScreenWireframe::setModuleFactory(ModuleFactory factory) {
  std::lock_guard lock(factoryMutex());
  moduleFactory() = std::move(factory);
}

void DynamicScreenWireframe::dismiss(const std::shared_ptr<platform::ui::ViewController>& viewController,
                                     bool didDisplayPageContainer, std::uint64_t transitionStyle,
                                     ExitStatusHandler exitStatusHandler) {
  platform::assertOnMainLoop();
  platform::ui::ViewController* presenting = viewController ? viewController->presentingViewController() : nullptr;
  DynamicScreenLogger::log(LogLevel::debug,
                           "request to dimiss " + (viewController ? viewController->debugDescription() : "nil") +
                               " presented from " + (presenting ? presenting->debugDescription() : "nil") + ")",
                           nullptr, "dismiss(_:didDisplayPageContainer:transitionStyle:exitStatusHandler:)",
                           "DynamicScreen/DynamicScreenWireframe");
  const bool animated = isAnimatedTransition(transitionStyle);
  // A screen opened by navigation is taken down by the screen below it; the host hears nothing.
  if (dynamic_cast<DynamicScreenViewController*>(presenting)) {
    presenting->dismiss(animated);
    return;
  }
  auto status = dismissHandler_.callOnce(viewController, didDisplayPageContainer, animated);
  if (status && exitStatusHandler) exitStatusHandler(*status);
}

std::shared_ptr<DynamicScreenRouter> DynamicScreenWireframe::makeNavigationRouter() const {
  return std::make_shared<DynamicScreenWireframe>(dismissHandler_.closure(), hostParameters_);
}

std::shared_ptr<DynamicScreenLoader> makeDynamicScreenDefaultLoader() {
  return std::make_shared<DynamicScreenDefaultLoaderViewController>();
}

}  // namespace orvik

/*
 * Shows server-driven screens, onboarding and splash loaders, and turns the way each ends into the
 * host's callbacks. The entry points assert the main loop and choose a loader, then either build a
 * screen through `buildScreen` or run a launch sequence under a splash loader through
 * `runUnderLoader`. In the onboarding calls a stored flag decides between the two: it is read on
 * entry and set by `completeOnboarding` once a page container was displayed. A screen reports its
 * end through a callback that tells the host and returns an exit status. Building a screen needs
 * the shared app and core to be initialized first.
 */
#include <OrvikPublishingSDK/DynamicScreenPresentation.h>

#include <OrvikPublishingSDK/DynamicScreenLaunchSequence.h>
#include <OrvikPublishingSDK/DynamicScreenLoaderAdapter.h>
#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/SplashScreen.h>

#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <MetricsKit/MetricType.h>
#include <MetricsKit/MetricsKit.h>
#include <OrvikCore/OrvikCore.h>
#include <OrvikCore/StorageKeys.h>
#include <PerformanceTracking/PerformanceTracking.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

#include <fmt/format.h>

namespace orvik {

namespace {

void screenLog(logger::LogLevel level, const std::string& message, std::string_view function, int line) {
  facadeLog(level, kDynamicScreenCategory, message, function, line);
}

// Identifies a controller by its address, so one instance can be followed through the log from
// presentation to dismissal.
std::string describe(const platform::ui::ViewController* controller) {
  return controller ? fmt::format("<ViewController: {}>", static_cast<const void*>(controller)) : "nil";
}

/// Onboarding screens finish the onboarding when a page container was shown.
DynamicScreenExitStatus onboardingExitStatus(bool didDisplay) {
  // With `didDisplay` false the status stays empty, which matches `completeOnboarding` leaving the
  // stored flag unset in that case.
  return didDisplay ? DynamicScreenExitStatus::finishedOnboarding() : DynamicScreenExitStatus{};
}

// The reader and the writer of the flag both take the key from here; if they differed, onboarding
// would show again on each call.
std::string onboardingShownKey() { return std::string(StorageKeys::rawValue(StorageKeys::AppState::onboardingShown)); }

std::shared_ptr<DynamicScreenLoader> screenLoader(std::shared_ptr<platform::ui::ViewController> loaderViewController) {
  // A server-driven screen needs the full loader interface, with error and close button. A
  // controller that adopts only the two-call splash interface is therefore replaced by the default
  // loader here, although `splashLoaderController` would accept it.
  if (auto adapter = DynamicScreenLoaderAdapter::make(std::move(loaderViewController))) return adapter;
  return makeDynamicScreenDefaultLoader();
}

/// The app's splash loader, or a new default one.
std::shared_ptr<platform::ui::ViewController> splashLoaderController(
    std::shared_ptr<platform::ui::ViewController> loaderViewController) {
  // The callers cast the result to the splash interface and use it unchecked, so whatever is
  // returned must adopt it. A null or non-adopting controller is replaced for that reason.
  if (loaderViewController && std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loaderViewController)) {
    return loaderViewController;
  }
  return std::make_shared<DefaultLoaderViewController>();
}

// Common path of the calls that show a server-driven screen. `end` becomes the module's dismiss
// handler: it receives the screen as an argument, so the callers' closures need not capture the
// screen they belong to.
std::shared_ptr<platform::ui::ViewController> buildScreen(const std::string& placementKey,
                                                          std::shared_ptr<DynamicScreenLoader> loader,
                                                          bool prefersHomeIndicatorAutoHidden, bool allowDismiss,
                                                          std::shared_ptr<LaunchSequence> launchSequence,
                                                          DynamicScreenEndCallback end) {
  // The setup is built first because its parts are then moved into the request. It must not be
  // read again after that.
  DynamicScreenSetup setup = presentation::dynamicScreenSetup(prefersHomeIndicatorAutoHidden,
                                                              std::move(launchSequence));
  return DynamicScreenWireframe::createModule(DynamicScreenModuleRequest{
      .placementKey = Orvik::overrideIfNeeded(placementKey),
      .loader = std::move(loader),
      .showHomeIndicator = setup.showHomeIndicator,
      .allowDismiss = allowDismiss,
      .hostParameters = std::move(setup.hostParameters),
      .dependencies = std::move(setup.dependencies),
      .additionalLoadingSteps = std::move(setup.additionalLoadingSteps),
      .dismissHandler = std::move(end),
  });
}

/// Runs the sequence under a splash loader, then hands control to `finish` on the main loop once
/// the loader has finished its exit.
platform::Task<void> runUnderLoader(std::shared_ptr<LaunchSequence> sequence,
                                    std::shared_ptr<platform::ui::ViewController> loader,
                                    std::function<void()> finish) {
  // The loader doubles as the controller on which the sequence runs, so steps that present
  // something do so from the loader.
  auto run = presentation::runLaunchSequence(sequence, loader);
  co_await std::move(run);
  auto splash = std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loader);
  // The loader decides when its exit is over. `finish` runs only after it calls this completion,
  // so a host loader that never calls it holds up everything that follows.
  splash->onLoadSuccessWithCompletion([finish = std::move(finish)] {
    // Posting makes `finish` run on the main loop in a later turn, not inside the loader's own
    // callback, which may still be using the loader that `finish` dismisses.
    platform::post(platform::mainExecutor(), [finish] {
      if (finish) finish();
    });
  });
}

}  // namespace

namespace presentation {

// Gathers what a screen module needs from the app and the core. A missing asset provider or core
// ends the process here, before any part of the screen exists.
DynamicScreenSetup dynamicScreenSetup(bool prefersHomeIndicatorAutoHidden,
                                      std::shared_ptr<LaunchSequence> launchSequence) {
  auto app = OrvikApp::sharedPointer();
  auto assets = app->distantAssetProvider();
  if (!assets) {
    platform::fatal(
        "RemoteImageLoader not setted. There isn't any RemoteImageLoader. Add the image-loader module to the app, or "
        "implement a RemoteImageLoader and register it with Orvik.setRemoteImageLoader.");
  }
  const OrvikCore* core = OrvikCore::shared();
  if (!core)
    platform::fatal(
        "Trying to access uninitialized OrvikCore. OrvikCore should not be accessed before `Orvik.initialize`");
  // Each environment other than prod reports to the dev tracking projects, so test traffic stays
  // out of the production figures.
  const bool prod = core->environment() == OrvikCoreEnvironment::prod;
  DynamicScreenSetup setup;
  if (prod) {
    setup.hostParameters.dynamicScreenPerformanceTrackingProject =
        std::make_shared<DynamicScreenPerformanceTrackingProjectProd>();
    setup.hostParameters.assetPerformanceTrackingProject = std::make_shared<AssetPerformanceTrackingProjectProd>();
  } else {
    setup.hostParameters.dynamicScreenPerformanceTrackingProject =
        std::make_shared<DynamicScreenPerformanceTrackingProjectDev>();
    setup.hostParameters.assetPerformanceTrackingProject = std::make_shared<AssetPerformanceTrackingProjectDev>();
  }
  setup.hostParameters.appToken = core->orvikUniversalAppToken();
  setup.hostParameters.installationId = core->installationId();
  setup.hostParameters.appVersion = core->appVersion();
  setup.hostParameters.sdkVersion = core->publishingSDKVersion();
  setup.hostParameters.userAgent = core->userAgent();
  // The app object fills several roles at once, and each role holds the same shared pointer. Its
  // asset provider was checked above and is moved in here, so `assets` is empty afterwards.
  setup.dependencies = DynamicScreenDependencies{
      .userStatusProviderDelegate = app,
      .appTrackingProvider = app,
      .distantAssetProvider = std::move(assets),
      .dynamicConfigurationSynchronizer = app->dynamicConfigurationSynchronizer(),
      .appManifestProvider = app->fields().appManifestProvider,
      .networkAccessProvider = app,
      .operationObserver = app,
      .eventSender = app,
      .dynamicScreenMetricsManager = std::make_shared<DynamicScreenMetricsManager>(
          DynamicScreenMetricsManager{app->metricsKit()}),
  };
  // The host states a wish to hide and the module takes a wish to show, so the value is inverted:
  // true from the host gives `showHomeIndicator` false.
  setup.showHomeIndicator = !prefersHomeIndicatorAutoHidden;
  // Without a sequence the list of extra steps stays empty and the screen loads with no added
  // wait.
  if (launchSequence)
    setup.additionalLoadingSteps.push_back(std::make_shared<DynamicScreenLaunchSequence>(launchSequence));
  return setup;
}

// Returns the id that the matching end metric must carry; without it the two events could not be
// paired into one duration.
platform::Uuid startMetric(const char* category) {
  const platform::Uuid id = platform::Uuid::random();
  OrvikApp::shared().metricsKit()->sendMetric(metrics::MetricType::start(id), category, kMetricSubsystem);
  return id;
}

// Closes an onboarding run. The flag is stored before the synchronization request and before the
// host hears of the end, so a host that asks again from its callback already finds onboarding
// shown. When nothing was displayed, for example after a failed load, the flag stays unset and the
// next call tries again. The end metric is sent in both cases, with the id from `startMetric`.
void completeOnboarding(const platform::Uuid& metricId, bool didDisplay,
                        const std::function<void(bool)>& continuation) {
  auto& app = OrvikApp::shared();
  app.metricsKit()->sendMetric(metrics::MetricType::end(metricId), kOnboardingMetricCategory, kMetricSubsystem);
  if (didDisplay) {
    app.userDefaults()->setBool(onboardingShownKey(), true);
    app.dynamicConfigurationSynchronizer()->requestSynchronization();
  }
  if (continuation) continuation(didDisplay);
}

platform::Task<void> runLaunchSequence(std::shared_ptr<LaunchSequence> sequence,
                                       std::shared_ptr<platform::ui::ViewController> controller) {
  // One id links the start and end metrics around the wait, so runs that overlap stay apart.
  const platform::Uuid id = platform::Uuid::random();
  auto metricsKit = OrvikApp::shared().metricsKit();
  metricsKit->sendMetric(metrics::MetricType::start(id), kSplashMetricCategory, kMetricSubsystem);
  auto run = startAndWait(std::move(sequence), std::move(controller));
  try {
    // The coroutine is suspended here until the sequence calls its handler. A handler dropped
    // without a call counts as an end too, so a launch is not held up by it and the end metric is
    // still sent.
    co_await std::move(run);
  } catch (const platform::BrokenContinuationError&) {
    // A step that let go of its handler ends the sequence; the launch goes on.
  }
  metricsKit->sendMetric(metrics::MetricType::end(id), kSplashMetricCategory, kMetricSubsystem);
}

bool isOnboardingShown() { return OrvikApp::shared().userDefaults()->boolValue(onboardingShownKey()); }

// Walks up the chain of presented controllers and stops below one that is being dismissed, since
// that one cannot carry a new presentation. If A presents B and B presents C, the result is C, or
// B while C is on its way out. With nothing presented it is `presenter` itself.
platform::ui::ViewController* topMostPresenter(platform::ui::ViewController& presenter) {
  platform::ui::ViewController* top = &presenter;
  while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed()) {
    top = top->presentedViewController();
  }
  return top;
}

}  // namespace presentation

namespace {

/// Presents `screen` from the top of `presenter`'s stack; logs when it had to climb.
void presentFromTop(const std::string& placementKey, platform::ui::ViewController& presenter,
                    const std::shared_ptr<platform::ui::ViewController>& screen, bool animated,
                    std::function<void()> completion) {
  platform::ui::ViewController* top = presentation::topMostPresenter(presenter);
  // A controller can present only one other at a time, so a busy presenter is not an error: the
  // screen goes on top of the stack and the warning names both controllers.
  if (top != &presenter) {
    screenLog(logger::LogLevel::warning,
              "Attempting to present placement " + placementKey + " on " + describe(&presenter) +
                  " which is already presenting " + describe(presenter.presentedViewController()) +
                  "; presenting from " + describe(top),
              "presentDynamicScreen", __LINE__);
  }
  screenLog(logger::LogLevel::debug, "presenting " + describe(screen.get()) + " from " + describe(top) + ")",
            "presentDynamicScreen", __LINE__);
  top->present(screen, animated, std::move(completion));
}

/// Dismisses `screen` from its presenter, then calls `after`. A screen no longer presented is
/// only logged: there is no dismissal to report, so `after` is not called.
void dismissScreen(const std::shared_ptr<platform::ui::ViewController>& screen, bool animated,
                   std::function<void()> after) {
  // The presenter is looked up now rather than remembered from the presentation, because
  // `presentFromTop` may have used another controller than the host's. A null screen takes the
  // same path as one already gone.
  platform::ui::ViewController* presenting = screen ? screen->presentingViewController() : nullptr;
  screenLog(logger::LogLevel::debug, "dismissing " + describe(screen.get()) + " from " + describe(presenting) + ")",
            "presentDynamicScreen", __LINE__);
  if (presenting) {
    presenting->dismiss(animated, std::move(after));
    return;
  }
  screenLog(logger::LogLevel::error,
            "dismissing dynamic view " + describe(screen.get()) + " that is no longer presented",
            "presentDynamicScreen", __LINE__);
}

}  // namespace

void OrvikPresentation::presentDynamicScreen(const std::string& placementKey, platform::ui::ViewController& presenter,
                                             std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                             bool prefersHomeIndicatorAutoHidden, bool animated,
                                             std::function<void()> completion, std::function<void(bool)> onDismiss) {
  platform::assertOnMainLoop();
  // The host hears of the end only through the dismissal's completion, once the screen has left.
  // The empty exit status is returned before that, as the dismissal is only started here.
  auto end = [onDismiss = std::move(onDismiss)](std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay,
                                                bool endAnimated) {
    dismissScreen(screen, endAnimated, [onDismiss, didDisplay] {
      if (onDismiss) onDismiss(didDisplay);
    });
    return DynamicScreenExitStatus{};
  };
  auto screen = buildScreen(placementKey, screenLoader(std::move(loaderViewController)), prefersHomeIndicatorAutoHidden,
                            /*allowDismiss=*/true, nullptr, std::move(end));
  presentFromTop(placementKey, presenter, screen, animated, std::move(completion));
}

std::shared_ptr<platform::ui::ViewController> OrvikPresentation::dynamicScreenViewController(
    const std::string& placementKey, std::shared_ptr<platform::ui::ViewController> loaderViewController,
    bool prefersHomeIndicatorAutoHidden, bool allowDismiss, std::weak_ptr<DismissHandler> dismissHandler) {
  platform::assertOnMainLoop();
  // The handler is held weakly, so the screen does not keep the host's object alive. If it is gone
  // or empty by the time the screen ends, nothing is called. Nothing here dismisses the screen
  // either: the handler receives it and decides, since the host placed it.
  auto end = [dismissHandler](std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool animated) {
    if (auto handler = dismissHandler.lock(); handler && *handler) (*handler)(std::move(screen), didDisplay, animated);
    return DynamicScreenExitStatus{};
  };
  return buildScreen(placementKey, screenLoader(std::move(loaderViewController)), prefersHomeIndicatorAutoHidden,
                     allowDismiss, nullptr, std::move(end));
}

void OrvikPresentation::presentOnboardingIfNeeded(const std::string& placementKey,
                                                  platform::ui::ViewController& presenter,
                                                  std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                                  bool prefersHomeIndicatorAutoHidden,
                                                  std::shared_ptr<LaunchSequence> launchSequence, bool animated,
                                                  std::function<void()> completion,
                                                  std::function<void(bool, bool)> onDismiss) {
  platform::assertOnMainLoop();
  // Onboarding already shown leaves two cases. Without a sequence there is nothing to show, and
  // the host gets (false, false) at once, before this call returns. With one, only the sequence
  // runs, under a splash loader, and the host gets (true, false): something was presented, but no
  // onboarding.
  if (presentation::isOnboardingShown()) {
    if (!launchSequence) {
      if (onDismiss) onDismiss(false, false);
      return;
    }
    auto loader = splashLoaderController(std::move(loaderViewController));
    loader->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    presenter.present(loader, animated);
    // Loading starts after the loader was presented and before the sequence is spawned, so the
    // loader is told of the start ahead of the success call that ends it.
    std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loader)->onLoadStarted();
    // The closure holds the loader until it is dismissed, and `onDismiss` follows that dismissal.
    platform::spawn(platform::mainExecutor(),
                    runUnderLoader(std::move(launchSequence), loader, [loader, onDismiss = std::move(onDismiss)] {
                      dismissScreen(loader, true, [onDismiss] {
                        if (onDismiss) onDismiss(true, false);
                      });
                    }));
    return;
  }
  // The metric starts before the screen is built, so its duration includes loading and any launch
  // sequence run as a loading step.
  const platform::Uuid metricId = presentation::startMetric(kOnboardingMetricCategory);
  // The screen's own animation flag is ignored: the dismissal uses the `animated` the host passed
  // for the presentation. The host then gets true with whether a container was displayed, for
  // example (true, false) when the screen ended before its first one.
  auto end = [metricId, animated, onDismiss = std::move(onDismiss)](
                 std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool) {
    presentation::completeOnboarding(metricId, didDisplay, [screen, animated, onDismiss](bool displayed) {
      dismissScreen(screen, animated, [onDismiss, displayed] {
        if (onDismiss) onDismiss(true, displayed);
      });
    });
    return onboardingExitStatus(didDisplay);
  };
  // Dismissal is not offered during onboarding, so the end comes from the screen's own flow. The
  // sequence travels along as a loading step, hence no splash loader in this branch.
  auto screen = buildScreen(placementKey, screenLoader(std::move(loaderViewController)), prefersHomeIndicatorAutoHidden,
                            /*allowDismiss=*/false, std::move(launchSequence), std::move(end));
  presentFromTop(placementKey, presenter, screen, animated, std::move(completion));
}

void OrvikPresentation::displayOnboardingIfNeeded(const std::string& placementKey, platform::ui::Window& window,
                                                  std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                                  bool prefersHomeIndicatorAutoHidden,
                                                  std::shared_ptr<LaunchSequence> launchSequence,
                                                  std::function<void(bool, bool)> completion) {
  // Same decision as `presentOnboardingIfNeeded`, but the content becomes the window's root. A
  // root has no presenter to dismiss it, so no path here dismisses anything: the host replaces the
  // root from `completion`.
  platform::assertOnMainLoop();
  if (presentation::isOnboardingShown()) {
    if (!launchSequence) {
      if (completion) completion(false, false);
      return;
    }
    auto loader = splashLoaderController(std::move(loaderViewController));
    window.setRootViewController(loader);
    std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loader)->onLoadStarted();
    // The loader stays as root when `completion` runs, so the window is not blank while the host
    // installs its first screen.
    platform::spawn(platform::mainExecutor(), runUnderLoader(std::move(launchSequence), loader, [completion] {
                      if (completion) completion(true, false);
                    }));
    return;
  }
  const platform::Uuid metricId = presentation::startMetric(kOnboardingMetricCategory);
  // The ended screen is left unnamed because it remains the root. `completion` is called inside
  // this callback, before the exit status is returned, so the host may already have replaced the
  // root by then.
  auto end = [metricId, completion](std::shared_ptr<platform::ui::ViewController>, bool didDisplay, bool) {
    presentation::completeOnboarding(metricId, didDisplay, [completion](bool displayed) {
      if (completion) completion(true, displayed);
    });
    return onboardingExitStatus(didDisplay);
  };
  window.setRootViewController(buildScreen(placementKey, screenLoader(std::move(loaderViewController)),
                                           prefersHomeIndicatorAutoHidden, /*allowDismiss=*/false,
                                           std::move(launchSequence), std::move(end)));
}

void OrvikPresentation::showSplashScreen(platform::ui::Window& window,
                                         std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                         std::shared_ptr<LaunchSequence> launchSequence,
                                         std::function<void()> completion) {
  // Runs the sequence whatever the onboarding flag says, and leaves the loader as root for
  // `completion` to replace.
  platform::assertOnMainLoop();
  auto loader = splashLoaderController(std::move(loaderViewController));
  window.setRootViewController(loader);
  std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loader)->onLoadStarted();
  platform::spawn(platform::mainExecutor(), runUnderLoader(std::move(launchSequence), loader, std::move(completion)));
}

void OrvikPresentation::presentSplashScreen(platform::ui::ViewController& presenter, bool animated,
                                            std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                            std::shared_ptr<LaunchSequence> launchSequence,
                                            std::function<void()> completion) {
  platform::assertOnMainLoop();
  auto loader = splashLoaderController(std::move(loaderViewController));
  // Full screen keeps the presenter's content covered while the sequence runs.
  loader->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  presenter.present(loader, animated);
  std::dynamic_pointer_cast<OrvikPublishingSDKSplashLoader>(loader)->onLoadStarted();
  // Unlike the window variant, the loader is dismissed first and `completion` is handed to that
  // dismissal. If the loader is no longer presented by then, `dismissScreen` only logs and
  // `completion` is not called.
  platform::spawn(platform::mainExecutor(),
                  runUnderLoader(std::move(launchSequence), loader, [loader, completion = std::move(completion)] {
                    dismissScreen(loader, true, completion);
                  }));
}

}  // namespace orvik

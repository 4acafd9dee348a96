#include <OrvikPublishingSDK/OrvikLaunchView.h>

#include <OrvikPublishingSDK/DynamicScreenPresentation.h>
#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/SplashScreen.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Views/ViewController.h>

#include <fmt/format.h>

namespace orvik {

namespace decl = platform::ui::decl;
using platform::ui::ViewController;

namespace {

/// Calls `onResolve` with the parent it is first moved into, and never again.
class ResolverVC final : public ViewController {
 public:
  explicit ResolverVC(std::function<void(ViewController&)> onResolve) : onResolve_(std::move(onResolve)) {}
  void didMoveToParent(ViewController* parent) override {
    ViewController::didMoveToParent(parent);
    if (parent && !didCall_) {
      didCall_ = true;
      onResolve_(*parent);
    }
  }

 private:
  std::function<void(ViewController&)> onResolve_;
  bool didCall_ = false;
};

std::shared_ptr<DynamicScreenLoader> chooseLoader(const OrvikLoaderBuilder& loader) {
  if (loader) return std::make_shared<DynamicScreenLoaderViewAdapter>(loader);
  return makeDynamicScreenDefaultLoader();
}

/// The root view of the loader adapter's controller: the app's loader, rebuilt on every change
/// of the view model.
struct OnboardingLoaderView : decl::View<OnboardingLoaderView> {
  OnboardingLoaderView(std::shared_ptr<OrvikLoaderViewModel> model, OrvikLoaderBuilder builder)
      : viewModel(std::move(model)), loader(std::move(builder)) {}
  decl::ObservedObject<OrvikLoaderViewModel> viewModel;
  OrvikLoaderBuilder loader;
  decl::AnyView body() const { return loader(viewModel.get()); }
};

platform::Task<void> runLaunchPhase(std::shared_ptr<LaunchSequence> sequence, std::shared_ptr<ViewController> host,
                                    std::shared_ptr<OrvikLoaderViewModel> viewModel, decl::Binding<bool> isShown) {
  auto run = presentation::runLaunchSequence(std::move(sequence), std::move(host));
  co_await std::move(run);
  if (viewModel) {
    viewModel->state.set(OrvikLoaderViewModel::LoadSuccess{[isShown] { isShown.set(false); }});
  } else {
    isShown.set(false);
  }
}

std::string controllerText(const ViewController* controller) {
  return fmt::format("<ViewController: {}>", static_cast<const void*>(controller));
}

}  // namespace

OrvikLoaderViewModel::OrvikLoaderViewModel() : state(LoadStarted{}), closeButtonState(Hidden{}) {
  observe(state, closeButtonState);
}

std::optional<OrvikLaunchView::Content> OrvikLaunchView::chooseContent(
    const std::optional<std::string>& onboardingPlacementKey, const std::shared_ptr<LaunchSequence>& launchSequence) {
  if (onboardingPlacementKey && !presentation::isOnboardingShown())
    return Onboarding{*onboardingPlacementKey, launchSequence};
  if (launchSequence) return Splash{launchSequence};
  return std::nullopt;
}

OrvikLaunchView::OrvikLaunchView(std::optional<std::string> onboardingPlacementKey,
                                 std::shared_ptr<LaunchSequence> sequence, bool showHomeIndicatorFlag,
                                 OrvikLoaderBuilder loaderBuilder, OrvikContentBuilder contentBuilder)
    : launchViewContent(chooseContent(onboardingPlacementKey, sequence)),
      showHomeIndicator(showHomeIndicatorFlag),
      loader(std::move(loaderBuilder)),
      appContent(std::move(contentBuilder)) {}

OrvikLaunchView::OrvikLaunchView(std::optional<std::string> onboardingPlacementKey,
                                 std::shared_ptr<LaunchSequence> sequence, bool showHomeIndicatorFlag,
                                 OrvikContentBuilder contentBuilder)
    : OrvikLaunchView(std::move(onboardingPlacementKey), std::move(sequence), showHomeIndicatorFlag, nullptr,
                      std::move(contentBuilder)) {}

decl::AnyView OrvikLaunchView::body() const {
  if (!*isShown) return appContent(*path);
  if (!launchViewContent) platform::fatal(kNoContentMessage);
  decl::AnyView phase;
  if (const auto* onboarding = std::get_if<Onboarding>(&*launchViewContent)) {
    phase = decl::AnyView(OnboardingView(isShown.binding(), onboarding->placementKey, onboarding->launchSequence,
                                         showHomeIndicator, loader))
                .preference<LaunchSchemePreferenceKey>(OrvikLaunchScheme::onboarding);
  } else {
    const auto& splash = std::get<Splash>(*launchViewContent);
    phase = decl::AnyView(LaunchSequenceView(isShown.binding(), splash.launchSequence, loader))
                .preference<LaunchSchemePreferenceKey>(OrvikLaunchScheme::launchSequence);
  }
  auto pathState = path;
  return phase.ignoresSafeArea().onPreferenceChange<LaunchSchemePreferenceKey>(
      [pathState](const OrvikLaunchScheme& scheme) {
        platform::assertOnMainLoop();
        // After the current update of the tree, never during it.
        platform::post(platform::mainExecutor(), [pathState, scheme] { pathState.set(scheme); });
      });
}

OrvikLaunchSequenceView::OrvikLaunchSequenceView(std::shared_ptr<LaunchSequence> sequence,
                                                 std::function<decl::AnyView()> loaderBuilder,
                                                 std::function<decl::AnyView()> contentBuilder)
    : launchSequence(std::move(sequence)), loader(std::move(loaderBuilder)), content(std::move(contentBuilder)) {}

OrvikLaunchSequenceView::OrvikLaunchSequenceView(std::shared_ptr<LaunchSequence> sequence,
                                                 std::function<decl::AnyView()> contentBuilder)
    : OrvikLaunchSequenceView(std::move(sequence), nullptr, std::move(contentBuilder)) {}

decl::AnyView OrvikLaunchSequenceView::body() const {
  if (!*isShown) return content();
  OrvikLoaderBuilder builder;
  if (loader) {
    // The loader gets no view model: the phase ends when the sequence completes (through the
    // model's success, whose completion is called at once here), so the content always follows.
    builder = [loaderView = loader](std::shared_ptr<OrvikLoaderViewModel> viewModel) {
      if (const auto* success = std::get_if<OrvikLoaderViewModel::LoadSuccess>(&viewModel->state.get())) {
        auto completion = success->completion;
        platform::post(platform::mainExecutor(), [completion] {
          if (completion) completion();
        });
      }
      return loaderView();
    };
  }
  return LaunchSequenceView(isShown.binding(), launchSequence, std::move(builder));
}

LaunchSequenceView::LaunchSequenceView(decl::Binding<bool> shown, std::shared_ptr<LaunchSequence> sequence,
                                       OrvikLoaderBuilder loaderBuilder)
    : loaderVM(loaderBuilder ? std::make_shared<OrvikLoaderViewModel>() : nullptr),
      isShown(std::move(shown)),
      launchSequence(std::move(sequence)),
      loader(std::move(loaderBuilder)) {}

decl::AnyView LaunchSequenceView::body() const {
  auto viewModel = *loaderVM;
  decl::AnyView shown = loader && viewModel ? loader(viewModel)
                                            : decl::AnyView(SplashScreenView(decl::Binding<bool>::constant(true)));
  auto sequence = launchSequence;
  auto binding = isShown;
  return ViewControllerReaderModifier(std::move(shown), [sequence, viewModel, binding](ViewController& host) {
    platform::spawn(platform::mainExecutor(), runLaunchPhase(sequence, host.shared_from_this(), viewModel, binding));
  });
}

decl::AnyView OnboardingView::body() const {
  auto shown = isShown;
  auto key = placementKey;
  auto sequence = launchSequence;
  auto builder = loader;
  const bool hideHomeIndicator = !showHomeIndicator;
  return decl::ViewControllerView(
      [shown, key, sequence, builder, hideHomeIndicator]() -> std::shared_ptr<ViewController> {
        auto screenLoader = chooseLoader(builder);
        const platform::Uuid metricId = presentation::startMetric(kOnboardingMetricCategory);
        DynamicScreenSetup setup = presentation::dynamicScreenSetup(hideHomeIndicator, sequence);
        return DynamicScreenWireframe::createModule(DynamicScreenModuleRequest{
            .placementKey = Orvik::overrideIfNeeded(key),
            .loader = std::move(screenLoader),
            .showHomeIndicator = setup.showHomeIndicator,
            .allowDismiss = false,
            .hostParameters = std::move(setup.hostParameters),
            .dependencies = std::move(setup.dependencies),
            .additionalLoadingSteps = std::move(setup.additionalLoadingSteps),
            .dismissHandler =
                [shown, metricId](std::shared_ptr<ViewController>, bool didDisplay, bool) {
                  presentation::completeOnboarding(metricId, didDisplay, [shown](bool) { shown.set(false); });
                  return didDisplay ? DynamicScreenExitStatus::finishedOnboarding() : DynamicScreenExitStatus{};
                },
        });
      });
}

decl::AnyView DynamicScreenView::body() const {
  auto shown = isShown;
  auto key = placementKey;
  auto builder = loader;
  const bool hideHomeIndicator = !showHomeIndicator;
  return decl::ViewControllerView([shown, key, builder, hideHomeIndicator]() -> std::shared_ptr<ViewController> {
    auto screenLoader = chooseLoader(builder);
    DynamicScreenSetup setup = presentation::dynamicScreenSetup(hideHomeIndicator, nullptr);
    auto screen = DynamicScreenWireframe::createModule(DynamicScreenModuleRequest{
        .placementKey = Orvik::overrideIfNeeded(key),
        .loader = std::move(screenLoader),
        .showHomeIndicator = setup.showHomeIndicator,
        .allowDismiss = true,
        .hostParameters = std::move(setup.hostParameters),
        .dependencies = std::move(setup.dependencies),
        .additionalLoadingSteps = {},
        .dismissHandler =
            [shown](std::shared_ptr<ViewController> ended, bool, bool) {
              facadeLog(logger::LogLevel::debug, kDynamicScreenCategory,
                        "hiding the view backed by " + controllerText(ended.get()), "DynamicScreenView", __LINE__);
              shown.set(false);
              return DynamicScreenExitStatus{};
            },
    });
    facadeLog(logger::LogLevel::debug, kDynamicScreenCategory,
              "showing a view backed by " + controllerText(screen.get()), "DynamicScreenView", __LINE__);
    return screen;
  });
}

DynamicScreenLoaderViewAdapter::DynamicScreenLoaderViewAdapter(const OrvikLoaderBuilder& loader)
    : viewModel_(std::make_shared<OrvikLoaderViewModel>()) {
  viewController_ = std::make_shared<decl::HostingController>(decl::AnyView(OnboardingLoaderView(viewModel_, loader)));
}

void DynamicScreenLoaderViewAdapter::onLoadStarted() {
  platform::assertOnMainLoop();
  viewModel_->state.set(OrvikLoaderViewModel::LoadStarted{});
}
void DynamicScreenLoaderViewAdapter::onLoadSuccessWithCompletion(std::function<void()> completion) {
  platform::assertOnMainLoop();
  viewModel_->state.set(OrvikLoaderViewModel::LoadSuccess{std::move(completion)});
}
void DynamicScreenLoaderViewAdapter::onLoadError(std::exception_ptr error, std::function<void()> retryAction) {
  platform::assertOnMainLoop();
  viewModel_->state.set(OrvikLoaderViewModel::LoadError{std::move(error), std::move(retryAction)});
}
void DynamicScreenLoaderViewAdapter::showCloseButtonWithCloseAction(std::function<void()> closeAction) {
  platform::assertOnMainLoop();
  viewModel_->closeButtonState.set(OrvikLoaderViewModel::Visible{std::move(closeAction)});
}

decl::AnyView ViewControllerResolver(std::function<void(ViewController&)> onResolve) {
  return decl::ViewControllerView(
             [onResolve]() -> std::shared_ptr<ViewController> { return std::make_shared<ResolverVC>(onResolve); })
      .frame(0, 0);
}

decl::AnyView DynamicScreenViewModifier::body() const {
  auto shown = isShown;
  auto key = placementKey;
  auto builder = loader;
  const bool indicator = showHomeIndicator;
  return content.fullScreenCover(shown, [shown, key, builder, indicator] {
    return decl::AnyView(DynamicScreenView(shown, key, indicator, builder)).ignoresSafeArea();
  });
}

decl::AnyView dynamicScreen(decl::AnyView content, decl::Binding<bool> isPresented, std::string placementKey,
                            bool showHomeIndicator, OrvikLoaderBuilder loader) {
  return DynamicScreenViewModifier(std::move(content), std::move(isPresented), std::move(placementKey),
                                   showHomeIndicator, std::move(loader));
}

decl::AnyView ViewControllerReaderModifier::body() const {
  return content.background(ViewControllerResolver(callback), decl::Alignment::center());
}

}  // namespace orvik

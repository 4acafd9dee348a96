#include <DynamicScreen/DynamicScreenWireframe.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Log.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>

#include <mutex>

namespace orvik {

namespace {

PLATFORM_MODULE_LOGGER(dynamicScreenLog, "com.orvik.OrvikPublishingSDK", "DynamicScreen")

std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}
DynamicScreenWireframe::ModuleFactory& moduleFactory() {
  static DynamicScreenWireframe::ModuleFactory factory;
  return factory;
}

/// The stand-in's screen: its loader's view fills it while the loading steps run.
class StandInScreenController final : public platform::ui::ViewController {
 public:
  explicit StandInScreenController(std::shared_ptr<DynamicScreenLoader> loader) : loader_(std::move(loader)) {}

  void viewDidLoad() override {
    ViewController::viewDidLoad();
    auto loaderController = loader_->viewController();
    if (!loaderController || loaderController.get() == this) return;
    addChild(loaderController);
    const auto& loaderView = loaderController->view();
    loaderView->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(loaderView);
    platform::ui::Constraint::activate({
        loaderView->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        loaderView->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        loaderView->topAnchor().constraintEqualTo(view()->topAnchor()),
        loaderView->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
    });
    loaderController->didMoveToParent(this);
  }

  const std::shared_ptr<DynamicScreenLoader>& loader() const { return loader_; }

 private:
  std::shared_ptr<DynamicScreenLoader> loader_;
};

platform::Task<void> runStandIn(std::weak_ptr<StandInScreenController> weakScreen, DynamicScreenModuleRequest request) {
  request.loader->onLoadStarted();
  for (auto& step : request.additionalLoadingSteps) {
    auto screen = weakScreen.lock();
    if (!screen) co_return;
    try {
      auto run = step->run(screen);
      screen.reset();
      co_await std::move(run);
    } catch (const std::exception& error) {
      dynamicScreenLog().warning("an additional loading step failed: {}", error.what());
      break;
    }
  }
  // No configuration to show: the screen ends at once, without a page container.
  auto end = std::make_shared<DynamicScreenEndCallback>(std::move(request.dismissHandler));
  request.loader->onLoadSuccessWithCompletion([weakScreen, end] {
    auto screen = weakScreen.lock();
    if (*end) (*end)(screen, false, false);
  });
}

}  // namespace

std::shared_ptr<platform::ui::ViewController> DynamicScreenWireframe::createModule(DynamicScreenModuleRequest request) {
  ModuleFactory factory;
  {
    std::lock_guard lock(factoryMutex());
    factory = moduleFactory();
  }
  if (factory) return factory(std::move(request));
  if (!request.loader) request.loader = makeDynamicScreenDefaultLoader();
  auto screen = std::make_shared<StandInScreenController>(request.loader);
  dynamicScreenLog().info("no presenter: placement {} ends without a page", request.placementKey);
  std::weak_ptr<StandInScreenController> weakScreen = screen;
  platform::spawn(platform::mainExecutor(), runStandIn(weakScreen, std::move(request)));
  return screen;
}

void DynamicScreenWireframe::setModuleFactory(ModuleFactory factory) {
  std::lock_guard lock(factoryMutex());
  moduleFactory() = std::move(factory);
}

namespace {
class StandInDefaultLoader final : public DynamicScreenLoader {
 public:
  std::shared_ptr<platform::ui::ViewController> viewController() override {
    if (!controller_) controller_ = std::make_shared<platform::ui::ViewController>();
    return controller_;
  }
  void onLoadStarted() override {}
  void onLoadSuccessWithCompletion(std::function<void()> completion) override {
    if (completion) completion();
  }
  void onLoadError(std::exception_ptr, std::function<void()>) override {}
  void showCloseButtonWithCloseAction(std::function<void()>) override {}

 private:
  std::shared_ptr<platform::ui::ViewController> controller_;
};
}  // namespace

std::shared_ptr<DynamicScreenLoader> makeDynamicScreenDefaultLoader() { return std::make_shared<StandInDefaultLoader>(); }

}  // namespace orvik

#include <DynamicScreen/DynamicScreenViewController.h>

#include <DynamicScreen/DynamicScreenDefaultLoaderViewController.h>
#include <DynamicScreen/DynamicScreenLogger.h>

#include <DynamicView/DynamicView.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/System/Application.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <cstdlib>

namespace orvik {

namespace ui = platform::ui;

namespace {

constexpr std::string_view kViewControllerFile = "DynamicScreen/DynamicScreenViewController";

void pinEdges(ui::View& view, ui::View& to) {
  ui::Constraint::activate({
      view.topAnchor().constraintEqualTo(to.topAnchor()),
      view.bottomAnchor().constraintEqualTo(to.bottomAnchor()),
      view.leadingAnchor().constraintEqualTo(to.leadingAnchor()),
      view.trailingAnchor().constraintEqualTo(to.trailingAnchor()),
  });
}

/// The orientation the interface is in now: the first connected scene's first window's scene.
Orientation currentInterfaceOrientation() {
  const auto scenes = platform::system::Application::shared().connectedScenes();
  if (scenes.empty()) return Orientation::portrait;
  for (const auto& window : ui::WindowStack::shared().windows()) {
    if (!window->windowScene() || window->windowScene()->identifier != scenes.front().identifier) continue;
    return ui::isLandscape(window->interfaceOrientation()) ? Orientation::landscape : Orientation::portrait;
  }
  return Orientation::portrait;
}

int majorSystemVersion() { return std::atoi(platform::DeviceProfile::current().systemVersion.c_str()); }

const char* flagText(bool value) { return value ? "true" : "false"; }

}  // namespace

std::optional<HomeIndicatorAutoHiddenStatus> homeIndicatorAutoHiddenStatusFromRawValue(int raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<HomeIndicatorAutoHiddenStatus>(raw);
}

std::shared_ptr<DynamicScreenViewController> DynamicScreenViewController::make(
    std::shared_ptr<DynamicScreenPresenter> presenter, std::shared_ptr<PageContainerInflater> inflater,
    std::shared_ptr<DynamicScreenLoader> loader, HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus) {
  return std::shared_ptr<DynamicScreenViewController>(new DynamicScreenViewController(
      std::move(presenter), std::move(inflater), std::move(loader), homeIndicatorAutoHiddenStatus));
}

DynamicScreenViewController::DynamicScreenViewController(std::shared_ptr<DynamicScreenPresenter> presenter,
                                                         std::shared_ptr<PageContainerInflater> inflater,
                                                         std::shared_ptr<DynamicScreenLoader> loader,
                                                         HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus)
    : presenter_(std::move(presenter)),
      inflater_(std::move(inflater)),
      pageContainerViewContainer_(std::make_shared<ui::View>()),
      loader_(loader ? std::move(loader) : std::make_shared<DynamicScreenDefaultLoaderViewController>()),
      homeIndicatorAutoHiddenStatus_(homeIndicatorAutoHiddenStatus),
      placementKey_(presenter_->placementKey()),
      pageContainerId_(presenter_->pageContainerId()) {
  if (auto loaderController = loader_->viewController()) {
    const auto& loaderView = loaderController->view();
    loaderView->setTranslatesAutoresizingMaskIntoConstraints(false);
    loaderView->setHidden(true);
  }
  pageContainerViewContainer_->setTranslatesAutoresizingMaskIntoConstraints(false);
  pageContainerViewContainer_->setHidden(true);
  setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
  DynamicScreenLogger::log(LogLevel::info,
                           "DynamicScreenViewController has been initialized - placement " + placementKey_ +
                               " - pageContainer " + pageContainerId_,
                           nullptr, "init(presenter:inflater:loaderController:homeIndicatorAutoHiddenStatus:)",
                           kViewControllerFile);
}

DynamicScreenViewController::~DynamicScreenViewController() {
  DynamicScreenLogger::log(LogLevel::info,
                           "DynamicScreenViewController has been deinitialized - placement " + placementKey_ +
                               " - pageContainer " + pageContainerId_,
                           nullptr, "deinit", kViewControllerFile);
}

std::weak_ptr<DynamicScreenViewController> DynamicScreenViewController::weakSelf() {
  return std::static_pointer_cast<DynamicScreenViewController>(shared_from_this());
}

void DynamicScreenViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clear());
  view()->addSubview(pageContainerViewContainer_);
  if (auto loaderController = loader_->viewController(); loaderController && loaderController.get() != this) {
    addChild(loaderController);
    loaderController->didMoveToParent(this);
    view()->addSubview(loaderController->view());
    pinEdges(*pageContainerViewContainer_, *view());
    pinEdges(*loaderController->view(), *view());
  } else {
    pinEdges(*pageContainerViewContainer_, *view());
  }
  presenter_->onViewDidLoad();
}

void DynamicScreenViewController::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  if (homeIndicatorAutoHiddenStatus_ != HomeIndicatorAutoHiddenStatus::systemDefault) {
    setNeedsUpdateOfHomeIndicatorAutoHidden();
  }
}

void DynamicScreenViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  presenter_->onViewDidAppear();
}

ui::InterfaceOrientationMask DynamicScreenViewController::supportedInterfaceOrientations() const {
  if (!dynamicScreenSupportedOrientation_) return ui::interface_orientation_mask::all;
  switch (*dynamicScreenSupportedOrientation_) {
    case Orientation::portrait:
      return ui::interface_orientation_mask::portrait;
    case Orientation::landscape:
      return ui::interface_orientation_mask::landscape;
    case Orientation::both:
      return ui::interface_orientation_mask::all;
  }
  return ui::interface_orientation_mask::all;
}

bool DynamicScreenViewController::prefersHomeIndicatorAutoHidden() const {
  switch (homeIndicatorAutoHiddenStatus_) {
    case HomeIndicatorAutoHiddenStatus::hidden:
      return true;
    case HomeIndicatorAutoHiddenStatus::shown:
      return false;
    case HomeIndicatorAutoHiddenStatus::systemDefault:
      break;
  }
  return ViewController::prefersHomeIndicatorAutoHidden();
}

void DynamicScreenViewController::showLoader() {
  platform::assertOnMainLoop();
  loader_->onLoadStarted();
  pageContainerViewContainer_->setHidden(true);
  if (auto loaderController = loader_->viewController()) loaderController->view()->setHidden(false);
}

void DynamicScreenViewController::setSupportedOrientation(Orientation orientation) {
  platform::assertOnMainLoop();
  // "Both" fixes the screen to the orientation it is in now.
  if (orientation == Orientation::both) orientation = currentInterfaceOrientation();
  dynamicScreenSupportedOrientation_ = orientation;
  if (majorSystemVersion() >= 16) setNeedsUpdateOfSupportedInterfaceOrientations();
}

void DynamicScreenViewController::showPageContainer(const std::shared_ptr<const PageContainer>& pageContainer) {
  platform::assertOnMainLoop();
  if (pageContainerViewController_) {
    pageContainerViewController_->willMoveToParent(nullptr);
    pageContainerViewController_->view()->removeFromSuperview();
    pageContainerViewController_->removeFromParent();
  }
  auto self = std::static_pointer_cast<DynamicScreenViewController>(shared_from_this());
  std::shared_ptr<DynamicViewOperationDelegate> operationDelegate(self,
                                                                  static_cast<DynamicViewOperationDelegate*>(this));
  auto controller = inflater_->viewController(*pageContainer, presenter_, presenter_, presenter_, presenter_,
                                              presenter_, operationDelegate);
  // A failed inflation changes nothing more: the old container stays removed and recorded.
  if (!controller) throw DynamicScreenViewInterfaceError();
  pageContainerViewController_ = controller;
  pageContainerViewContainer_->setHidden(true);
  addChild(controller);
  controller->didMoveToParent(this);
  controller->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
  pageContainerViewContainer_->setHidden(false);
  pageContainerViewContainer_->addSubview(controller->view());
  pinEdges(*controller->view(), *pageContainerViewContainer_);
  std::weak_ptr<DynamicScreenViewController> weak = self;
  loader_->onLoadSuccessWithCompletion([weak] {
    platform::post(platform::mainExecutor(), [weak] {
      auto screen = weak.lock();
      if (!screen) return;
      if (auto loaderController = screen->loader_->viewController()) loaderController->view()->setHidden(true);
    });
  });
}

void DynamicScreenViewController::showLoadingError(const DynamicScreenError& error, bool allowDismiss) {
  platform::assertOnMainLoop();
  auto weak = weakSelf();
  loader_->onLoadError(std::make_exception_ptr(error), [weak] {
    if (auto screen = weak.lock()) screen->presenter_->onRetryRequested();
  });
  if (allowDismiss) {
    loader_->showCloseButtonWithCloseAction([weak] {
      if (auto screen = weak.lock()) screen->presenter_->onCloseRequested();
    });
  }
}

void DynamicScreenViewController::updateViewForRegistrationStatus(bool isRegistered, bool isValidated) {
  platform::assertOnMainLoop();
  DynamicScreenLogger::log(LogLevel::info,
                           "Will update view for registration status changed - placement " + placementKey_ +
                               " - pageContainer " + pageContainerId_ + ", value isRegistered = " +
                               flagText(isRegistered) + ", value isValidated = " + flagText(isValidated),
                           nullptr, "updateViewForRegistrationStatus(_:_:)", kViewControllerFile);
  DynamicView::updateRegistrationStatusWithValue(isRegistered, isValidated);
}

void DynamicScreenViewController::onLoginOperationRequest(std::int64_t kind, const std::string& fromPageId) {
  presenter_->onLoginOperationRequest(kind, fromPageId);
}
void DynamicScreenViewController::onLoginOperationSucceeded(std::int64_t kind) {
  presenter_->onLoginOperationSucceeded(kind);
}
void DynamicScreenViewController::onLoginOperationFailed(std::int64_t kind) {
  presenter_->onLoginOperationFailed(kind);
}
void DynamicScreenViewController::onRegisterOperationRequest(std::int64_t kind, const std::string& fromPageId) {
  presenter_->onRegisterOperationRequest(kind, fromPageId);
}
void DynamicScreenViewController::onRegisterOperationSucceeded(std::int64_t kind) {
  presenter_->onRegisterOperationSucceeded(kind);
}
void DynamicScreenViewController::onRegisterOperationFailed(std::int64_t kind) {
  presenter_->onRegisterOperationFailed(kind);
}
void DynamicScreenViewController::onLeaveOperationFromPageId(const std::string& pageId) {
  presenter_->onLeaveOperationFromPageId(pageId);
}
void DynamicScreenViewController::onSurveyAnswerOperationForSurveyId(const std::string& surveyId,
                                                                     const std::vector<std::string>& answers,
                                                                     const std::string& fromPageId) {
  presenter_->onSurveyAnswerOperationForSurveyId(surveyId, answers, fromPageId);
}
void DynamicScreenViewController::onPermissionRequestOperationStarted(std::int64_t type,
                                                                      const std::string& fromPageId) {
  presenter_->onPermissionRequestOperationStarted(type, fromPageId);
}
void DynamicScreenViewController::onPermissionRequestOperationSucceeded(std::int64_t type) {
  presenter_->onPermissionRequestOperationSucceeded(type);
}
void DynamicScreenViewController::onPermissionRequestOperationFailed(std::int64_t type) {
  presenter_->onPermissionRequestOperationFailed(type);
}
void DynamicScreenViewController::onRatingRequestOperationStartedFromPageId(const std::string& pageId) {
  presenter_->onRatingRequestOperationStartedFromPageId(pageId);
}
void DynamicScreenViewController::onRatingRequestOperationSucceeded(std::int64_t value) {
  presenter_->onRatingRequestOperationSucceeded(value);
}
void DynamicScreenViewController::onRatingRequestOperationFailed(std::int64_t value, const std::string& errorMessage) {
  presenter_->onRatingRequestOperationFailed(value, errorMessage);
}

}  // namespace orvik

#pragma once
// The one view controller of a server-driven screen: a loader screen stacked over a holder of the
// renderer's page-container controller. It turns the presenter's calls into loader and page
// changes, decides the supported orientations and the home indicator, and relays the renderer's
// page operations to the presenter, which it owns. Main run loop.
#include <DynamicScreen/DynamicScreenLoader.h>
#include <DynamicScreen/DynamicScreenPresenter.h>
#include <DynamicScreen/DynamicScreenRouter.h>
#include <DynamicScreen/PageContainerInflater.h>

#include <DynamicView/ScreenDelegates.h>

#include <Platform/UI/Views/ViewController.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik {

enum class HomeIndicatorAutoHiddenStatus { hidden = 0, shown = 1, systemDefault = 2 };
/// None outside 0 to 2.
std::optional<HomeIndicatorAutoHiddenStatus> homeIndicatorAutoHiddenStatusFromRawValue(int raw);

class DynamicScreenViewController final : public platform::ui::ViewController,
                                          public DynamicScreenViewInterface,
                                          public DynamicViewOperationDelegate {
 public:
  /// No loader: the default loader.
  static std::shared_ptr<DynamicScreenViewController> make(std::shared_ptr<DynamicScreenPresenter> presenter,
                                                           std::shared_ptr<PageContainerInflater> inflater,
                                                           std::shared_ptr<DynamicScreenLoader> loader,
                                                           HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus);
  ~DynamicScreenViewController() override;

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  platform::ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
  bool prefersHomeIndicatorAutoHidden() const override;

  // ---- DynamicScreenViewInterface ---------------------------------------------------------
  void showLoader() override;
  void setSupportedOrientation(Orientation orientation) override;
  void showPageContainer(const std::shared_ptr<const PageContainer>& pageContainer) override;
  void showLoadingError(const DynamicScreenError& error, bool allowDismiss) override;
  void updateViewForRegistrationStatus(bool isRegistered, bool isValidated) override;
  std::shared_ptr<platform::ui::ViewController> viewController() override { return shared_from_this(); }

  // ---- DynamicViewOperationDelegate: each handed unchanged to the presenter --------------
  void onLoginOperationRequest(std::int64_t kind, const std::string& fromPageId) override;
  void onLoginOperationSucceeded(std::int64_t kind) override;
  void onLoginOperationFailed(std::int64_t kind) override;
  void onRegisterOperationRequest(std::int64_t kind, const std::string& fromPageId) override;
  void onRegisterOperationSucceeded(std::int64_t kind) override;
  void onRegisterOperationFailed(std::int64_t kind) override;
  void onLeaveOperationFromPageId(const std::string& pageId) override;
  void onSurveyAnswerOperationForSurveyId(const std::string& surveyId, const std::vector<std::string>& answers,
                                          const std::string& fromPageId) override;
  void onPermissionRequestOperationStarted(std::int64_t type, const std::string& fromPageId) override;
  void onPermissionRequestOperationSucceeded(std::int64_t type) override;
  void onPermissionRequestOperationFailed(std::int64_t type) override;
  void onRatingRequestOperationStartedFromPageId(const std::string& pageId) override;
  void onRatingRequestOperationSucceeded(std::int64_t value) override;
  void onRatingRequestOperationFailed(std::int64_t value, const std::string& errorMessage) override;

  const std::shared_ptr<DynamicScreenPresenter>& presenter() const { return presenter_; }
  const std::shared_ptr<DynamicScreenLoader>& loader() const { return loader_; }
  const std::shared_ptr<platform::ui::View>& pageContainerViewContainer() const { return pageContainerViewContainer_; }
  const std::shared_ptr<platform::ui::ViewController>& pageContainerViewController() const {
    return pageContainerViewController_;
  }
  std::optional<Orientation> dynamicScreenSupportedOrientation() const { return dynamicScreenSupportedOrientation_; }
  HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus() const { return homeIndicatorAutoHiddenStatus_; }

 private:
  DynamicScreenViewController(std::shared_ptr<DynamicScreenPresenter> presenter,
                              std::shared_ptr<PageContainerInflater> inflater,
                              std::shared_ptr<DynamicScreenLoader> loader,
                              HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus);
  std::weak_ptr<DynamicScreenViewController> weakSelf();

  std::shared_ptr<DynamicScreenPresenter> presenter_;
  std::shared_ptr<PageContainerInflater> inflater_;
  std::shared_ptr<platform::ui::View> pageContainerViewContainer_;
  std::shared_ptr<DynamicScreenLoader> loader_;
  std::shared_ptr<platform::ui::ViewController> pageContainerViewController_;
  std::optional<Orientation> dynamicScreenSupportedOrientation_;
  HomeIndicatorAutoHiddenStatus homeIndicatorAutoHiddenStatus_;
  std::string placementKey_;
  std::string pageContainerId_;
};

}  // namespace orvik

#pragma once
// The view controller of one page container: its pages as slides shown one at a time in the
// carousel it derives from (and whose delegate it is), an optional static slide behind and one
// above the pages, automatic advance, page events to the presenter, and the navigation that
// buttons, embedded elements and web pages ask for. It never dismisses itself: closing, returning
// to the app and opening another target are requests to the navigation delegate.
//
// It is the host (`DynamicSlideDelegate`) of every slide it makes, and carries out their account,
// permission, rating and survey operations through the host's delegates held by `DynamicView`
// (DynamicViewVCOperations.cpp): a blocking loader around each request, reports to the operation
// delegate, an "Error" alert on failure when the caller gave no completion, and the pressed
// button's next action on success. Host results may come on any thread; they are moved to the
// main run loop before anything is touched (except where a completion is passed through).
//
// Built only through `initWithPageContainer` or `initWithData` (none when no page yields a
// slide). `allSlides` never changes after that and holds at least one slide.
//
// Main run loop. Delegates are held weakly; the status handler, video cache, context manager and
// requesters strongly.
#include <DynamicView/DynamicSlideDelegate.h>
#include <DynamicView/DynamicViewContextManager.h>
#include <DynamicView/DynamicViewPermissionRequester.h>
#include <DynamicView/EmbeddedUIElement.h>
#include <DynamicView/OrvikCarouselVC.h>
#include <DynamicView/ScreenDelegates.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/Core/Clock.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/Vendors/AppleAuthorization.h>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class ActivityIndicatorView;
class AlertController;
}  // namespace platform::ui

namespace orvik {

class OrvikButton;
class OrvikSlideIndicator;
class PageContainer;
class SlideElement;
class VideoCache;

class DynamicViewVC : public OrvikCarouselVC,
                      public OrvikCarouselVCDelegate,
                      public DynamicViewContextListener,
                      public DynamicScreenChildHandler,
                      public LoginConflictResolver,
                      public DynamicSlideDelegate,
                      public platform::vendors::AuthorizationControllerDelegate,
                      public platform::vendors::AuthorizationControllerPresentationContextProviding {
 public:
  /// The presenter's delegates, handed to every slide; all held weakly.
  struct Delegates {
    std::weak_ptr<NavigationDelegate> navigationDelegate{};
    std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate{};
    std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener{};
    std::weak_ptr<WebViewActivityListener> webViewActivityListener{};
    std::weak_ptr<WebViewContext> webViewContext{};
    std::weak_ptr<DynamicViewOperationDelegate> operationDelegate{};
  };

  /// Account providers of the login and register reports.
  enum AccountProvider : std::int64_t {
    email = 0,
    apple = 1,
    google = 2,
    facebook = 3,
    connectionCode = 4,
    oneTimeCode = 5
  };
  /// Providers of `socialSignInWithProvider`.
  enum SocialLoginProvider : std::int64_t { socialFacebook = 0, socialGoogle = 1, socialApple = 2 };

  static constexpr double kDefaultAutoSlideDelay = 10;
  static constexpr std::int64_t kNotFound = -1;

  /// From a page container: a single page or a horizontal multi-page container.
  static std::shared_ptr<DynamicViewVC> initWithPageContainer(const PageContainer& container, std::string source,
                                                              std::shared_ptr<StatusHandlerInterface> statusHandler,
                                                              std::shared_ptr<VideoCache> videoCache,
                                                              Delegates delegates);
  /// From a JSON document with "portrait" and/or "landscape" content holding "slides". No
  /// delegates, no video cache.
  static std::shared_ptr<DynamicViewVC> initWithData(std::string_view data, std::string viewName, std::string source,
                                                     std::shared_ptr<StatusHandlerInterface> statusHandler);
  ~DynamicViewVC() override;

  // ---- State ---------------------------------------------------------------------------------
  bool shouldAutoSlide() const { return shouldAutoSlide_; }
  void setShouldAutoSlide(bool on) { shouldAutoSlide_ = on; }
  bool shouldLoopAutoSlide() const { return shouldLoopAutoSlide_; }
  void setShouldLoopAutoSlide(bool on) { shouldLoopAutoSlide_ = on; }
  double autoSlideDelay() const { return autoSlideDelay_; }
  void setAutoSlideDelay(double seconds) { autoSlideDelay_ = seconds; }
  bool hasAutoSlideTimer() const { return autoSlideTimer_.has_value(); }
  const std::string& source() const { return source_; }
  const std::vector<std::shared_ptr<DynamicSlide>>& allSlides() const { return allSlides_; }
  const std::optional<platform::ui::Image>& backgroundImage() const { return backgroundImage_; }
  const std::optional<platform::ui::Color>& bgColor() const { return bgColor_; }
  /// 0 light content, 1 the platform's default (dark) content.
  std::uint64_t statusBarStyle() const { return statusBarStyle_; }
  const std::shared_ptr<DynamicSlide>& bgStaticView() const { return bgStaticView_; }
  const std::shared_ptr<DynamicSlide>& fgStaticView() const { return fgStaticView_; }
  const std::vector<std::shared_ptr<OrvikSlideIndicator>>& slideIndicators() const { return slideIndicators_; }
  const std::shared_ptr<StatusHandlerInterface>& statusHandler() const { return statusHandler_; }
  const std::shared_ptr<VideoCache>& videoCache() const { return videoCache_; }
  const std::shared_ptr<DynamicViewContextManager>& contextManager() const { return contextManager_; }
  const std::optional<platform::WallTime>& appearanceDate() const { return appearanceDate_; }
  const std::shared_ptr<platform::ui::View>& fullPageLoaderView() const { return fullPageLoaderView_; }
  const std::shared_ptr<platform::ui::View>& grayView() const { return grayView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& loaderView() const { return loaderView_; }
  /// The requesters are made with the controller; tests put their own in.
  void setPermissionRequester(std::shared_ptr<DynamicViewPermissionRequester> r) {
    permissionRequester_ = std::move(r);
  }
  void setRatingRequester(std::shared_ptr<DynamicViewRatingRequester> r) { ratingRequester_ = std::move(r); }

  // ---- Slide queries -------------------------------------------------------------------------
  std::shared_ptr<DynamicSlide> nextSlide(const std::shared_ptr<DynamicSlide>& slide) override;
  std::shared_ptr<DynamicSlide> previousSlide(const std::shared_ptr<DynamicSlide>& slide) override;
  bool slideShouldBeHidden(const DynamicSlide& slide) const;
  /// Position in `allSlides`, or kNotFound.
  std::int64_t idxOfSlide(const DynamicSlide* slide) const;
  std::int64_t indexOfSlide(const DynamicSlide* slide) override;
  std::int64_t getCurrentSlideIDX() override;
  std::int64_t getNextSlideIDX() override;
  bool isLandscape() override;
  bool isLocked() override;
  platform::ui::ViewController* getVC() override { return this; }
  void onAddSlideIndicator(const std::shared_ptr<OrvikSlideIndicator>& indicator) override;
  void beginAddChildController(const std::shared_ptr<platform::ui::ViewController>& child) override;
  void endAddChildViewController(const std::shared_ptr<platform::ui::ViewController>& child) override;
  void dynamicViewContextDidChange(const DynamicViewContext& context) override;

  // ---- Navigation ----------------------------------------------------------------------------
  void onRequestNext() override;
  void onRequestLeave(std::uint64_t transitionStyle) override;
  void onRequestReturnApp() override;
  void navigateToNextView(const std::string& nextAction, std::uint64_t transitionStyle);
  std::optional<std::string> bestMatchingNextViewFromButton(const OrvikButton& button) const;
  void handleOpenNextViewAfterSuccessWithButton(const OrvikButton& button);

  // ---- Loaders -------------------------------------------------------------------------------
  void displayFullPageLoader();
  void hideFullPageLoader();
  void showLoader();
  void hideLoader();

  // ---- Presentation and lifecycle ------------------------------------------------------------
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;
  platform::ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- Automatic advance ---------------------------------------------------------------------
  void startAutoSlide();
  void stopAutoSlide();
  void slideToNextSlide();

  // ---- Carousel callbacks --------------------------------------------------------------------
  void willTransitionFromSlide(const std::shared_ptr<DynamicSlide>& from,
                               const std::shared_ptr<DynamicSlide>& to) override;
  void transitionStartFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                const std::shared_ptr<DynamicSlide>& to) override;
  void transitionFinishFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                 const std::shared_ptr<DynamicSlide>& to) override;

  // ---- Account, permission, rating and survey operations -----------------------------------
  void onRequestRegisterFromButton(OrvikButton* button, const std::string& username,
                                   const std::optional<std::string>& password, bool badEmail) override;
  void signUpWithUsername(const std::string& username, const std::string& password,
                          AccountCompletion completion) override;
  void onRequestLoginFromButton(OrvikButton* button, const std::string& username, const std::string& password,
                                AccountCompletion completion) override;
  void signInWithUsername(const std::string& username, const std::string& password,
                          AccountCompletion completion) override;
  void onPressAppleSignIn(OrvikButton* button, AccountCompletion completion) override;
  void onPressFBSignInButton(OrvikButton* button) override;
  void onPressFBSignIn(AccountCompletion completion) override;
  void onPressGoogleSignInButton(OrvikButton* button) override;
  void onPressGoogleSignIn(AccountCompletion completion) override;
  void onPressSocialSignIn(OrvikButton* button, std::int64_t loginProvider, AccountCompletion completion);
  void socialSignInWithProvider(std::int64_t provider, AccountCompletion completion) override;
  void signInWithApple(AccountCompletion completion);
  void signInWithFacebook(AccountCompletion completion);
  void signInWithGoogle(AccountCompletion completion);
  void onRequestMagicLinkFromButton(OrvikButton* button, const platform::net::URL& destination,
                                    const std::string& email, bool badEmail, AccountCompletion completion) override;
  void onSubmitConnectionCode(const std::string& code, OrvikButton* button, AccountCompletion completion) override;
  void onRequestOneTimeCodeFromButton(OrvikButton* button, const std::string& email, bool badEmail,
                                      AccountCompletion completion) override;
  void requestOneTimeCodeWithEmail(const std::string& email, AccountCompletion completion) override;
  void onSubmitOneTimeCode(const std::string& code, const std::string& email, OrvikButton* button,
                           AccountCompletion completion) override;
  void submitOneTimeCode(const std::string& code, const std::string& email, AccountCompletion completion) override;
  void requestResetPasswordWithEmail(const std::string& email, AccountCompletion completion) override;
  void getAccessTokenWithCompletion(OptionalTextCompletion completion) override;
  void showErrorInvalidEmailErrorWithCompletion(AccountCompletion completion);
  void onRequestCreateProfileFromButton(OrvikButton* button, const std::optional<std::string>& displayName) override;
  void onPressRequestTrackingPermission(OrvikButton* button) override;
  void requestPermission(std::int64_t type, std::function<void(bool granted)> completion) override;
  void requestRatingWithCompletion(RatingCompletion completion) override;
  std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) override;
  void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId, OrvikButton* button) override;
  void addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) override;
  void solveLoginConflictWithCompletion(std::function<void(bool)> completion) override;

  // Sign in with Apple's answers (they may come on any thread).
  void didCompleteWithAuthorization(platform::vendors::AuthorizationController& controller,
                                    const platform::vendors::Authorization& authorization) override;
  void didCompleteWithError(platform::vendors::AuthorizationController& controller, std::exception_ptr error) override;
  std::shared_ptr<platform::ui::Window> presentationAnchor(
      platform::vendors::AuthorizationController& controller) override;

  /// The pending Sign in with Apple (tests).
  bool hasLoginCompletion() const { return static_cast<bool>(loginCompletion_); }

 protected:
  DynamicViewVC() = default;

 private:
  void initCommon(std::string viewName, std::string source, std::shared_ptr<StatusHandlerInterface> statusHandler);
  std::shared_ptr<DynamicViewVC> self();
  /// A slide from an oriented page object; none without a non-empty "views" array or when it is
  /// hidden now. `withDelegate`: this controller becomes its host.
  std::shared_ptr<DynamicSlide> slideFromObject(nlohmann::json object, const std::string& viewName,
                                                const std::string& source,
                                                std::weak_ptr<NavigationDelegate> navigation);
  /// As `slideFromObject`, from the page data text of a page container's page, oriented.
  std::shared_ptr<DynamicSlide> slideFromData(const std::optional<std::string>& data, const std::string& viewName,
                                              const std::string& source, std::weak_ptr<NavigationDelegate> navigation);
  std::vector<std::shared_ptr<DynamicSlide>> setupSlidesFromJSON(const nlohmann::json& slides,
                                                                 const std::string& viewName,
                                                                 const std::string& source);
  std::shared_ptr<DynamicSlide> staticSlide(const nlohmann::json& object);
  /// A static layer from its page data text, oriented; empty when the text holds no page.
  std::shared_ptr<DynamicSlide> staticSlideFromData(const std::optional<std::string>& data);
  /// A slide of a page's tree or of its records, with this controller's services and this
  /// controller as its host; a static layer leaves out the page's background.
  std::shared_ptr<DynamicSlide> makeSlide(nlohmann::json page, std::shared_ptr<SlideElement> records,
                                          const std::string& viewName, const std::string& source,
                                          std::weak_ptr<NavigationDelegate> navigation, bool staticLayer);
  void finishConstruction(std::vector<std::shared_ptr<DynamicSlide>> slides);
  void addStaticSlide(const std::shared_ptr<DynamicSlide>& slide);
  void sendSlideEventFromSlide(const std::shared_ptr<DynamicSlide>& from, const std::shared_ptr<DynamicSlide>& to);
  void refreshIndicators(const DynamicSlide* current);
  std::string currentPageId() const;
  double secondsSinceAppearance() const;

  // Operations' helpers (DynamicViewVCOperations.cpp).
  /// The failure of a flow: the completion when given, else the "Error" alert with `button`.
  void failureAlert(const std::exception_ptr& error, const AccountCompletion& completion, const char* buttonTitle);
  void showErrorAlert(const std::string& message, const char* buttonTitle);
  void presentAlert(const std::shared_ptr<platform::ui::AlertController>& alert);
  void runNextAction(OrvikButton* button);
  /// Logs the missing login delegate and completes with error 4; true when it was missing.
  bool failWithoutLoginDelegate(const AccountCompletion& completion);
  using TokenSignIn = void (DynamicViewLoginDelegate::*)(const std::string&, std::shared_ptr<LoginConflictResolver>,
                                                         ErrorCompletion);
  /// Reports a third-party provider's outcome on the main run loop, then completes.
  std::function<void(std::exception_ptr)> thirdPartyFinish(std::int64_t provider, AccountCompletion completion);
  /// The account delegate signs in with a provider's token (error 4 without one).
  void signInWithProviderToken(const std::string& token, TokenSignIn signIn,
                               std::function<void(std::exception_ptr)> finish);
  /// Runs `work` with this controller on the main run loop, when it is still there.
  void onMain(std::function<void(DynamicViewVC&)> work);

  bool shouldAutoSlide_ = false;
  bool shouldLoopAutoSlide_ = false;
  double autoSlideDelay_ = kDefaultAutoSlideDelay;
  std::optional<platform::TimerId> autoSlideTimer_;
  std::string source_;
  std::vector<std::shared_ptr<DynamicSlide>> allSlides_;
  std::optional<platform::ui::Image> backgroundImage_;
  std::optional<platform::ui::Color> bgColor_;
  std::uint64_t statusBarStyle_ = 0;
  std::shared_ptr<platform::ui::View> grayView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loaderView_;
  std::shared_ptr<platform::ui::View> fullPageLoaderView_;
  std::shared_ptr<DynamicSlide> bgStaticView_;
  std::shared_ptr<DynamicSlide> fgStaticView_;
  std::shared_ptr<OrvikButton> currentlyPressedSignInButton_;
  std::vector<std::shared_ptr<OrvikSlideIndicator>> slideIndicators_;
  std::shared_ptr<StatusHandlerInterface> statusHandler_;
  std::shared_ptr<VideoCache> videoCache_;
  std::shared_ptr<DynamicViewContextManager> contextManager_;
  std::shared_ptr<DynamicViewPermissionRequester> permissionRequester_;
  std::shared_ptr<DynamicViewRatingRequester> ratingRequester_;
  Delegates delegates_;
  std::optional<platform::WallTime> appearanceDate_;
  AccountCompletion loginCompletion_;
  std::shared_ptr<platform::vendors::AuthorizationController> authorizationController_;
};

}  // namespace orvik

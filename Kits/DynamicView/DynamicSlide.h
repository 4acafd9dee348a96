#pragma once
// One page of a server-driven screen as a view: it reads the page data, asks the view factory
// for one view per element, lays them out with the page's constraints, shows or hides each by
// its display rules against the screen's context, and receives everything its elements ask for
// (button clicks, embedded elements' requests). It never navigates by itself: it forwards to its
// host (`DynamicSlideDelegate`) and the presenter-side delegates. It answers the requests of
// host-supplied embedded elements (`EmbeddedUIElementActionHandler`) and of web pages
// (`WebViewActionHandler`), one log line each; sign-in lines mask the e-mail address, and
// passwords and codes never reach a log.
//
// Constraints are installed as pages are authored for: every constraint that names the element
// ties the element to the content view (the other view id is not looked up), constant 0, and a
// constraint that names the element on both sides is installed twice.
//
// Main run loop. Hosts, delegates and listeners are held weakly; the status handler, context
// manager, cache, views and lists strongly.
#include <DynamicView/ConditionalDisplayRule.h>
#include <DynamicView/DynamicSlideDelegate.h>
#include <DynamicView/DynamicViewContextManager.h>
#include <DynamicView/ScreenDelegates.h>
#include <DynamicView/StatusHandler.h>
#include <DynamicView/ViewFactory.h>
#include <DynamicView/ViewParameters.h>
#include <DynamicView/WebViewActionHandler.h>
#include <Platform/UI/Input/TapGestureRecognizer.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/View.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

class OrvikCheckbox;
class OrvikTextField;
class OrvikVideoPlayerView;
class VideoCache;

/// The view that holds a slide's element views; after its own layout it has the slide update
/// its elements for the new size.
class SlideContentView : public platform::ui::View {
 public:
  void layoutSubviews() override;
};

class DynamicSlide : public platform::ui::View,
                     public ViewFactoryActionHandler,
                     public WebViewActionHandler,
                     public StatusHandlerListener,
                     public DynamicViewContextListener,
                     public SurveyAnswerObserver,
                     public platform::ui::TextFieldDelegate {
 public:
  struct Options {
    /// The page as a parsed tree; not read when `records` are given.
    nlohmann::json page = nlohmann::json::object();
    /// The page already decoded into its records (`decodeOrientedPage`), which the slide takes
    /// over: no tree of the page is built, read or kept.
    std::shared_ptr<SlideElement> records{};
    std::string viewName{};
    std::optional<std::string> source{};
    bool ignoreBackgroundElements = false;
    std::shared_ptr<StatusHandlerInterface> statusHandler{};
    std::shared_ptr<VideoCache> videoCache{};
    std::shared_ptr<DynamicViewContextManager> contextManager{};
    std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate{};
    std::weak_ptr<NavigationDelegate> navigationDelegate{};
    std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener{};
    std::weak_ptr<WebViewActivityListener> webViewActivityListener{};
    std::weak_ptr<WebViewContext> webViewContext{};
    std::weak_ptr<DynamicViewOperationDelegate> operationDelegate{};
    std::weak_ptr<DynamicScreenChildHandler> dynamicScreenChildHandler{};
  };

  /// Builds no views (see `prepareSlideUI`).
  static std::shared_ptr<DynamicSlide> make(Options options);
  explicit DynamicSlide(Options options);

  // ---- Properties --------------------------------------------------------------------------
  const std::optional<std::string>& viewID() const { return viewID_; }
  const std::string& viewName() const { return options_.viewName; }
  const std::string& source() const { return source_; }
  /// The page's tree; empty for a slide made from decoded records.
  const nlohmann::json& onboardingConfig() const { return options_.page; }
  /// 0 "slide", 1 "fade".
  std::uint64_t transition() const { return transition_; }
  bool hideIfRegistered() const { return hideIfRegistered_; }
  bool hideIfTrackingPermissionDetermined() const { return hideIfTrackingPermissionDetermined_; }
  bool locked() const { return locked_; }
  bool ignoreBackgroundElements() const { return options_.ignoreBackgroundElements; }
  bool hasPreparedUI() const { return hasPreparedUI_; }
  const std::vector<std::shared_ptr<ViewElement>>& viewElements() const { return viewElements_; }
  const std::vector<std::shared_ptr<OrvikVideoPlayerView>>& videos() const { return videos_; }
  const std::vector<std::shared_ptr<platform::ui::View>>& animatableViews() const { return animatableViews_; }
  const std::vector<std::shared_ptr<OrvikTextField>>& textfieldViews() const { return textfieldViews_; }
  const std::vector<std::shared_ptr<OrvikCheckbox>>& checkboxViews() const { return checkboxViews_; }
  const std::vector<ContextualRulesByView>& rulesByViews() const { return rulesByViews_; }
  const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }
  platform::ui::View& contentView() { return contentView_ ? *contentView_ : *this; }
  const std::shared_ptr<StatusHandlerInterface>& statusHandler() const { return options_.statusHandler; }
  const std::shared_ptr<DynamicViewContextManager>& contextManager() const { return options_.contextManager; }
  std::shared_ptr<DynamicSlideDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DynamicSlideDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::optional<std::chrono::system_clock::time_point>& slideAppearanceDate() const { return appearance_; }
  void setSlideAppearanceDate(std::optional<std::chrono::system_clock::time_point> date) { appearance_ = date; }
  DynamicViewContextListener& contextListener() { return *this; }

  // ---- Building and layout -------------------------------------------------------------------
  void prepareSlideUI();
  void layoutSubviews() override;
  void updateViewElements();
  /// Installs `constraints`, the element's constraints in page order, on the content view.
  void applyConstraints(const std::vector<const ViewConstraint*>& constraints, const ViewElement& element,
                        platform::ui::View& view);
  void prepareAnimations();
  void startAnimations();
  void stopAnimations();
  /// A hit on the slide itself yields no view, so touches on its empty areas pass through.
  platform::ui::View* hitTest(platform::ui::Point p, const platform::ui::Event* event = nullptr) override;
  void onTap();

  // ---- Rules and context ---------------------------------------------------------------------
  void dynamicViewContextDidChange(const DynamicViewContext& context) override;
  static void updateDisplayStatusForRules(const std::vector<ConditionalDisplayRule>& rules,
                                          const DynamicViewContext& context, const std::function<void(bool)>& onMatch);

  /// The e-mail check of login and register: a match of the address pattern anywhere in the
  /// text (it is not anchored, as pages expect). Texts over 320 bytes are refused before the
  /// pattern runs.
  static bool validEmail(const std::optional<std::string>& text);

  void onRequestNext();
  static void executeOnMainThread(std::function<void()> work);

  // ---- Element requests ----------------------------------------------------------------------
  void onClickButton(OrvikButton& button) override;
  void sendCustomEventWithActionType(const std::string& actionType, const std::string& actionValue,
                                     const std::string& embeddedUIViewId) override;
  void proceedToNextSlide() override;
  void close() override;
  void closeAll() override;
  void navigateToTarget(const std::string& target) override;
  void loginFacebook(LoginCompletion completion) override;
  void loginGoogle(LoginCompletion completion) override;
  void loginApple(LoginCompletion completion) override;
  void loginEmail(const std::string& email, const std::string& password, LoginCompletion completion) override;
  void requestMagicLink(const platform::net::URL& destination, const std::string& email,
                        LoginCompletion completion) override;
  void submitConnectionCode(const std::string& code, LoginCompletion completion) override;
  void requestOneTimeCode(const std::string& email, LoginCompletion completion) override;
  void submitOneTimeCode(const std::string& code, const std::string& email, LoginCompletion completion) override;
  std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) override;
  void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) override;
  void setSurveyUpdatesCallback(SurveyUpdatesCallback callback) override;
  void requestPermission(std::int64_t type, std::function<void(bool granted)> completion) override;

  // ---- Web page requests ---------------------------------------------------------------------
  void sendActionDoneEventFromWebViewWithURL(const platform::net::URL& url, const std::string& actionType,
                                             const std::string& value) override;
  void getAccountInfoFromWebViewWithCompletionHandler(AccountInfoCompletion completion) override;
  void getAccessTokenFromWebViewWithCompletionHandler(AccessTokenCompletion completion) override;
  void signInEmailFromWebView(const std::string& email, const std::string& password,
                              AccountResultCompletion completion) override;
  void signUpWithEmailFromWebView(const std::string& email, const std::string& password,
                                  AccountResultCompletion completion) override;
  void signInWithThirdPartyFromWebViewWithProvider(std::int64_t provider, AccountResultCompletion completion) override;
  void requestOneTimeCodeFromWebViewWithEmail(const std::string& email, AccountResultCompletion completion) override;
  void submitOneTimeCodeFromWebViewWithEmail(const std::string& email, const std::string& code,
                                             AccountResultCompletion completion) override;
  void requestResetPasswordFromWebViewWithEmail(const std::string& email, AccountResultCompletion completion) override;
  void addAccountInfoListenerFromWebView(AccountInfoListener listener) override;
  std::optional<std::vector<std::string>> getSurveyAnswersFromWebViewForSurveyId(const std::string& surveyId) override;
  void saveAnswersFromWebView(const std::vector<std::string>& answers, const std::string& surveyId) override;
  void requestPermissionFromWebView(std::int64_t type, PermissionCompletion completion) override;
  void requestRatingFromWebViewWithCompletionHandler(RatingCompletion completion) override;

  /// The host's provider numbers (Facebook 0, Google 1, Apple 2) for a page's (apple 0,
  /// google 1, facebook 2); an unknown page value asks for Facebook.
  static std::int64_t hostProviderForWebProvider(std::int64_t webProvider);
  /// A page's permission value for the host: 1...5 unchanged, anything else the notification 0.
  static std::int64_t permissionTypeForWebValue(std::int64_t webValue);
  /// An address as log lines show it: its first character and its domain ("a***@mail.test"). The
  /// lines reach the app's logs, which crash reports carry off the device: no whole address.
  static std::string maskedEmail(const std::string& email);

  void updateStatus(UserStatusIdentifier status, UserStatusContextualStateValue value) override;
  void onUserAnswersUpdated(const std::vector<std::string>& answers, const std::string& surveyId) override;
  void didBeginEditing(platform::ui::TextField& field) override;

  /// The cross-promotion parameters added to "open_url" links, in order.
  std::vector<std::pair<std::string, std::string>> crossPromotionParameters() const;

 private:
  double secondsSinceAppearance() const;
  std::string pageId() const { return viewID_.value_or(""); }

  Options options_;
  std::optional<std::string> viewID_;
  std::string source_;
  std::uint64_t transition_ = 0;
  bool hideIfRegistered_ = false;
  bool hideIfTrackingPermissionDetermined_ = false;
  bool locked_ = false;
  bool hasPreparedUI_ = false;
  std::vector<std::shared_ptr<ViewElement>> viewElements_;
  std::vector<std::shared_ptr<OrvikVideoPlayerView>> videos_;
  std::vector<std::shared_ptr<platform::ui::View>> animatableViews_;
  std::vector<std::shared_ptr<OrvikTextField>> textfieldViews_;
  std::vector<std::shared_ptr<OrvikCheckbox>> checkboxViews_;
  std::vector<ContextualRulesByView> rulesByViews_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapGesture_;
  std::shared_ptr<platform::ui::View> contentView_;  // null: the slide itself
  std::shared_ptr<SlideElement> slideElement_;
  std::weak_ptr<DynamicSlideDelegate> delegate_;
  std::optional<std::chrono::system_clock::time_point> appearance_;
  std::vector<SurveyUpdatesCallback> surveyAnswerUpdatesCallbacks_;
  std::vector<AccountInfoListener> accountInfoUpdateCallbacks_;
};

}  // namespace orvik

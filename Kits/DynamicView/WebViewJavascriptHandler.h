#pragma once
// The operations a web page may request through the script bridge, as the bridge calls them:
// already checked and parsed (provider and permission as their kinds). The web view element's
// adapter implements it by forwarding to the slide.
//
// Called on the main run loop. Each completion must be called exactly once and may be called on
// any thread; the bridge sends the page's reply from the main run loop.
#include <DynamicView/WebViewActionHandler.h>
#include <DynamicView/WebViewPayloads.h>
#include <Platform/Net/URL.h>

#include <functional>
#include <string>
#include <vector>

namespace orvik {

class WebViewJavascriptHandler {
 public:
  using AccountResultCompletion = WebViewActionHandler::AccountResultCompletion;
  using AccountInfoCompletion = WebViewActionHandler::AccountInfoCompletion;
  using AccountInfoListener = WebViewActionHandler::AccountInfoListener;
  using AccessTokenCompletion = WebViewActionHandler::AccessTokenCompletion;
  using PermissionCompletion = WebViewActionHandler::PermissionCompletion;
  using RatingCompletion = WebViewActionHandler::RatingCompletion;
  using AnswerIdsCompletion = std::function<void(const std::vector<std::string>& answerIds)>;
  using DoneCompletion = std::function<void()>;

  virtual ~WebViewJavascriptHandler() = default;
  virtual void proceedToNextSlide() = 0;
  virtual void closeNavigationGraph() = 0;
  virtual void closePageContainer() = 0;
  virtual void navigateToTarget(const std::string& target) = 0;
  virtual void sendActionDoneEventFromURL(const platform::net::URL& url, const std::string& actionType,
                                          const std::string& actionValue) = 0;
  virtual void signInEmail(const std::string& email, const std::string& password,
                           AccountResultCompletion completion) = 0;
  virtual void signUpWithEmail(const std::string& email, const std::string& password,
                               AccountResultCompletion completion) = 0;
  virtual void signInWithThirdPartyWithProvider(WebViewThirdPartyProvider provider,
                                                AccountResultCompletion completion) = 0;
  virtual void requestOneTimeCodeWithEmail(const std::string& email, AccountResultCompletion completion) = 0;
  virtual void submitOneTimeCodeWithEmail(const std::string& email, const std::string& code,
                                          AccountResultCompletion completion) = 0;
  virtual void requestResetPasswordWithEmail(const std::string& email, AccountResultCompletion completion) = 0;
  virtual void getAccountInfoWithCompletionHandler(AccountInfoCompletion completion) = 0;
  virtual void getAccessTokenWithCompletionHandler(AccessTokenCompletion completion) = 0;
  /// Not a page request: the web view's holder registers the listener that pushes account-info
  /// changes into the page. The handler keeps it and calls it on every change.
  virtual void addAccountInfoListener(AccountInfoListener listener) = 0;
  virtual void setAnswerIdsWithQuestionId(const std::string& questionId, const std::vector<std::string>& answerIds,
                                          DoneCompletion completion) = 0;
  virtual void getAnswerIdsWithQuestionId(const std::string& questionId, AnswerIdsCompletion completion) = 0;
  virtual void requestPermissionWithType(WebViewPermissionRequestType type, PermissionCompletion completion) = 0;
  virtual void requestRatingWithCompletionHandler(RatingCompletion completion) = 0;
};

}  // namespace orvik

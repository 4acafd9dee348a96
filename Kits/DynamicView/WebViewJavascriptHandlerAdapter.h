#pragma once
// The web view element's script handler: hands every request of the page's scripts to the
// slide that shows the web view (its `WebViewActionHandler`, held weakly), on the calling thread,
// with the arguments and completion unchanged. While the slide is gone a forwarded request does
// nothing and its completion is not called (the bridge then answers the page with its generic
// error once the completion is dropped); the two survey requests still complete.
#include <DynamicView/WebViewActionHandler.h>
#include <DynamicView/WebViewJavascriptHandler.h>

#include <memory>

namespace orvik {

class WebViewJavascriptHandlerAdapter final : public WebViewJavascriptHandler {
 public:
  explicit WebViewJavascriptHandlerAdapter(std::weak_ptr<WebViewActionHandler> actionHandler)
      : actionHandler_(std::move(actionHandler)) {}

  std::shared_ptr<WebViewActionHandler> actionHandler() const { return actionHandler_.lock(); }

  void proceedToNextSlide() override;
  void closeNavigationGraph() override;
  void closePageContainer() override;
  void navigateToTarget(const std::string& target) override;
  void sendActionDoneEventFromURL(const platform::net::URL& url, const std::string& actionType,
                                  const std::string& actionValue) override;
  void signInEmail(const std::string& email, const std::string& password, AccountResultCompletion completion) override;
  void signUpWithEmail(const std::string& email, const std::string& password,
                       AccountResultCompletion completion) override;
  void signInWithThirdPartyWithProvider(WebViewThirdPartyProvider provider,
                                        AccountResultCompletion completion) override;
  void requestOneTimeCodeWithEmail(const std::string& email, AccountResultCompletion completion) override;
  void submitOneTimeCodeWithEmail(const std::string& email, const std::string& code,
                                  AccountResultCompletion completion) override;
  void requestResetPasswordWithEmail(const std::string& email, AccountResultCompletion completion) override;
  void getAccountInfoWithCompletionHandler(AccountInfoCompletion completion) override;
  void getAccessTokenWithCompletionHandler(AccessTokenCompletion completion) override;
  void addAccountInfoListener(AccountInfoListener listener) override;
  void setAnswerIdsWithQuestionId(const std::string& questionId, const std::vector<std::string>& answerIds,
                                  DoneCompletion completion) override;
  void getAnswerIdsWithQuestionId(const std::string& questionId, AnswerIdsCompletion completion) override;
  void requestPermissionWithType(WebViewPermissionRequestType type, PermissionCompletion completion) override;
  void requestRatingWithCompletionHandler(RatingCompletion completion) override;

 private:
  std::weak_ptr<WebViewActionHandler> actionHandler_;
};

}  // namespace orvik

#include <DynamicView/WebViewJavascriptHandlerAdapter.h>

namespace orvik {

void WebViewJavascriptHandlerAdapter::proceedToNextSlide() {
  if (auto handler = actionHandler_.lock()) handler->proceedToNextSlide();
}

void WebViewJavascriptHandlerAdapter::closeNavigationGraph() {
  if (auto handler = actionHandler_.lock()) handler->closeAll();
}

void WebViewJavascriptHandlerAdapter::closePageContainer() {
  if (auto handler = actionHandler_.lock()) handler->close();
}

void WebViewJavascriptHandlerAdapter::navigateToTarget(const std::string& target) {
  if (auto handler = actionHandler_.lock()) handler->navigateToTarget(target);
}

void WebViewJavascriptHandlerAdapter::sendActionDoneEventFromURL(const platform::net::URL& url,
                                                                 const std::string& actionType,
                                                                 const std::string& actionValue) {
  if (auto handler = actionHandler_.lock())
    handler->sendActionDoneEventFromWebViewWithURL(url, actionType, actionValue);
}

void WebViewJavascriptHandlerAdapter::signInEmail(const std::string& email, const std::string& password,
                                                  AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock()) handler->signInEmailFromWebView(email, password, std::move(completion));
}

void WebViewJavascriptHandlerAdapter::signUpWithEmail(const std::string& email, const std::string& password,
                                                      AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock()) handler->signUpWithEmailFromWebView(email, password, std::move(completion));
}

void WebViewJavascriptHandlerAdapter::signInWithThirdPartyWithProvider(WebViewThirdPartyProvider provider,
                                                                       AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock()) {
    handler->signInWithThirdPartyFromWebViewWithProvider(static_cast<std::int64_t>(provider), std::move(completion));
  }
}

void WebViewJavascriptHandlerAdapter::requestOneTimeCodeWithEmail(const std::string& email,
                                                                  AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock())
    handler->requestOneTimeCodeFromWebViewWithEmail(email, std::move(completion));
}

void WebViewJavascriptHandlerAdapter::submitOneTimeCodeWithEmail(const std::string& email, const std::string& code,
                                                                 AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock()) {
    handler->submitOneTimeCodeFromWebViewWithEmail(email, code, std::move(completion));
  }
}

void WebViewJavascriptHandlerAdapter::requestResetPasswordWithEmail(const std::string& email,
                                                                    AccountResultCompletion completion) {
  if (auto handler = actionHandler_.lock()) {
    handler->requestResetPasswordFromWebViewWithEmail(email, std::move(completion));
  }
}

void WebViewJavascriptHandlerAdapter::getAccountInfoWithCompletionHandler(AccountInfoCompletion completion) {
  if (auto handler = actionHandler_.lock())
    handler->getAccountInfoFromWebViewWithCompletionHandler(std::move(completion));
}

void WebViewJavascriptHandlerAdapter::getAccessTokenWithCompletionHandler(AccessTokenCompletion completion) {
  if (auto handler = actionHandler_.lock())
    handler->getAccessTokenFromWebViewWithCompletionHandler(std::move(completion));
}

void WebViewJavascriptHandlerAdapter::addAccountInfoListener(AccountInfoListener listener) {
  if (auto handler = actionHandler_.lock()) handler->addAccountInfoListenerFromWebView(std::move(listener));
}

void WebViewJavascriptHandlerAdapter::setAnswerIdsWithQuestionId(const std::string& questionId,
                                                                 const std::vector<std::string>& answerIds,
                                                                 DoneCompletion completion) {
  if (auto handler = actionHandler_.lock()) handler->saveAnswersFromWebView(answerIds, questionId);
  if (completion) completion();
}

void WebViewJavascriptHandlerAdapter::getAnswerIdsWithQuestionId(const std::string& questionId,
                                                                 AnswerIdsCompletion completion) {
  std::optional<std::vector<std::string>> answers;
  if (auto handler = actionHandler_.lock()) answers = handler->getSurveyAnswersFromWebViewForSurveyId(questionId);
  if (completion) completion(answers.value_or(std::vector<std::string>{}));
}

void WebViewJavascriptHandlerAdapter::requestPermissionWithType(WebViewPermissionRequestType type,
                                                                PermissionCompletion completion) {
  if (auto handler = actionHandler_.lock()) {
    handler->requestPermissionFromWebView(static_cast<std::int64_t>(type), std::move(completion));
  }
}

void WebViewJavascriptHandlerAdapter::requestRatingWithCompletionHandler(RatingCompletion completion) {
  if (auto handler = actionHandler_.lock())
    handler->requestRatingFromWebViewWithCompletionHandler(std::move(completion));
}

}  // namespace orvik

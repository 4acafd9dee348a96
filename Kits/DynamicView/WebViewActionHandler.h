#pragma once
// What a web page shown inside a slide may ask of its page. The slide adopts it; the web view
// element's script-handler adapter calls it for every request the page's scripts make through
// the script bridge. The first four operations are shared with `EmbeddedUIElementActionHandler`
// (same names and signatures), so one implementation in the slide serves both.
//
// Called on the main run loop. Completions may be called on any thread; each is called at most
// once, and not at all when the request's receiver is gone.
#include <DynamicView/DynamicViewError.h>
#include <DynamicView/WebViewPayloads.h>
#include <Platform/Net/URL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

class WebViewActionHandler {
 public:
  using AccountResultCompletion = std::function<void(const WebViewAccountResult& result)>;
  using AccountInfoCompletion = std::function<void(const WebViewAccountInfo& info)>;
  /// Kept by the page and called on every change of the user's account info.
  using AccountInfoListener = std::function<void(const WebViewAccountInfo& info)>;
  /// The access token, or none when the host has none.
  using AccessTokenCompletion = std::function<void(const std::optional<std::string>& token)>;
  using PermissionCompletion = std::function<void(bool granted)>;
  /// The host's rating request handed on unchanged: an error or none. The page learns only
  /// that the request is over.
  using RatingCompletion = std::function<void(DynamicViewErrorRef error)>;

  virtual ~WebViewActionHandler() = default;

  // Shared with embedded elements.
  virtual void proceedToNextSlide() = 0;
  virtual void close() = 0;
  virtual void closeAll() = 0;
  virtual void navigateToTarget(const std::string& target) = 0;

  // Web pages only.
  virtual void sendActionDoneEventFromWebViewWithURL(const platform::net::URL& url, const std::string& actionType,
                                                     const std::string& value) = 0;
  virtual void getAccountInfoFromWebViewWithCompletionHandler(AccountInfoCompletion completion) = 0;
  virtual void getAccessTokenFromWebViewWithCompletionHandler(AccessTokenCompletion completion) = 0;
  /// The password is never logged.
  virtual void signInEmailFromWebView(const std::string& email, const std::string& password,
                                      AccountResultCompletion completion) = 0;
  virtual void signUpWithEmailFromWebView(const std::string& email, const std::string& password,
                                          AccountResultCompletion completion) = 0;
  /// `provider`: a `WebViewThirdPartyProvider` number (apple 0, google 1, facebook 2).
  virtual void signInWithThirdPartyFromWebViewWithProvider(std::int64_t provider,
                                                           AccountResultCompletion completion) = 0;
  virtual void requestOneTimeCodeFromWebViewWithEmail(const std::string& email, AccountResultCompletion completion) = 0;
  /// The code is never logged.
  virtual void submitOneTimeCodeFromWebViewWithEmail(const std::string& email, const std::string& code,
                                                     AccountResultCompletion completion) = 0;
  virtual void requestResetPasswordFromWebViewWithEmail(const std::string& email,
                                                        AccountResultCompletion completion) = 0;
  virtual void addAccountInfoListenerFromWebView(AccountInfoListener listener) = 0;
  /// Synchronous: the stored answers, or none when the host gives none.
  virtual std::optional<std::vector<std::string>> getSurveyAnswersFromWebViewForSurveyId(
      const std::string& surveyId) = 0;
  virtual void saveAnswersFromWebView(const std::vector<std::string>& answers, const std::string& surveyId) = 0;
  /// `type`: a `WebViewPermissionRequestType` number.
  virtual void requestPermissionFromWebView(std::int64_t type, PermissionCompletion completion) = 0;
  virtual void requestRatingFromWebViewWithCompletionHandler(RatingCompletion completion) = 0;
};

}  // namespace orvik

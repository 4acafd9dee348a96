#pragma once
// The bridge between a web page's scripts and its handler. Every page gets the host script,
// which defines `window.OrvikWebViewHost`; each of its calls posts one message to the handler
// "orvikapi" and awaits the one reply. The bridge checks where the message came from and what
// it holds, calls the matching operation of its `WebViewJavascriptHandler`, and replies with the
// result or an error text (the page's promise resolves or rejects with it).
//
// Who may talk to it: the main frame only, and only while that frame shows a document of the
// set-up URL's exact origin (scheme, lower-cased host, effective port), which must be https, or
// http on loopback for the local services. Pages get the access token and can sign in, so any
// other sender is refused with the generic error and reaches no operation.
//
// Each message is handled in its own turn of the main run loop and answered once; a completion
// called twice is answered once. There is no time-out: a message whose completion never comes
// (the handler dropped it) stays pending, its reply kept by the bridge for as long as the web view
// lives. Replies may come back in any order.
//
// Main run loop; completions may come on any thread.
#include <DynamicView/WebViewJavascriptHandler.h>
#include <Platform/Net/URL.h>
#include <Platform/Web/ScriptMessage.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orvik {

/// The actions a page's message may name, matched exactly.
enum class WebViewMessageAction {
  getDeviceType,
  executeNavigationAction,
  sendActionDoneEvent,
  getAccountInfo,
  getAccessToken,
  signIn,
  signUp,
  signInWithThirdParty,
  requestOneTimeCode,
  submitOneTimeCode,
  requestResetPassword,
  setAnswerIds,
  getAnswerIds,
  requestPermission,
  requestRating,
};
std::optional<WebViewMessageAction> webViewMessageActionFromString(std::string_view text);

/// The navigation kinds of an "executeNavigationAction" message, matched exactly.
enum class WebViewNavigationKind { goToNextPage, closePageContainer, closeNavigationGraph, navigateToTarget };
std::optional<WebViewNavigationKind> webViewNavigationKindFromString(std::string_view text);

class JSBridge final : public platform::web::ScriptMessageHandler, public std::enable_shared_from_this<JSBridge> {
 public:
  static constexpr std::string_view kMessageHandlerName = "orvikapi";
  static constexpr std::string_view kUnexpectedErrorText = "An unexpected error occured";

  /// The only way to make a bridge: the page's URL and its handler, both required.
  static std::shared_ptr<JSBridge> make(platform::net::URL url, std::shared_ptr<WebViewJavascriptHandler> handler);

  const platform::net::URL& url() const { return url_; }
  const std::shared_ptr<WebViewJavascriptHandler>& javascriptHandler() const { return javascriptHandler_; }

  /// The host script, built once per process.
  static const std::string& hostScript();
  /// The statement that tells the page's account listeners about a change.
  static std::string accountInfoPushScript(bool hasAuthProvider);

  /// True when `message` was posted by the main frame showing a document of the set-up URL's
  /// origin, and that origin is https or http on loopback.
  bool acceptsSender(const platform::web::ScriptMessage& message) const;

  void didReceiveScriptMessage(const platform::web::ScriptMessage& message, platform::web::ScriptReply reply) override;

 private:
  class PendingReply;
  JSBridge(platform::net::URL url, std::shared_ptr<WebViewJavascriptHandler> handler);
  void dispatch(const platform::web::ScriptMessage& message, const std::shared_ptr<PendingReply>& reply);

  platform::net::URL url_;
  std::shared_ptr<WebViewJavascriptHandler> javascriptHandler_;
  // The replies of the messages not answered yet (main run loop only).
  std::unordered_set<std::shared_ptr<PendingReply>> unanswered_;
};

}  // namespace orvik

#include <DynamicView/JSBridge.h>

#include <Platform/Core/RunLoop.h>

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace orvik {
namespace {

using platform::web::ScriptMessage;
using platform::web::ScriptReply;
using platform::web::SecurityOrigin;

constexpr std::string_view kUnsupportedProviderText = "Unsupported third party provider";
constexpr std::string_view kMissingQuestionIdText = "Missing question id.";
constexpr std::string_view kMissingAnswerIdsText = "Missing answer ids.";
constexpr std::string_view kMissingPermissionTypeText = "Missing permission type";
constexpr std::string_view kUnsupportedPermissionTypePrefix = "Unsupported permission type ";

/// A key's text; none when it is missing or not a text.
std::optional<std::string> jsBridgeText(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

/// A key's array of texts; none when it is missing, not an array, or holds anything else.
std::optional<std::vector<std::string>> jsBridgeTexts(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(it->size());
  for (const auto& element : *it) {
    if (!element.is_string()) return std::nullopt;
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::string buildHostScript() {
  // Globals of the page: the listener list and the function the app calls to push changes.
  // Every member builds its message from its parameters unchanged, "action" first.
  return R"JS(var accountListeners = [];
function notifyAccountListeners(newInfo) {
  accountListeners.forEach(function (listener) { listener(newInfo); });
}
window.OrvikWebViewHost = (function () {
  async function post(message) {
    return await window.webkit.messageHandlers.orvikapi.postMessage(message);
  }
  return {
    getDeviceType: async function () {
      return await post({ action: "getDeviceType" });
    },
    executeNavigationAction: async function (navigationAction) {
      return await post({ action: "executeNavigationAction", navigationAction: navigationAction });
    },
    sendActionDoneEvent: async function (actionType, actionValue) {
      return await post({ action: "sendActionDoneEvent", actionType: actionType, actionValue: actionValue });
    },
    accountExtension: {
      getAccountInfo: async function () {
        return await post({ action: "getAccountInfo" });
      },
      getAccessToken: async function () {
        return await post({ action: "getAccessToken" });
      },
      signUp: async function (email, password) {
        return await post({ action: "signUp", email: email, password: password });
      },
      signIn: async function (email, password) {
        return await post({ action: "signIn", email: email, password: password });
      },
      requestResetPassword: async function (email) {
        return await post({ action: "requestResetPassword", email: email });
      },
      signWithThirdParty: async function (thirdParty) {
        return await post({ action: "signInWithThirdParty", thirdPartyAuthProvider: thirdParty });
      },
      requestOneTimeCode: async function (email) {
        return await post({ action: "requestOneTimeCode", email: email });
      },
      submitOneTimeCode: async function (email, code) {
        return await post({ action: "submitOneTimeCode", email: email, code: code });
      },
      addAccountInfoChangedListener: function (listener) {
        accountListeners.push(listener);
      },
      removeAccountInfoChangedListener: function (listener) {
        const index = accountListeners.indexOf(listener);
        if (index !== -1) accountListeners.splice(index, 1);
      }
    },
    surveyExtension: {
      getAnswerIds: async function (questionId) {
        return await post({ action: "getAnswerIds", questionId: questionId });
      },
      setAnswerIds: async function (questionId, answerIds) {
        await post({ action: "setAnswerIds", questionId: questionId, answerIds: answerIds });
      }
    },
    permissionExtension: {
      requestPermission: async function (permissionType) {
        return await post({ action: "requestPermission", permissionType: permissionType });
      }
    },
    ratingExtension: {
      requestRating: async function () {
        await post({ action: "requestRating" });
      }
    }
  };
})();
)JS";
}

}  // namespace

std::optional<WebViewMessageAction> webViewMessageActionFromString(std::string_view text) {
  using A = WebViewMessageAction;
  static constexpr std::array<std::pair<std::string_view, A>, 15> kActions{{
      {"getDeviceType", A::getDeviceType},
      {"executeNavigationAction", A::executeNavigationAction},
      {"sendActionDoneEvent", A::sendActionDoneEvent},
      {"getAccountInfo", A::getAccountInfo},
      {"getAccessToken", A::getAccessToken},
      {"signIn", A::signIn},
      {"signUp", A::signUp},
      {"signInWithThirdParty", A::signInWithThirdParty},
      {"requestOneTimeCode", A::requestOneTimeCode},
      {"submitOneTimeCode", A::submitOneTimeCode},
      {"requestResetPassword", A::requestResetPassword},
      {"setAnswerIds", A::setAnswerIds},
      {"getAnswerIds", A::getAnswerIds},
      {"requestPermission", A::requestPermission},
      {"requestRating", A::requestRating},
  }};
  return webViewNamedValue(kActions, text);
}

std::optional<WebViewNavigationKind> webViewNavigationKindFromString(std::string_view text) {
  using K = WebViewNavigationKind;
  static constexpr std::array<std::pair<std::string_view, K>, 4> kKinds{{
      {"go_to_next_page_navigation_action", K::goToNextPage},
      {"close_page_container_action", K::closePageContainer},
      {"close_navigation_graph_action", K::closeNavigationGraph},
      {"navigate_to_target_action", K::navigateToTarget},
  }};
  return webViewNamedValue(kKinds, text);
}

// The one reply of one message, shared by the completions handed to the handler. Sending hops
// to the main run loop; the first send wins and ends the bridge's hold on it. Until then the
// bridge keeps it, so a completion the handler drops leaves the page's promise pending.
class JSBridge::PendingReply {
 public:
  PendingReply(ScriptReply reply, std::weak_ptr<JSBridge> bridge)
      : reply_(std::move(reply)), bridge_(std::move(bridge)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  static void resolve(const std::shared_ptr<PendingReply>& self, std::optional<nlohmann::json> result = std::nullopt) {
    platform::RunLoop::main().post([self, result = std::move(result)]() mutable {
      self->reply_.resolve(std::move(result));
      release(self);
    });
  }
  static void reject(const std::shared_ptr<PendingReply>& self, std::string error) {
    platform::RunLoop::main().post([self, error = std::move(error)]() mutable {
      self->reply_.reject(std::move(error));
      release(self);
    });
  }

 private:
  static void release(const std::shared_ptr<PendingReply>& self) {
    if (auto bridge = self->bridge_.lock()) bridge->unanswered_.erase(self);
  }

  ScriptReply reply_;
  std::weak_ptr<JSBridge> bridge_;
};

JSBridge::JSBridge(platform::net::URL url, std::shared_ptr<WebViewJavascriptHandler> handler)
    : url_(std::move(url)), javascriptHandler_(std::move(handler)) {}

std::shared_ptr<JSBridge> JSBridge::make(platform::net::URL url, std::shared_ptr<WebViewJavascriptHandler> handler) {
  return std::shared_ptr<JSBridge>(new JSBridge(std::move(url), std::move(handler)));
}

const std::string& JSBridge::hostScript() {
  static const std::string script = buildHostScript();
  return script;
}

std::string JSBridge::accountInfoPushScript(bool hasAuthProvider) {
  return std::string("notifyAccountListeners({hasAuthProvider: ") + (hasAuthProvider ? "true" : "false") + "});";
}

bool JSBridge::acceptsSender(const ScriptMessage& message) const {
  if (!message.isMainFrame || !message.frameOrigin) return false;
  const auto expected = SecurityOrigin::of(url_);
  if (!expected || *message.frameOrigin != *expected) return false;
  return expected->scheme == "https" || expected->isLoopback();
}

void JSBridge::didReceiveScriptMessage(const ScriptMessage& message, ScriptReply reply) {
  platform::assertOnMainLoop();
  std::weak_ptr<JSBridge> weak = weak_from_this();
  auto pending = std::make_shared<PendingReply>(std::move(reply), weak);
  unanswered_.insert(pending);
  // Each message in its own turn, so one that waits never holds up the next.
  platform::RunLoop::main().post([weak, message, pending] {
    if (auto bridge = weak.lock()) bridge->dispatch(message, pending);
  });
}

void JSBridge::dispatch(const ScriptMessage& message, const std::shared_ptr<PendingReply>& reply) {
  const auto fail = [&reply](std::string_view text) { PendingReply::reject(reply, std::string(text)); };
  if (!acceptsSender(message) || message.name != kMessageHandlerName) return fail(kUnexpectedErrorText);
  const auto& body = message.body;
  if (!body.is_object() || body.empty()) return fail(kUnexpectedErrorText);
  const auto actionText = jsBridgeText(body, "action");
  const auto action = actionText ? webViewMessageActionFromString(*actionText) : std::nullopt;
  if (!action) return fail(kUnexpectedErrorText);

  auto& handler = *javascriptHandler_;
  const auto accountResult = [reply](const WebViewAccountResult& result) {
    PendingReply::resolve(reply, result.jsonObject());
  };
  switch (*action) {
    case WebViewMessageAction::getDeviceType:
      return PendingReply::resolve(reply, nlohmann::json("ios"));

    case WebViewMessageAction::executeNavigationAction: {
      const auto navigation = body.find("navigationAction");
      if (navigation == body.end() || !navigation->is_object()) return fail(kUnexpectedErrorText);
      const auto kindText = jsBridgeText(*navigation, "kind");
      const auto kind = kindText ? webViewNavigationKindFromString(*kindText) : std::nullopt;
      if (!kind) return fail(kUnexpectedErrorText);
      switch (*kind) {
        case WebViewNavigationKind::goToNextPage:
          handler.proceedToNextSlide();
          break;
        case WebViewNavigationKind::closePageContainer:
          handler.closePageContainer();
          break;
        case WebViewNavigationKind::closeNavigationGraph:
          handler.closeNavigationGraph();
          break;
        case WebViewNavigationKind::navigateToTarget: {
          const auto target = jsBridgeText(*navigation, "target");
          if (!target) return fail(kUnexpectedErrorText);
          handler.navigateToTarget(*target);
          break;
        }
      }
      return PendingReply::resolve(reply);
    }

    case WebViewMessageAction::sendActionDoneEvent: {
      const auto type = jsBridgeText(body, "actionType");
      if (!type) return fail(kUnexpectedErrorText);
      const auto value = jsBridgeText(body, "actionValue");
      if (!value) return fail(kUnexpectedErrorText);
      handler.sendActionDoneEventFromURL(url_, *type, *value);
      return PendingReply::resolve(reply);
    }

    case WebViewMessageAction::getAccountInfo:
      return handler.getAccountInfoWithCompletionHandler(
          [reply](const WebViewAccountInfo& info) { PendingReply::resolve(reply, info.jsonObject()); });

    case WebViewMessageAction::getAccessToken:
      return handler.getAccessTokenWithCompletionHandler([reply](const std::optional<std::string>& token) {
        PendingReply::resolve(reply, token ? std::optional<nlohmann::json>(*token) : std::nullopt);
      });

    case WebViewMessageAction::signIn:
    case WebViewMessageAction::signUp: {
      const auto email = jsBridgeText(body, "email");
      if (!email) return fail(kUnexpectedErrorText);
      const auto password = jsBridgeText(body, "password");
      if (!password) return fail(kUnexpectedErrorText);
      if (*action == WebViewMessageAction::signIn) return handler.signInEmail(*email, *password, accountResult);
      return handler.signUpWithEmail(*email, *password, accountResult);
    }

    case WebViewMessageAction::signInWithThirdParty: {
      const auto providerText = jsBridgeText(body, "thirdPartyAuthProvider");
      if (!providerText) return fail(kUnexpectedErrorText);
      const auto provider = webViewThirdPartyProviderFromString(*providerText);
      if (!provider) return fail(kUnsupportedProviderText);
      return handler.signInWithThirdPartyWithProvider(*provider, accountResult);
    }

    case WebViewMessageAction::requestOneTimeCode:
    case WebViewMessageAction::requestResetPassword: {
      const auto email = jsBridgeText(body, "email");
      if (!email) return fail(kUnexpectedErrorText);
      if (*action == WebViewMessageAction::requestOneTimeCode) {
        return handler.requestOneTimeCodeWithEmail(*email, accountResult);
      }
      return handler.requestResetPasswordWithEmail(*email, accountResult);
    }

    case WebViewMessageAction::submitOneTimeCode: {
      const auto email = jsBridgeText(body, "email");
      if (!email) return fail(kUnexpectedErrorText);
      const auto code = jsBridgeText(body, "code");
      if (!code) return fail(kUnexpectedErrorText);
      return handler.submitOneTimeCodeWithEmail(*email, *code, accountResult);
    }

    case WebViewMessageAction::setAnswerIds: {
      const auto questionId = jsBridgeText(body, "questionId");
      if (!questionId) return fail(kMissingQuestionIdText);
      const auto answerIds = jsBridgeTexts(body, "answerIds");
      if (!answerIds) return fail(kMissingAnswerIdsText);
      return handler.setAnswerIdsWithQuestionId(*questionId, *answerIds, [reply] { PendingReply::resolve(reply); });
    }

    case WebViewMessageAction::getAnswerIds: {
      const auto questionId = jsBridgeText(body, "questionId");
      if (!questionId) return fail(kMissingQuestionIdText);
      return handler.getAnswerIdsWithQuestionId(*questionId, [reply](const std::vector<std::string>& answerIds) {
        PendingReply::resolve(reply, nlohmann::json(answerIds));
      });
    }

    case WebViewMessageAction::requestPermission: {
      const auto typeText = jsBridgeText(body, "permissionType");
      if (!typeText) return fail(kMissingPermissionTypeText);
      const auto type = webViewPermissionRequestTypeFromString(*typeText);
      if (!type) return fail(std::string(kUnsupportedPermissionTypePrefix) + *typeText);
      return handler.requestPermissionWithType(
          *type, [reply](bool granted) { PendingReply::resolve(reply, nlohmann::json(granted)); });
    }

    case WebViewMessageAction::requestRating:
      return handler.requestRatingWithCompletionHandler([reply](DynamicViewErrorRef) { PendingReply::resolve(reply); });
  }
}

}  // namespace orvik

// The script bridge without a web engine: messages as the web view hands them over (body, frame,
// origin), the handler call each leads to, and the reply the page gets.
#include "RecordingFakes.h"

#include <DynamicView/JSBridge.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {
namespace {

using nlohmann::json;
using platform::web::ScriptMessage;
using platform::web::ScriptReply;
using platform::web::SecurityOrigin;

// The bridge is set up with this page. Its origin (scheme, host and port) decides which messages
// are heard, and its full address is reported with action events.
constexpr const char* kBridgePageURL = "https://pages.example.com/flows/page.html";
// The text the page gets when a message is refused without a more specific reason. The tests
// compare it letter for letter.
constexpr const char* kBridgeGenericError = "An unexpected error occured";

// Answers at once unless told to keep the completions of account operations for later.
struct RecordingScriptHandler : WebViewJavascriptHandler {
  // One entry per operation, with the name first and the arguments after it, so a test can compare
  // name, values and order in one go.
  std::vector<std::string> calls;
  // The token handed out on request; a test empties it to play a user without one.
  std::optional<std::string> token = "token-1";
  bool holdAccountCompletions = false;
  std::vector<AccountResultCompletion> heldAccountCompletions;

  // The path shared by the operations that end in an account result. A held completion is stored
  // as a copy, so a test can call it later, call it twice, or drop it without calling.
  void answer(const AccountResultCompletion& completion, WebViewAccountResult result) {
    if (holdAccountCompletions) {
      heldAccountCompletions.push_back(completion);
    } else {
      completion(result);
    }
  }
  void proceedToNextSlide() override { calls.push_back("proceedToNextSlide"); }
  void closeNavigationGraph() override { calls.push_back("closeNavigationGraph"); }
  void closePageContainer() override { calls.push_back("closePageContainer"); }
  void navigateToTarget(const std::string& target) override { calls.push_back("navigateToTarget " + target); }
  void sendActionDoneEventFromURL(const platform::net::URL& url, const std::string& type,
                                  const std::string& value) override {
    calls.push_back("actionDone " + url.string() + " " + type + " " + value);
  }
  void signInEmail(const std::string& email, const std::string& password, AccountResultCompletion c) override {
    calls.push_back("signIn " + email + " " + password);
    // A refusal that carries an error: the bridge must take the message out of the exception and
    // pass it to the page as errorMessage.
    answer(c, WebViewAccountResult(false, std::make_exception_ptr(DynamicViewError(2, "Wrong password"))));
  }
  void signUpWithEmail(const std::string& email, const std::string& password, AccountResultCompletion c) override {
    calls.push_back("signUp " + email + " " + password);
    answer(c, WebViewAccountResult(true, nullptr));
  }
  void signInWithThirdPartyWithProvider(WebViewThirdPartyProvider provider, AccountResultCompletion c) override {
    // The provider is logged as its number, which is why the case table expects "thirdParty 1" for
    // "google".
    calls.push_back("thirdParty " + std::to_string(static_cast<int>(provider)));
    answer(c, WebViewAccountResult(true, nullptr));
  }
  void requestOneTimeCodeWithEmail(const std::string& email, AccountResultCompletion c) override {
    calls.push_back("requestOneTimeCode " + email);
    answer(c, WebViewAccountResult(true, nullptr));
  }
  void submitOneTimeCodeWithEmail(const std::string& email, const std::string& code,
                                  AccountResultCompletion c) override {
    calls.push_back("submitOneTimeCode " + email + " " + code);
    answer(c, WebViewAccountResult(true, nullptr));
  }
  void requestResetPasswordWithEmail(const std::string& email, AccountResultCompletion c) override {
    calls.push_back("resetPassword " + email);
    // A refusal without an error, to show that the page then gets an empty errorMessage and not a
    // missing one.
    answer(c, WebViewAccountResult(false, nullptr));
  }
  void getAccountInfoWithCompletionHandler(AccountInfoCompletion c) override {
    calls.push_back("getAccountInfo");
    c(WebViewAccountInfo(true));
  }
  void getAccessTokenWithCompletionHandler(AccessTokenCompletion c) override {
    calls.push_back("getAccessToken");
    c(token);
  }
  // Records the call and lets the listener go, so no account change is reported through this fake.
  void addAccountInfoListener(AccountInfoListener) override { calls.push_back("addAccountInfoListener"); }
  void setAnswerIdsWithQuestionId(const std::string& q, const std::vector<std::string>& ids,
                                  DoneCompletion c) override {
    calls.push_back("setAnswerIds " + q + " " + orvik::testing::joined(ids));
    c();
  }
  void getAnswerIdsWithQuestionId(const std::string& q, AnswerIdsCompletion c) override {
    calls.push_back("getAnswerIds " + q);
    c({"a1", "a2"});
  }
  void requestPermissionWithType(WebViewPermissionRequestType type, PermissionCompletion c) override {
    calls.push_back("permission " + std::to_string(static_cast<int>(type)));
    c(true);
  }
  void requestRatingWithCompletionHandler(RatingCompletion c) override {
    calls.push_back("rating");
    c(std::make_exception_ptr(DynamicViewError(1, "not shown")));  // the page hears only "done"
  }
};

// What the page got: a result (null for "no value") or an error text.
struct PageReply {
  // Needed next to the result, because a reply without a value and no reply at all both leave the
  // result null.
  bool arrived = false;
  json result;
  std::optional<std::string> error;
  // Counts the deliveries, so that a second reply to the same message shows up even if it carries
  // the same content.
  int count = 0;
};

class JSBridgeDispatch : public ::testing::Test {
 protected:
  // Builds a message that passes every check by default: right handler name, main frame, and an
  // origin taken from the frame's own address. The default frame has another path than the set-up
  // page, so each accepted message also shows that paths are not compared.
  ScriptMessage message(json body, std::string frameURL = "https://pages.example.com/flows/other.html") {
    return ScriptMessage{std::string(JSBridge::kMessageHandlerName), std::move(body), true, frameURL,
                         SecurityOrigin::of(frameURL)};
  }

  // The reply writes into out through a reference, so the PageReply must outlive the reply and any
  // bridge that still holds it.
  ScriptReply replyInto(PageReply& out) {
    return ScriptReply([&out](std::optional<json> result, std::optional<std::string> error) {
      out.arrived = true;
      ++out.count;
      // An absent value is stored as JSON null, which lets the case table use one null for "no
      // value".
      out.result = result.value_or(json());
      out.error = std::move(error);
    });
  }

  // Sends one message and runs the loop until it is answered. The reply refers to the local out,
  // so this fits only messages answered at once; tests that hold completions back keep a PageReply
  // of their own.
  PageReply send(JSBridge& bridge, const ScriptMessage& m) {
    PageReply out;
    bridge.didReceiveScriptMessage(m, replyInto(out));
    loop.runUntilIdle();
    return out;
  }

  // Members are destroyed in reverse order, so the bridge goes away while the loop it works on
  // still exists.
  platform::test::TestLoop loop;
  std::shared_ptr<RecordingScriptHandler> handler = std::make_shared<RecordingScriptHandler>();
  // Uses the handler in its initializer and therefore has to be declared after it.
  std::shared_ptr<JSBridge> bridge = JSBridge::make(*platform::net::URL::parse(kBridgePageURL), handler);
};

TEST_F(JSBridgeDispatch, EachMessageReachesItsOperationAndGetsItsReply) {
  struct Case {
    json body;
    std::string call;  // "" when no operation may be called
    json result;       // null: no value
    std::optional<std::string> error;
  };
  // A default-built json value is null, which is what PageReply stores when the page gets no
  // value.
  const json noValue;
  // Checks come before calls: a body with a missing or wrongly typed field gets an error and
  // reaches no operation. Names match exactly, so a navigation kind in capitals is refused. The
  // action event reports the set-up page's address, not that of the frame that sent it. With both
  // fields absent, setAnswerIds names the question id, so that one is checked first. An unknown
  // permission name is repeated in the error, while a number in its place counts as missing.
  const Case cases[] = {
      {{{"action", "getDeviceType"}}, "", "ios", {}},
      {{{"action", "executeNavigationAction"},
        {"navigationAction", {{"kind", "go_to_next_page_navigation_action"}, {"target", "ignored"}}}},
       "proceedToNextSlide",
       noValue,
       {}},
      {{{"action", "executeNavigationAction"}, {"navigationAction", {{"kind", "close_page_container_action"}}}},
       "closePageContainer",
       noValue,
       {}},
      {{{"action", "executeNavigationAction"}, {"navigationAction", {{"kind", "close_navigation_graph_action"}}}},
       "closeNavigationGraph",
       noValue,
       {}},
      {{{"action", "executeNavigationAction"},
        {"navigationAction", {{"kind", "navigate_to_target_action"}, {"target", "shop"}}}},
       "navigateToTarget shop",
       noValue,
       {}},
      {{{"action", "executeNavigationAction"}, {"navigationAction", {{"kind", "navigate_to_target_action"}}}},
       "",
       noValue,
       kBridgeGenericError},
      {{{"action", "executeNavigationAction"}, {"navigationAction", "go_to_next_page_navigation_action"}},
       "",
       noValue,
       kBridgeGenericError},
      {{{"action", "executeNavigationAction"}, {"navigationAction", {{"kind", "GO_TO_NEXT_PAGE_NAVIGATION_ACTION"}}}},
       "",
       noValue,
       kBridgeGenericError},
      {{{"action", "sendActionDoneEvent"}, {"actionType", "quiz"}, {"actionValue", "3"}},
       std::string("actionDone ") + kBridgePageURL + " quiz 3",
       noValue,
       {}},
      {{{"action", "sendActionDoneEvent"}, {"actionType", "quiz"}, {"actionValue", 3}},
       "",
       noValue,
       kBridgeGenericError},
      {{{"action", "getAccountInfo"}}, "getAccountInfo", {{"hasAuthProvider", true}}, {}},
      {{{"action", "getAccessToken"}}, "getAccessToken", "token-1", {}},
      // Keys an action does not read are ignored; a refused sign-in resolves, it does not reject.
      {{{"action", "signIn"}, {"email", "ann@example.com"}, {"password", "pw"}, {"code", "9"}},
       "signIn ann@example.com pw",
       {{"ok", false}, {"errorMessage", "Wrong password"}},
       {}},
      {{{"action", "signIn"}, {"email", "ann@example.com"}}, "", noValue, kBridgeGenericError},
      {{{"action", "signUp"}, {"email", "ann@example.com"}, {"password", "pw"}},
       "signUp ann@example.com pw",
       {{"ok", true}},
       {}},
      {{{"action", "signInWithThirdParty"}, {"thirdPartyAuthProvider", "google"}}, "thirdParty 1", {{"ok", true}}, {}},
      {{{"action", "signInWithThirdParty"}, {"thirdPartyAuthProvider", "Apple"}},
       "",
       noValue,
       "Unsupported third party provider"},
      {{{"action", "signInWithThirdParty"}}, "", noValue, kBridgeGenericError},
      {{{"action", "requestOneTimeCode"}, {"email", "ann@example.com"}},
       "requestOneTimeCode ann@example.com",
       {{"ok", true}},
       {}},
      {{{"action", "submitOneTimeCode"}, {"email", "ann@example.com"}, {"code", "123456"}},
       "submitOneTimeCode ann@example.com 123456",
       {{"ok", true}},
       {}},
      {{{"action", "submitOneTimeCode"}, {"code", "123456"}}, "", noValue, kBridgeGenericError},
      {{{"action", "requestResetPassword"}, {"email", "ann@example.com"}},
       "resetPassword ann@example.com",
       {{"ok", false}, {"errorMessage", ""}},
       {}},
      {{{"action", "setAnswerIds"}, {"questionId", "q1"}, {"answerIds", {"a", "b"}}},
       "setAnswerIds q1 a,b",
       noValue,
       {}},
      {{{"action", "setAnswerIds"}, {"questionId", "q1"}, {"answerIds", {1, 2}}}, "", noValue, "Missing answer ids."},
      {{{"action", "setAnswerIds"}}, "", noValue, "Missing question id."},
      {{{"action", "getAnswerIds"}, {"questionId", "q1"}}, "getAnswerIds q1", {"a1", "a2"}, {}},
      {{{"action", "getAnswerIds"}, {"questionId", 7}}, "", noValue, "Missing question id."},
      {{{"action", "requestPermission"}, {"permissionType", "camera"}}, "permission 2", true, {}},
      {{{"action", "requestPermission"}, {"permissionType", "Camera"}},
       "",
       noValue,
       "Unsupported permission type Camera"},
      {{{"action", "requestPermission"}, {"permissionType", 2}}, "", noValue, "Missing permission type"},
      {{{"action", "requestRating"}}, "rating", noValue, {}},
      // The member's name is not an action; malformed bodies.
      {{{"action", "signWithThirdParty"}, {"thirdPartyAuthProvider", "apple"}}, "", noValue, kBridgeGenericError},
      {{{"action", 1}}, "", noValue, kBridgeGenericError},
      {{{"email", "ann@example.com"}}, "", noValue, kBridgeGenericError},
      {json::object(), "", noValue, kBridgeGenericError},
      {json::array({"getDeviceType"}), "", noValue, kBridgeGenericError},
  };
  for (const auto& c : cases) {
    // The handler is shared by all cases, so the calls of the previous one must be cleared first.
    handler->calls.clear();
    const auto reply = send(*bridge, message(c.body));
    // The rows have no names; the body printed here tells which one failed.
    SCOPED_TRACE(c.body.dump());
    ASSERT_TRUE(reply.arrived);
    // Exactly one reply, also for refused messages, so the page's promise is settled once.
    EXPECT_EQ(reply.count, 1);
    EXPECT_EQ(reply.result, c.result);
    EXPECT_EQ(reply.error, c.error);
    // Compares the whole list: an extra call fails the case, and so does any call where none is
    // allowed.
    EXPECT_EQ(handler->calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
}

TEST_F(JSBridgeDispatch, OnlyTheMainFrameOfTheSetUpOriginIsHeard) {
  // Asks for the access token, so an accepted message would give the page something of value and a
  // refusal can be seen by the handler not being called.
  const json tokenRequest{{"action", "getAccessToken"}};
  struct Case {
    std::string setUpURL;
    std::string frameURL;
    bool mainFrame;
    std::string handlerName;
    bool accepted;
  };
  const Case cases[] = {
      {kBridgePageURL, "https://pages.example.com:443/elsewhere?x=1", true, "orvikapi", true},
      {kBridgePageURL, "https://PAGES.example.com/", true, "orvikapi", true},
      {kBridgePageURL, "https://pages.example.com/", false, "orvikapi", false},      // an embedded frame
      {kBridgePageURL, "https://evil.example.com/", true, "orvikapi", false},        // moved to another site
      {kBridgePageURL, "http://pages.example.com/", true, "orvikapi", false},        // scheme differs
      {kBridgePageURL, "https://pages.example.com:8443/", true, "orvikapi", false},  // port differs
      {kBridgePageURL, "about:blank", true, "orvikapi", false},                      // opaque origin
      {kBridgePageURL, "https://pages.example.com/", true, "orvikApi", false},       // another handler
      {"http://127.0.0.1:8080/content/page.html", "http://127.0.0.1:8080/x", true, "orvikapi", true},
      {"http://pages.example.com/page.html", "http://pages.example.com/page.html", true, "orvikapi", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setUpURL + " <- " + c.frameURL);
    handler->calls.clear();
    // The accepted origin comes from the address given here, so each case needs a bridge of its
    // own.
    auto caseBridge = JSBridge::make(*platform::net::URL::parse(c.setUpURL), handler);
    auto m = message(tokenRequest, c.frameURL);
    // The helper fills in values that pass; these two lines replace them with those of the case.
    m.isMainFrame = c.mainFrame;
    m.name = c.handlerName;
    const auto reply = send(*caseBridge, m);
    if (c.accepted) {
      EXPECT_EQ(reply.result, json("token-1"));
      EXPECT_EQ(handler->calls, std::vector<std::string>{"getAccessToken"});
    } else {
      // A refused sender gets the generic text, which does not tell it which check failed, and the
      // handler is not called at all.
      EXPECT_EQ(reply.error, std::optional<std::string>(kBridgeGenericError));
      EXPECT_TRUE(handler->calls.empty());
    }
  }
}

TEST_F(JSBridgeDispatch, AMissingTokenResolvesWithNoValue) {
  // Having no token is a normal outcome: the page's promise resolves without a value and carries
  // no error.
  handler->token.reset();
  const auto reply = send(*bridge, message({{"action", "getAccessToken"}}));
  EXPECT_TRUE(reply.arrived);
  EXPECT_TRUE(reply.result.is_null());
  EXPECT_EQ(reply.error, std::nullopt);
}

TEST_F(JSBridgeDispatch, TheSecondOfTwoMessagesIsAnsweredFirstWhenTheFirstWaits) {
  // The sign-up is kept open while getAnswerIds is answered at once, which shows that replies
  // follow the completions and not the order of arrival.
  handler->holdAccountCompletions = true;
  PageReply first, second;
  bridge->didReceiveScriptMessage(message({{"action", "signUp"}, {"email", "a@b.co"}, {"password", "x"}}),
                                  replyInto(first));
  bridge->didReceiveScriptMessage(message({{"action", "getAnswerIds"}, {"questionId", "q"}}), replyInto(second));
  loop.runUntilIdle();
  EXPECT_FALSE(first.arrived);
  EXPECT_TRUE(second.arrived);

  // The held completion arrives from another thread; the reply is still sent once, from the loop.
  std::thread([&] { handler->heldAccountCompletions.at(0)(WebViewAccountResult(true, nullptr)); }).join();
  // The completion has already run on the other thread, but the reply is delivered here, on the
  // loop's thread; that is why first can be read without a lock.
  loop.runUntilIdle();
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(first.result, (json{{"ok", true}}));
  // The late result says false on purpose: had it got through, either the count or the stored
  // result would change.
  handler->heldAccountCompletions.at(0)(WebViewAccountResult(false, nullptr));  // a second completion is ignored
  loop.runUntilIdle();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(first.result, (json{{"ok", true}}));
}

// There is no time-out: a completion the handler drops leaves the page's promise pending for as
// long as the bridge lives; only the web view going away ends it (with the web view's own text).
TEST_F(JSBridgeDispatch, AMessageWhoseCompletionNeverComesStaysPending) {
  handler->holdAccountCompletions = true;
  PageReply dropped;
  bridge->didReceiveScriptMessage(message({{"action", "signIn"}, {"email", "a@b.co"}, {"password", "x"}}),
                                  replyInto(dropped));
  loop.runUntilIdle();
  // Destroying the completion does not settle the message. The reply stays with the bridge, as the
  // end of this test shows when the bridge goes away.
  handler->heldAccountCompletions.clear();  // the handler lets go without answering
  loop.runUntilIdle();
  EXPECT_FALSE(dropped.arrived);

  // Later messages are still answered while the first one waits.
  PageReply next;
  bridge->didReceiveScriptMessage(message({{"action", "getDeviceType"}}), replyInto(next));
  loop.runUntilIdle();
  EXPECT_EQ(next.result, json("ios"));
  EXPECT_FALSE(dropped.arrived);

  // A message whose turn has not come yet when the bridge goes away.
  PageReply orphaned;
  bridge->didReceiveScriptMessage(message({{"action", "getDeviceType"}}), replyInto(orphaned));
  // Done before the loop runs, so the second message has been received but not yet handled.
  // Letting go of the bridge must settle it, as well as the sign-in that is still waiting.
  bridge.reset();
  loop.runUntilIdle();
  // Both get the fixed text for a dropped reply, once each, whether or not their handling had
  // begun.
  for (const PageReply* reply : {&dropped, &orphaned}) {
    EXPECT_EQ(reply->error, std::optional<std::string>(ScriptReply::kScriptReplyDroppedText));
    EXPECT_EQ(reply->count, 1);
  }
}

TEST(JSBridgeScripts, TheHostScriptIsBuiltOnceAndThePushNamesTheFlag) {
  // Comparing addresses shows that both calls return the same stored string and do not build a new
  // one.
  EXPECT_EQ(&JSBridge::hostScript(), &JSBridge::hostScript());
  EXPECT_NE(JSBridge::hostScript().find("window.OrvikWebViewHost"), std::string::npos);
  // The script is compared in full, because the page runs it as written: the function name and the
  // key must stay exactly like this.
  EXPECT_EQ(JSBridge::accountInfoPushScript(true), "notifyAccountListeners({hasAuthProvider: true});");
  EXPECT_EQ(JSBridge::accountInfoPushScript(false), "notifyAccountListeners({hasAuthProvider: false});");
}

}  // namespace
}  // namespace orvik

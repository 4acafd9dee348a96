// The web-page element: the adapter's forwarding to the page, the element's load reports, retry
// and close, and (with the real engine, headless, over loopback) the sample page calling every
// member of the host bridge, the origin rule, and a tap on the page inside a page container.
#include "ContainerTestSupport.h"
#include "RecordingFakes.h"

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewResources.h>
#include <DynamicView/ImageTypeParameters.h>
#include <DynamicView/L10n.h>
#include <DynamicView/OrvikDynamicViewManager.h>
#include <DynamicView/OrvikWebView.h>
#include <DynamicView/WebViewJavascriptHandlerAdapter.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Net/URLError.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/ScriptValue.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/Web/WebView.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace orvik {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The page's side of the element: records each request as one line and answers at once.
struct RecordingWebPage : WebViewActionHandler {
  // One line for each request, in arrival order, holding the method's name and the arguments worth
  // checking. The tests compare the joined text, so renaming or reordering a piece here breaks
  // their expected strings.
  std::vector<std::string> calls;
  // Kept for the life of the fake: nothing here removes an entry, even when the web view that
  // registered it has been replaced.
  std::vector<AccountInfoListener> listeners;
  // Nullopt means that nothing was ever saved, which differs from a saved empty list.
  // saveAnswersFromWebView fills it, and a later read returns the same ids whatever survey id is
  // asked for.
  std::optional<std::vector<std::string>> answers;
  // Becomes true on sign-up and stays so; getAccountInfo reports it as the account state.
  bool registered = false;

  void proceedToNextSlide() override { calls.push_back("proceedToNextSlide"); }
  void close() override { calls.push_back("close"); }
  void closeAll() override { calls.push_back("closeAll"); }
  void navigateToTarget(const std::string& target) override { calls.push_back("navigateToTarget " + target); }
  void sendActionDoneEventFromWebViewWithURL(const platform::net::URL& url, const std::string& type,
                                             const std::string& value) override {
    calls.push_back("actionDone " + url.string() + " " + type + " " + value);
  }
  void getAccountInfoFromWebViewWithCompletionHandler(AccountInfoCompletion c) override {
    calls.push_back("getAccountInfo");
    c(WebViewAccountInfo(registered));
  }
  void getAccessTokenFromWebViewWithCompletionHandler(AccessTokenCompletion c) override {
    calls.push_back("getAccessToken");
    c(std::string("token-from-host"));
  }
  // The unnamed parameter, the password, is left out of the recorded line. Sign-in fails here
  // every time, so that the tests see how an error message travels back to the page.
  void signInEmailFromWebView(const std::string& email, const std::string&, AccountResultCompletion c) override {
    calls.push_back("signIn " + email);
    c(WebViewAccountResult(false, std::make_exception_ptr(DynamicViewError(2, "Wrong password"))));
  }
  void signUpWithEmailFromWebView(const std::string& email, const std::string&, AccountResultCompletion c) override {
    calls.push_back("signUp " + email);
    registered = true;
    // Listeners hear of the new account before the sign-up's own completion runs, so both a push
    // and an answer come out of one request.
    for (const auto& listener : listeners) listener(WebViewAccountInfo(true));
    c(WebViewAccountResult(true, nullptr));
  }
  void signInWithThirdPartyFromWebViewWithProvider(std::int64_t provider, AccountResultCompletion c) override {
    calls.push_back("thirdParty " + std::to_string(provider));
    c(WebViewAccountResult(true, nullptr));
  }
  void requestOneTimeCodeFromWebViewWithEmail(const std::string& email, AccountResultCompletion c) override {
    calls.push_back("requestOneTimeCode " + email);
    c(WebViewAccountResult(true, nullptr));
  }
  void submitOneTimeCodeFromWebViewWithEmail(const std::string& email, const std::string& code,
                                             AccountResultCompletion c) override {
    calls.push_back("submitOneTimeCode " + email + " " + code);
    c(WebViewAccountResult(true, nullptr));
  }
  void requestResetPasswordFromWebViewWithEmail(const std::string& email, AccountResultCompletion c) override {
    calls.push_back("resetPassword " + email);
    c(WebViewAccountResult(true, nullptr));
  }
  void addAccountInfoListenerFromWebView(AccountInfoListener listener) override {
    calls.push_back("addAccountInfoListener");
    listeners.push_back(std::move(listener));
  }
  std::optional<std::vector<std::string>> getSurveyAnswersFromWebViewForSurveyId(const std::string& id) override {
    calls.push_back("getSurveyAnswers " + id);
    // Passes the optional on unchanged; turning nullopt into an empty list is left to the adapter.
    return answers;
  }
  void saveAnswersFromWebView(const std::vector<std::string>& saved, const std::string& id) override {
    calls.push_back("saveAnswers " + orvik::testing::joined(saved) + " " + id);
    answers = saved;
  }
  void requestPermissionFromWebView(std::int64_t type, PermissionCompletion c) override {
    calls.push_back("permission " + std::to_string(type));
    c(true);
  }
  void requestRatingFromWebViewWithCompletionHandler(RatingCompletion c) override {
    calls.push_back("rating");
    c(nullptr);
  }
};

// Drives the adapter directly, with no web view. The same calls run twice, first with the page
// alive and then after it is gone, so the two halves can be compared.
TEST(WebViewScriptHandlerAdapter, ForwardsEachRequestToThePageAndCompletesSurveysWithoutIt) {
  auto page = std::make_shared<RecordingWebPage>();
  page->answers = std::vector<std::string>{"a"};
  WebViewJavascriptHandlerAdapter adapter(page);
  int completions = 0;
  // Takes any arguments, so one counter fits completions of every signature: account results,
  // tokens, permissions and ratings.
  const auto count = [&completions](auto&&...) { ++completions; };
  const auto url = *platform::net::URL::parse("https://pages.example.com/p.html");

  // Ten of these calls take the counter. The navigation calls, the action event and the listener
  // registration do not, so they add nothing to completions.
  const auto runAll = [&] {
    adapter.proceedToNextSlide();
    // The two close requests map to different page calls: closing the graph becomes closeAll, and
    // closing the container becomes close. The expected text below depends on that order.
    adapter.closeNavigationGraph();
    adapter.closePageContainer();
    adapter.navigateToTarget("shop");
    adapter.sendActionDoneEventFromURL(url, "t", "v");
    adapter.signInEmail("e@x.co", "pw", count);
    adapter.signUpWithEmail("e@x.co", "pw", count);
    adapter.signInWithThirdPartyWithProvider(WebViewThirdPartyProvider::facebook, count);
    adapter.requestOneTimeCodeWithEmail("e@x.co", count);
    adapter.submitOneTimeCodeWithEmail("e@x.co", "42", count);
    adapter.requestResetPasswordWithEmail("e@x.co", count);
    adapter.getAccountInfoWithCompletionHandler(count);
    adapter.getAccessTokenWithCompletionHandler(count);
    adapter.addAccountInfoListener([](const WebViewAccountInfo&) {});
    adapter.requestPermissionWithType(WebViewPermissionRequestType::microphone, count);
    adapter.requestRatingWithCompletionHandler(count);
  };
  runAll();
  EXPECT_EQ(orvik::testing::joined(page->calls),
            "proceedToNextSlide,closeAll,close,navigateToTarget shop,actionDone https://pages.example.com/p.html t v,"
            "signIn e@x.co,signUp e@x.co,thirdParty 2,requestOneTimeCode e@x.co,submitOneTimeCode e@x.co 42,"
            "resetPassword e@x.co,getAccountInfo,getAccessToken,addAccountInfoListener,permission 3,rating");
  // Each completion ran exactly once and before its call returned: the fake answers at once, and
  // no loop runs in this test.
  EXPECT_EQ(completions, 10);

  std::vector<std::string> got;
  adapter.getAnswerIdsWithQuestionId("q", [&](const std::vector<std::string>& ids) { got = ids; });
  EXPECT_EQ(got, std::vector<std::string>{"a"});
  bool saved = false;
  adapter.setAnswerIdsWithQuestionId("q", {"b", "c"}, [&] { saved = true; });
  EXPECT_TRUE(saved);
  EXPECT_EQ(page->calls.back(), "saveAnswers b,c q");  // answers first, then the question id
  // With no saved answers the adapter must still complete, with an empty list. The variable held
  // "a" from the first read, so finding it empty shows that the callback ran.
  page->answers.reset();
  adapter.getAnswerIdsWithQuestionId("q", [&](const std::vector<std::string>& ids) { got = ids; });
  EXPECT_TRUE(got.empty());

  // Without the page nothing is forwarded and only the survey requests complete.
  page.reset();
  // This test held the only other reference, so the reset above destroys the page. Had the adapter
  // kept a strong reference, the second run would count ten completions again instead of zero.
  completions = 0;
  runAll();
  EXPECT_EQ(completions, 0);
  // Both variables are set to values that the callbacks must overwrite. Without that, a completion
  // that never ran could pass for an empty answer or a finished save.
  got = {"stale"};
  saved = false;
  adapter.getAnswerIdsWithQuestionId("q", [&](const std::vector<std::string>& ids) { got = ids; });
  adapter.setAnswerIdsWithQuestionId("q", {"b"}, [&] { saved = true; });
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(saved);
}

// Records the element's load reports as text lines. Attempt ids and durations go to separate lists
// because their values differ from run to run or need a numeric comparison.
struct RecordingWebActivity : WebViewActivityListener {
  std::vector<std::string> lines;
  // Filled by the started, failed and finished reports only; retry and close reports carry a page
  // id instead.
  std::vector<std::string> attemptIds;
  // Seconds as passed by the failed and finished reports. A start adds nothing, so the indexes
  // here do not line up with those of attemptIds.
  std::vector<double> elapsed;
  void onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) override {
    lines.push_back("started " + url.string());
    attemptIds.push_back(attemptId);
  }
  void onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId, double seconds,
                           DynamicViewErrorRef) override {
    lines.push_back("failed " + url.string());
    attemptIds.push_back(attemptId);
    elapsed.push_back(seconds);
  }
  void onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId, double seconds) override {
    lines.push_back("finished " + url.string());
    attemptIds.push_back(attemptId);
    elapsed.push_back(seconds);
  }
  void onWebPageCloseClicked(const platform::net::URL& url, const std::string& pageId) override {
    lines.push_back("close " + url.string() + " " + pageId);
  }
  void onWebPageRetryClicked(const platform::net::URL& url, std::int64_t retries, const std::string& pageId) override {
    lines.push_back("retry " + url.string() + " " + std::to_string(retries) + " " + pageId);
  }
};

// Gives the element a dismiss permission that stays the same for the context's whole life.
struct FixedWebViewContext : WebViewContext {
  explicit FixedWebViewContext(bool allow) : allow_(allow) {}
  bool allowDismiss() const override { return allow_; }
  bool allow_;
};

// Finds the file relative to this source file, not the working directory, so the test can be
// started from anywhere. A file that cannot be opened yields an empty string rather than an error,
// and the failure then shows up later, when the page never reports itself ready.
std::string webElementPageFile(const std::string& name) {
  const auto path = platform::test::sourceFolder(__FILE__) / "../../../Resources/content/dynamicscreen" / name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

platform::test::LoopbackAnswer webElementHTML(std::string html) {
  auto answer = platform::test::LoopbackAnswer::text(std::move(html));
  // The content type is set to HTML so that the engine parses the body as markup and runs its
  // scripts.
  answer.contentType = "text/html";
  return answer;
}

// Shared ground for the tests that use a real web view: a temporary container folder, a loop
// driven by the test, and the two recorders that makeElement connects to the element.
class WebViewElement : public ::testing::Test {
 protected:
  WebViewElement() {
    // The members are built before this body runs, so the folder already exists when the container
    // is pointed at it.
    platform::Container::setUp(dir.path());
    DynamicViewResources::registerClass();
    // Reset here and again on the way out, so that localisation state does not carry over from one
    // test to another.
    L10n::resetForTesting();
  }
  ~WebViewElement() override {
    L10n::resetForTesting();
    // The engine's helpers write into the container's folder until they end: they end before it goes.
    EXPECT_TRUE(platform::web::WebsiteDataStore::waitForEngineToEnd());
  }

  // Builds an element wired to the fixture's recorders. The listener, context and page id are set
  // before setupView, because set-up begins the load: the reports from the first start on, and the
  // choice of offering a close button, rely on them.
  std::shared_ptr<OrvikWebView> makeElement(const std::string& url, bool allowDismiss) {
    context = std::make_shared<FixedWebViewContext>(allowDismiss);
    auto view = platform::ui::View::make<OrvikWebView>();
    view->setFrame({0, 0, 320, 480});
    view->setWebViewActivityListener(activity);
    view->setWebViewContext(context);
    view->setPageId("web-page");
    WebViewTypeParameter(json{{"url", url}}).setupView(*view, page);
    return view;
  }

  // Runs the script in the element's page and waits for its value. Scripts that may be asked too
  // early return null for "not yet", which is why the callers turn undefined or an unset flag into
  // null.
  json pageValue(OrvikWebView& view, const std::string& script) {
    return platform::test::awaitScriptValue(loop, *view.webViewHolder().webView(), script);
  }

  // Declared first and so destroyed last: the folder outlives the loop and the recorders, as well
  // as the wait in the destructor body.
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  std::shared_ptr<RecordingWebPage> page = std::make_shared<RecordingWebPage>();
  std::shared_ptr<RecordingWebActivity> activity = std::make_shared<RecordingWebActivity>();
  std::shared_ptr<FixedWebViewContext> context;
};

TEST_F(WebViewElement, RetriesKeepTheFirstAttemptAndCloseIsOfferedOnlyWhereTheScreenMayBeDismissed) {
  platform::test::LoopbackSocketServer silent;  // the page never arrives: only the test reports
  const std::string url = silent.baseURL() + "/page.html";
  for (const bool allowDismiss : {false, true}) {
    SCOPED_TRACE(allowDismiss);
    // Both rounds share the recorders, so they are emptied before the element is made; set-up
    // itself already records a start and a listener registration. The durations are not cleared,
    // since only the last one is read.
    activity->lines.clear();
    activity->attemptIds.clear();
    page->calls.clear();
    auto view = makeElement(url, allowDismiss);
    auto& webView = *view->webViewHolder().webView();
    ASSERT_TRUE(view->errorView());
    EXPECT_TRUE(view->errorView()->isHidden());
    EXPECT_EQ(view->errorView()->retryTitle(), L10n::getTranslationForKey("web_view_load_error_title"));
    // The button is absent, not merely hidden, when the context forbids dismissal.
    EXPECT_EQ(view->errorView()->closeButton() != nullptr, allowDismiss);
    // Parsing and printing the id again in lower case must give the same text, which checks both
    // that it is a valid UUID and that it is already lower case.
    EXPECT_EQ(view->attemptId(), platform::Uuid::parse(view->attemptId())->lowercased());

    loop.advance(2s);
    // The navigation callbacks are called by hand, so the moment of failure is exact: two seconds
    // after the start.
    view->didFailProvisionalNavigation(webView, std::make_exception_ptr(platform::net::URLError(-1004, "refused")));
    EXPECT_FALSE(view->errorView()->isHidden());
    // Two retries in a row must be counted as 1 and then 2. Neither adds a second "started" line.
    view->errorView()->onRetry();
    view->errorView()->onRetry();
    loop.advance(1s);
    EXPECT_TRUE(view->errorView()->isHidden());  // hidden once its fade is over
    view->didFinishNavigation(webView);
    // Called in both rounds, even where no button exists. Without permission to dismiss, it must
    // produce neither a report nor a call to the page.
    view->errorView()->onClose();

    std::vector<std::string> expected{"started " + url, "failed " + url, "retry " + url + " 1 web-page",
                                      "retry " + url + " 2 web-page", "finished " + url};
    if (allowDismiss) expected.push_back("close " + url + " web-page");
    EXPECT_EQ(activity->lines, expected);
    // The start, the failure and the finish give three ids; a set of size one means they are all
    // equal, so a retry does not begin a new attempt.
    EXPECT_EQ(std::set<std::string>(activity->attemptIds.begin(), activity->attemptIds.end()).size(), 1u);
    // Two seconds before the failure plus one after the retries. A clock restarted by a retry
    // would give 1.0 here.
    EXPECT_DOUBLE_EQ(activity->elapsed.back(), 3.0);  // since the first start, across retries
    const std::vector<std::string> expectedCalls = allowDismiss
                                                       ? std::vector<std::string>{"addAccountInfoListener", "close"}
                                                       : std::vector<std::string>{"addAccountInfoListener"};
    EXPECT_EQ(page->calls, expectedCalls);
    EXPECT_EQ(view->retries(), 2);
  }
}

TEST_F(WebViewElement, ASecondSetUpReplacesTheWebViewAndTheFirstListenerGoesQuiet) {
  platform::test::LoopbackSocketServer silent;
  const auto url = *platform::net::URL::parse(silent.baseURL() + "/page.html");
  auto handler = std::make_shared<WebViewJavascriptHandlerAdapter>(page);
  WebViewHolder holder;
  holder.retryLoadUrlWithUrl(url);  // before any set-up: nothing to load into, nothing happens
  EXPECT_FALSE(holder.webView());
  holder.setupWebViewWithUrl(url, handler);
  // Held weakly so that the test itself does not keep the web view alive past the second set-up.
  std::weak_ptr<platform::web::WebView> first = holder.webView();
  EXPECT_FALSE(holder.webView()->isOpaque());
  holder.setupWebViewWithUrl(url, handler);
  // The page still holds the first listener at this point, so this also shows that the listener
  // does not own its web view. A strong capture there would keep the replaced view alive.
  EXPECT_TRUE(first.expired());
  ASSERT_EQ(page->listeners.size(), 2u);
  page->listeners[0](WebViewAccountInfo(true));  // its web view is gone: no push, no fault
  page->listeners[1](WebViewAccountInfo(true));
  // Lets work queued by the second push run while the holder still exists.
  loop.runUntilIdle();
}

TEST_F(WebViewElement, TheSamplePageCallsEveryHostMemberOverLoopback) {
  platform::test::LoopbackServer server;
  server.on("GET", "/content/dynamicscreen/bridge-sample.html",
            webElementHTML(webElementPageFile("bridge-sample.html")));
  const std::string url = server.baseURL() + "/content/dynamicscreen/bridge-sample.html";
  auto view = makeElement(url, false);
  // Waits for the element's own report of this exact address, so the bridge is exercised only
  // after the load is over.
  loop.runUntil([&] { return !activity->lines.empty() && activity->lines.back() == "finished " + url; }, false, 60s);
  // A finished load does not prove that the page's script has set itself up, so the page's own
  // flag is awaited as well before runEveryMember is called.
  EXPECT_EQ(pageValue(*view, "window.bridgeSampleReady === true ? true : null"), json(true));
  // The script is only started here. Its calls are answered asynchronously, so the next line polls
  // a flag that the page raises at the end.
  view->webViewHolder().webView()->evaluateJavaScript("runEveryMember()");
  const auto results = pageValue(*view, "window.bridgeSampleDone === true ? window.bridgeSampleResults : null");

  std::map<std::string, std::string> outcomes;
  // Keyed by member, so a repeated member would overwrite its earlier row unnoticed; the size
  // comparison further down catches that.
  for (const auto& row : results) outcomes[row.at("member").get<std::string>()] = row.at("outcome").get<std::string>();
  // Outcomes are JSON text, so a returned string keeps its quotes: "ios" in quotes is a value,
  // while (no value) without them marks a call that resolved with nothing. A failed sign-in
  // resolves with ok set to false and a message, whereas an unsupported permission or an unknown
  // target rejects the promise.
  const std::map<std::string, std::string> expected{
      {"getDeviceType", "\"ios\""},
      {"accountExtension.getAccountInfo", "{\"hasAuthProvider\":false}"},
      {"accountExtension.getAccessToken", "\"token-from-host\""},
      {"surveyExtension.getAnswerIds", "[]"},
      {"accountExtension.addAccountInfoChangedListener", "(no value)"},
      {"sendActionDoneEvent", "(no value)"},
      {"accountExtension.signUp", "{\"ok\":true}"},
      {"account info changed", "{\"hasAuthProvider\":true}"},  // pushed by the app after the sign-up
      {"accountExtension.signIn", "{\"errorMessage\":\"Wrong password\",\"ok\":false}"},  // keys as sent: sorted
      {"accountExtension.requestResetPassword", "{\"ok\":true}"},
      {"accountExtension.signWithThirdParty", "{\"ok\":true}"},
      {"accountExtension.requestOneTimeCode", "{\"ok\":true}"},
      {"accountExtension.submitOneTimeCode", "{\"ok\":true}"},
      {"surveyExtension.setAnswerIds", "(no value)"},
      {"surveyExtension.getAnswerIds (after saving)", "[\"answer_a\",\"answer_b\"]"},
      {"permissionExtension.requestPermission", "true"},
      {"permissionExtension.requestPermission (unknown)", "rejected: Unsupported permission type Camera"},
      {"ratingExtension.requestRating", "(no value)"},
      {"accountExtension.removeAccountInfoChangedListener", "(no value)"},
      {"executeNavigationAction (unknown target)", "rejected: An unexpected error occured"},
      {"executeNavigationAction", "(no value)"},
  };
  EXPECT_EQ(outcomes, expected);
  EXPECT_EQ(results.size(), expected.size());
  // Requests settled before they reach the page leave no line: the device type, the removal of a
  // listener, the unsupported permission and the unknown target. The first entry comes from the
  // element's set-up rather than from the page's script, and the answers saved near the end are
  // the ones read back right after.
  EXPECT_EQ(orvik::testing::joined(page->calls),
            "addAccountInfoListener,getAccountInfo,getAccessToken,getSurveyAnswers sample_question,"
            "getAccountInfo,getAccessToken,getSurveyAnswers sample_question,actionDone " +
                url +
                " bridge_sample every_member,signUp sample@example.com,signIn sample@example.com,"
                "resetPassword sample@example.com,thirdParty 1,requestOneTimeCode sample@example.com,"
                "submitOneTimeCode sample@example.com 123456,saveAnswers answer_a,answer_b sample_question,"
                "getSurveyAnswers sample_question,permission 0,rating,proceedToNextSlide");
}

// Covers two limits of the bridge: an inner frame does not get the host object even on the same
// origin, and a main page on another origin has its requests refused.
TEST_F(WebViewElement, FramesAndPagesOfAnotherOriginNeverReachThePage) {
  platform::test::LoopbackServer server;
  platform::test::LoopbackServer elsewhere;  // another port: another origin
  server.on(
      "GET", "/start.html",
      webElementHTML("<html><body><iframe src='/inner.html'></iframe><script>"
                     "OrvikWebViewHost.getDeviceType().then(v => window.deviceType = v);</script></body></html>"));
  // Served from the same origin as its parent, because a script may not look into a frame of
  // another origin. The missing host object is therefore due to its being a frame.
  server.on("GET", "/inner.html", webElementHTML("<html><body>inner</body></html>"));
  elsewhere.on("GET", "/other.html",
               webElementHTML("<html><body><script>OrvikWebViewHost.accountExtension.getAccessToken()"
                              ".then(v => window.outcome = 'token ' + v, e => window.outcome = e.message);"
                              "</script></body></html>"));
  const std::string url = server.baseURL() + "/start.html";
  auto view = makeElement(url, false);
  EXPECT_EQ(pageValue(*view, "window.deviceType === undefined ? null : window.deviceType"), json("ios"));
  EXPECT_EQ(pageValue(*view,
                      "(() => { const w = document.querySelector('iframe').contentWindow;"
                      " return w.document.body ? w.OrvikWebViewHost === undefined : null; })()"),
            json(true));

  // Removing a listener that was never added leaves the others registered.
  EXPECT_EQ(pageValue(*view,
                      "(() => { const seen = []; const a = (i) => seen.push(i.hasAuthProvider);"
                      " const x = OrvikWebViewHost.accountExtension;"
                      " x.addAccountInfoChangedListener(a); x.removeAccountInfoChangedListener(() => {});"
                      " notifyAccountListeners({hasAuthProvider: true}); return seen; })()"),
            json::array({true}));

  // The user follows a link to another origin: its requests are refused and reach no operation.
  view->webViewHolder().webView()->evaluateJavaScript("location.href = '" + elsewhere.baseURL() + "/other.html'");
  // The navigation replaces the window, so outcome stays undefined until the new page's promise
  // settles. A granted request would read "token token-from-host" instead of the error text.
  EXPECT_EQ(pageValue(*view, "window.outcome === undefined ? null : window.outcome"),
            json("An unexpected error occured"));
  // The refusal must happen before the page is asked, not after. The start page never requests a
  // token, so a single entry could only come from the other origin.
  EXPECT_EQ(std::count(page->calls.begin(), page->calls.end(), "getAccessToken"), 0);
}

// A person taps the sample page's own buttons while the page sits in a page container shown on a
// phone's screen (three pixels a point): the tap must land on the button it is over, and the
// button's script must reach the container through the bridge.
TEST_F(WebViewElement, ATapOnAPageButtonInsideAPageContainerRunsItsScriptAction) {
  // The manager is reached through a shared instance, so state left by earlier tests is dropped
  // before the container is built.
  DynamicView::resetForTesting();
  OrvikDynamicViewManager::resetForTesting();
  platform::test::LoopbackServer server;
  server.on("GET", "/content/dynamicscreen/bridge-sample.html",
            webElementHTML(webElementPageFile("bridge-sample.html")));
  // Kept as text so that the server's address, known only at run time, can be put in place of each
  // marker before the page is decoded.
  std::string media = testing::samplePageJson("media").dump();
  const std::string marker = "${SERVICES}";
  // The search resumes at the start of the text just inserted. This ends because the address does
  // not contain the marker, so each pass leaves one marker fewer.
  for (std::size_t at = 0; (at = media.find(marker, at)) != std::string::npos;)
    media.replace(at, marker.size(), server.baseURL());
  auto presenter = std::make_shared<testing::RecordingPresenter>();
  auto vc = OrvikDynamicViewManager::instance().viewControllerForPageContainer(
      *testing::stepsContainerOf({Page::decode(media), testing::stepPage("after")}), presenter, {}, {}, {}, {},
      presenter);
  ASSERT_TRUE(vc);
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({390, 844}, 3));
  driver.install(vc);
  driver.settle();
  const auto webViews = driver.findAll(
      [](const platform::ui::View& v) { return dynamic_cast<const platform::web::WebView*>(&v) != nullptr; });
  // Guards the front() below against an empty list, and makes sure that the tap cannot be aimed at
  // some other web view.
  ASSERT_EQ(webViews.size(), 1u);
  // The search kept only views that passed a dynamic_cast to this type, so the static cast is
  // valid.
  auto& webView = *static_cast<platform::web::WebView*>(webViews.front());
  ASSERT_EQ(platform::test::awaitScriptValue(loop, webView, "window.bridgeSampleReady === true ? true : null"),
            json(true));
  // The rectangle is relative to the page's visible area. The centre is its corner plus half its
  // size: a button at x 20 with width 100 would give 70.
  const json centre = platform::test::awaitScriptValue(
      loop, webView,
      "(() => { const r = document.getElementById('next').getBoundingClientRect();"
      " return [r.x + r.width / 2, r.y + r.height / 2]; })()");
  // Page pixels are the view's points; the window's points are the screen's.
  const platform::ui::Point onScreen = webView.convert(
      platform::ui::Point{centre[0].get<double>(), centre[1].get<double>()}, nullptr);
  // Drops what was recorded while the first page was being shown, so that only events caused by
  // the tap can match.
  presenter->clear();
  driver.tap(onScreen);
  // Searches the whole record for the move from the first page to the second, so other events
  // around it do not matter.
  const auto moved = [&] { return presenter->all().find("changed 1/2 media>after") != std::string::npos; };
  // The tap travels through the engine and back over the bridge, so the change arrives some time
  // later. If the wait throws, the presenter's record is printed to show how far it got.
  EXPECT_NO_THROW(loop.runUntil(moved, false, 20s)) << presenter->all();
  // And the page's call got its answer.
  EXPECT_EQ(platform::test::awaitScriptValue(
                loop, webView,
                "window.bridgeSampleResults.find(r => r.member === 'executeNavigationAction')?.outcome ?? null"),
            json("(no value)"));
}

}  // namespace
}  // namespace orvik

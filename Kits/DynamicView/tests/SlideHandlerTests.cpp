// The slide as the handler of web pages and embedded elements: what reaches the host, how the
// host's answers come back to the page, provider and permission numbers, listeners, survey
// answers, page events, and what the log lines carry (never a password, code or whole address).
#include "ContainerTestSupport.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

/// A host that records like the recording host and answers the account operations as scripted.
struct AnsweringSlideHost : testing::RecordingSlideHost {
  // The scripted outcome is read at the moment of each call, so a test can change both fields
  // between two requests on the same host. An error goes with `succeed = false`; on success the
  // tests leave it null.
  bool succeed = true;
  DynamicViewErrorRef error;
  // Calls back synchronously, inside the host method that received the request. The check lets a
  // request come with an empty completion, which would otherwise throw `std::bad_function_call`.
  void answer(const AccountCompletion& c) const {
    if (c) c(succeed, error);
  }
  // The password parameter is unnamed and stays out of the record, so the text to compare is just
  // "signIn" and the address. The call is recorded before it is answered, so a request made from
  // within the completion would come after it in `calls`.
  void signInWithUsername(const std::string& u, const std::string&, AccountCompletion c) override {
    rec("signIn " + u);
    answer(c);
  }
  void signUpWithUsername(const std::string& u, const std::string&, AccountCompletion c) override {
    rec("signUp " + u);
    answer(c);
  }
  void socialSignInWithProvider(std::int64_t p, AccountCompletion c) override {
    rec("social " + std::to_string(p));
    answer(c);
  }
  void requestOneTimeCodeWithEmail(const std::string& e, AccountCompletion c) override {
    rec("requestOneTimeCode " + e);
    answer(c);
  }
  void submitOneTimeCode(const std::string& code, const std::string& e, AccountCompletion c) override {
    rec("submitOneTimeCode " + code + " " + e);
    answer(c);
  }
  void requestResetPasswordWithEmail(const std::string& e, AccountCompletion c) override {
    rec("reset " + e);
    answer(c);
  }
  // Here the completion is called without a check, so the caller must pass one. The fixed text is
  // what the token test expects to get back and also what it searches for in the log.
  void getAccessTokenWithCompletion(OptionalTextCompletion c) override {
    rec("token");
    c(std::string("access-token"));
  }
};

// Keeps just the message of a log line and drops the level, the error and the other texts. What
// the tests say about log contents therefore holds for the message alone.
struct LineCollector : DynamicViewLoggerDelegate {
  std::vector<std::string> lines;
  void log(std::int64_t, const std::string& message, DynamicViewErrorRef, const std::string&, const std::string&,
           const std::string&, const std::string&, std::int64_t) override {
    lines.push_back(message);
  }
};

// One presenter serves as both the navigation and the operation delegate, so its record shows the
// calls of both roles in a single order. The status handler is shared by the slide, its context
// manager and the test, which is how a test changes the account state under a slide that is
// already built.
class SlideHandlerFixture : public ::testing::Test {
 protected:
  // The collector is installed before the slide is made, so lines logged while it is being built
  // would be collected too. The survey test relies on there being none: it expects its own save
  // line at the very front.
  void SetUp() override {
    DynamicViewLogger::setDelegate(logger_);
    slide_ = DynamicSlide::make({.page = {{"viewID", "page-1"}},
                                 .viewName = "screen",
                                 .statusHandler = status_,
                                 .contextManager = DynamicViewContextManagerInteractor::makeWithJsonObject({}, status_),
                                 .navigationDelegate = presenter_,
                                 .operationDelegate = presenter_});
    slide_->setDelegate(host_);
  }
  // The logger's delegate is static and would outlast the fixture. Clearing it keeps lines logged
  // later out of this test's collector.
  void TearDown() override { DynamicViewLogger::setDelegate({}); }

  platform::test::TestLoop loop_;
  std::shared_ptr<StatusHandler> status_ = std::make_shared<StatusHandler>();
  std::shared_ptr<AnsweringSlideHost> host_ = std::make_shared<AnsweringSlideHost>();
  std::shared_ptr<testing::RecordingPresenter> presenter_ = std::make_shared<testing::RecordingPresenter>();
  std::shared_ptr<LineCollector> logger_ = std::make_shared<LineCollector>();
  std::shared_ptr<DynamicSlide> slide_;
};

// The rows run one after another on the same slide. Host calls are cleared for each row, but the
// log lines pile up, so the checks after the loop cover the messages of the whole table.
TEST_F(SlideHandlerFixture, WebAccountRequestsReachTheHostAndAnswerThePageOnce) {
  using Run = std::function<void(DynamicSlide&, WebViewActionHandler::AccountResultCompletion)>;
  struct Case {
    const char* name;
    Run run;
    bool succeed;
    std::string hostCall, result;
  };
  // The text given to this error is the one the page must get back as `errorMessage` in the
  // refused row.
  const auto refused = std::make_exception_ptr(DynamicViewError(1, "Login with email/password failed"));
  // The page and the host number the providers differently: 0, 1 and 2 from the page become 2, 1
  // and 0 at the host. A number outside that range, such as 9, becomes 0, the same as for page
  // number 2.
  const Case cases[] = {
      {"sign-in refused", [](DynamicSlide& s, auto c) { s.signInEmailFromWebView("ann@mail.test", "hunter2", c); },
       false, "signIn ann@mail.test", R"({"errorMessage":"Login with email/password failed","ok":false})"},
      {"sign-up", [](DynamicSlide& s, auto c) { s.signUpWithEmailFromWebView("ann@mail.test", "hunter2", c); }, true,
       "signUp ann@mail.test", R"({"ok":true})"},
      {"apple", [](DynamicSlide& s, auto c) { s.signInWithThirdPartyFromWebViewWithProvider(0, c); }, true, "social 2",
       R"({"ok":true})"},
      {"google", [](DynamicSlide& s, auto c) { s.signInWithThirdPartyFromWebViewWithProvider(1, c); }, true, "social 1",
       R"({"ok":true})"},
      {"facebook", [](DynamicSlide& s, auto c) { s.signInWithThirdPartyFromWebViewWithProvider(2, c); }, true,
       "social 0", R"({"ok":true})"},
      {"unknown provider asks for facebook",
       [](DynamicSlide& s, auto c) { s.signInWithThirdPartyFromWebViewWithProvider(9, c); }, true, "social 0",
       R"({"ok":true})"},
      {"code request", [](DynamicSlide& s, auto c) { s.requestOneTimeCodeFromWebViewWithEmail("ann@mail.test", c); },
       true, "requestOneTimeCode ann@mail.test", R"({"ok":true})"},
      {"code submission",
       [](DynamicSlide& s, auto c) { s.submitOneTimeCodeFromWebViewWithEmail("ann@mail.test", "482913", c); }, true,
       "submitOneTimeCode 482913 ann@mail.test", R"({"ok":true})"},
      {"password reset",
       [](DynamicSlide& s, auto c) { s.requestResetPasswordFromWebViewWithEmail("ann@mail.test", c); }, true,
       "reset ann@mail.test", R"({"ok":true})"},
  };
  for (const auto& c : cases) {
    host_->calls.clear();
    host_->succeed = c.succeed;
    host_->error = c.succeed ? nullptr : refused;
    // Results go into a list and not a single variable, so a completion called twice gives two
    // entries and fails the comparison with a one-entry list.
    std::vector<std::string> results;
    c.run(*slide_, [&](const WebViewAccountResult& r) { results.push_back(r.jsonObject().dump()); });
    // Work the slide has queued on the main loop is finished first, so neither a late answer nor a
    // second one escapes the checks below.
    loop_.runUntilIdle();
    EXPECT_EQ(testing::joined(host_->calls), c.hostCall) << c.name;
    EXPECT_EQ(results, std::vector<std::string>{c.result}) << c.name;
  }
  for (const auto& line : logger_->lines) {
    // The password, the one-time code and the start of the address are each searched for. "ann@"
    // is enough for the address, since the masked form "a***@mail.test" keeps only the first
    // letter and the domain.
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(line.find("482913"), std::string::npos) << line;
    EXPECT_EQ(line.find("ann@"), std::string::npos) << line;
  }
  // Without this the searches above would also pass on an empty log. It shows that lines did
  // arrive, and in the masked form.
  EXPECT_NE(std::find(logger_->lines.begin(), logger_->lines.end(),
                      "DynamicSlide WebViewActionHandler signIn with email a***@mail.test"),
            logger_->lines.end());
}

TEST_F(SlideHandlerFixture, PermissionsRatingAndTokenFromPages) {
  struct Case {
    std::int64_t web;
    std::string host;
  };
  // The numbers 0, 3 and 5 reach the host unchanged, while 7 and -1 arrive as 0, so an unknown
  // number still leads to a request.
  const Case cases[] = {
      {0, "permission 0"}, {3, "permission 3"}, {5, "permission 5"}, {7, "permission 0"}, {-1, "permission 0"}};
  for (const auto& c : cases) {
    host_->calls.clear();
    slide_->requestPermissionFromWebView(c.web, [](bool) {});
    loop_.runUntilIdle();
    EXPECT_EQ(testing::joined(host_->calls), c.host) << c.web;
  }
  // The last row, -1, leaves two lines. The web handler logs the page's raw number and the
  // embedded element handler then logs 0, so the conversion takes place between the two.
  EXPECT_EQ(logger_->lines.at(logger_->lines.size() - 2),
            "DynamicSlide WebViewActionHandler request permission for type -1");
  EXPECT_EQ(logger_->lines.back(), "DynamicSlide EmbeddedUIElementActionHandler request permission 0");

  host_->calls.clear();
  // Starts empty, so the comparison below fails if the completion is not called at all.
  std::optional<std::string> token;
  slide_->getAccessTokenFromWebViewWithCompletionHandler([&](const std::optional<std::string>& t) { token = t; });
  slide_->requestRatingFromWebViewWithCompletionHandler([](DynamicViewErrorRef) {});
  loop_.runUntilIdle();
  EXPECT_EQ(token, "access-token");
  EXPECT_EQ(testing::joined(host_->calls), "token,rating");
  for (const auto& line : logger_->lines) EXPECT_EQ(line.find("access-token"), std::string::npos) << line;
}

// Two listeners are registered on one slide, and both must hear each change of the registered flag
// in the order they were added.
TEST_F(SlideHandlerFixture, AccountInfoFollowsTheRegisteredFlagOnly) {
  std::vector<std::string> heard;
  // The count is taken first because other objects may be listening already; just the increase
  // matters.
  const std::size_t listenersBefore = status_->listenerCount();
  slide_->addAccountInfoListenerFromWebView(
      [&](const WebViewAccountInfo& i) { heard.push_back("1:" + i.jsonObject().dump()); });
  slide_->addAccountInfoListenerFromWebView(
      [&](const WebViewAccountInfo& i) { heard.push_back("2:" + i.jsonObject().dump()); });
  EXPECT_EQ(status_->listenerCount(), listenersBefore + 1);  // the slide, once
  status_->updateIsRegisteredStatusWithValue(true);
  status_->updateIsValidatedStatusWithValue(true);  // not an account-info change
  status_->updateIsRegisteredStatusWithValue(false);
  loop_.runUntilIdle();
  // Both listeners get the first change before either gets the second. The validated flag changed
  // in between and added no entry, so two changes heard by two listeners give four.
  EXPECT_EQ(
      testing::joined(heard),
      R"(1:{"hasAuthProvider":true},2:{"hasAuthProvider":true},1:{"hasAuthProvider":false},2:{"hasAuthProvider":false})");

  // The query answers from the status handler, without the host.
  status_->updateIsRegisteredStatusWithValue(true);
  host_->calls.clear();
  // The last value the listeners were checked for was false, so a true here shows that the query
  // reads the current state and not an earlier notice.
  std::string info;
  slide_->getAccountInfoFromWebViewWithCompletionHandler(
      [&](const WebViewAccountInfo& i) { info = i.jsonObject().dump(); });
  loop_.runUntilIdle();
  EXPECT_EQ(info, R"({"hasAuthProvider":true})");
  EXPECT_TRUE(host_->calls.empty());
}

// Covers both directions: answers coming in from the host to the observers, and answers saved by a
// page going out to the host and the presenter.
TEST_F(SlideHandlerFixture, SurveyAnswersAndTheirObservers) {
  std::vector<std::string> heard;
  slide_->setSurveyUpdatesCallback([&](const std::string& id, const std::vector<std::string>& a) {
    heard.push_back("first " + id + " " + testing::joined(a));
  });
  // A second callback is added to the first and does not replace it, despite the method's name.
  // Both are called, in the order they were set.
  slide_->setSurveyUpdatesCallback([&](const std::string& id, const std::vector<std::string>& a) {
    heard.push_back("second " + id + " " + testing::joined(a));
  });
  // The answers come before the survey id here, while the callbacks receive the id first.
  slide_->onUserAnswersUpdated({"a1", "a2"}, "q1");
  loop_.runUntilIdle();
  EXPECT_EQ(testing::joined(heard), "first q1 a1,a2,second q1 a1,a2");

  slide_->saveAnswersFromWebView({"a3"}, "q2");
  // The fake host replies "stored" whatever was saved, so this shows that the answer is the host's
  // and not a copy of "a3" kept by the slide.
  EXPECT_EQ(slide_->getSurveyAnswersFromWebViewForSurveyId("q2"), std::vector<std::string>{"stored"});
  // Two callbacks led to one `addSurveyAnswerObserver`, so the slide subscribes once and passes
  // updates on itself. The query above leaves no entry in the record.
  EXPECT_EQ(testing::joined(host_->calls), "addSurveyAnswerObserver,saveAnswers q2 [a3] none");
  EXPECT_EQ(presenter_->all(), "survey q2 [a3] page-1");
  EXPECT_EQ(logger_->lines.front(), "DynamicSlide WebViewActionHandler save surveyAnswers (a3) for survey q2");

  host_.reset();  // the host is gone: the synchronous query gives none
  // The fixture held the owning reference, so this also shows that the slide does not keep its
  // host alive.
  EXPECT_FALSE(slide_->getSurveyAnswersFromWebViewForSurveyId("q2"));
}

TEST_F(SlideHandlerFixture, PageEventsCarryTheScreenNameAndElapsedTime) {
  // The base class leaves the elapsed time out of its text record, so it is collected separately
  // here. The base method is still called, which keeps `all()` complete.
  struct TimedPresenter : testing::RecordingPresenter {
    std::vector<double> seconds;
    void onWebPageActionType(const std::string& t, const std::string& v, const std::string& p, const std::string& u,
                             double elapsedTime) override {
      RecordingPresenter::onWebPageActionType(t, v, p, u, elapsedTime);
      seconds.push_back(elapsedTime);
    }
  };
  auto timed = std::make_shared<TimedPresenter>();
  // This slide has no status handler, context manager or host. Page events need just the
  // navigation delegate and the view name.
  auto slide = DynamicSlide::make({.page = {{"viewID", "page-2"}}, .viewName = "screen", .navigationDelegate = timed});
  const auto url = *platform::net::URL::parse("https://pages.test/a");
  slide->sendActionDoneEventFromWebViewWithURL(url, "answer", "yes");  // no appearance date yet: 0
  slide->sendCustomEventWithActionType("tap", "buy", "element-7");
  loop_.runUntilIdle();
  // The appearance date comes from the shared clock, which moves with the loop: advancing 2500 ms
  // makes the next event report exactly 2.5 seconds.
  slide->setSlideAppearanceDate(platform::Clock::shared().now());
  loop_.advance(std::chrono::milliseconds(2500));
  slide->sendActionDoneEventFromWebViewWithURL(url, "answer", "no");
  loop_.runUntilIdle();
  // Three events were sent but only two times are expected, because the tap goes through a
  // different presenter method that carries no elapsed time.
  EXPECT_EQ(timed->seconds, (std::vector<double>{0, 2.5}));
  EXPECT_EQ(timed->all(),
            "webAction answer yes screen https://pages.test/a,embedded tap buy screen element-7,"
            "webAction answer no screen https://pages.test/a");

  // Leaving and returning report the leave with the page id first, with one log text.
  presenter_->clear();
  logger_->lines.clear();
  // From here on the fixture's own slide is used, whose page id is "page-1". `close` and
  // `closeAll` look the same to the presenter: each reports one leave.
  slide_->close();
  slide_->closeAll();
  slide_->navigateToTarget("shop");
  loop_.runUntilIdle();
  EXPECT_EQ(presenter_->all(), "leave page-1,leave page-1,target shop 0");
  EXPECT_EQ(testing::joined(logger_->lines),
            "DynamicSlide EmbeddedUIElementActionHandler leave,DynamicSlide EmbeddedUIElementActionHandler leave,"
            "DynamicSlide EmbeddedUIElementActionHandler navigateToTarget targetName = shop");
}

}  // namespace
}  // namespace orvik

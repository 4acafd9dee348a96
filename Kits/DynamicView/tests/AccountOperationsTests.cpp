// The page container's account, permission, rating and survey operations against recording
// host delegates: what reaches the host, the reports to the presenter and their order, the error
// codes and texts the callers get, the alerts ("Ok" or "OK") and the loader. Host answers come on
// another thread, as they may on a device.
#include "ContainerTestSupport.h"

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/DynamicViewResources.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/Vendors/AppleAuthorization.h>

#include <gtest/gtest.h>

#include <thread>

namespace orvik {
namespace {

using nlohmann::json;
namespace ui = platform::ui;
namespace vendors = platform::vendors;

// Answers on a thread of its own, as the host's services may.
void answerElsewhere(std::function<void()> answer) { std::thread(std::move(answer)).join(); }

// The account service as the tests script it: each request is recorded as a short text, then
// answered from the fields below. Passwords, connection codes and one-time codes are left out of
// the recorded text, so the expected strings show only which request arrived and for whom.
struct ScriptedAccounts : DynamicViewLoginDelegate {
  std::vector<std::string> calls;
  bool succeed = true;
  std::string message = "That address is taken";
  // Handed to the flows that end in an ErrorCompletion; null means success. The email sign-in and
  // sign-up use `succeed` and `message` instead, so setting `error` has no effect on them.
  DynamicViewErrorRef error;
  std::optional<std::string> token = "access-token";
  bool answer = true;  // false: keep the request pending

  void onRequestLoginWithUsername(const std::string& e, const std::string&, SuccessMessageCompletion c) override {
    calls.push_back("login " + e);
    // The lambda copies the completion but reads `succeed` and `message` through `this`. That
    // works because answerElsewhere joins its thread: the answer has been delivered before this
    // method returns, only from a different thread than the caller's.
    if (answer) answerElsewhere([=, this] { c(succeed, message); });
  }
  void onRequestRegisterWithUsername(const std::string& e, const std::string&, SuccessMessageCompletion c) override {
    calls.push_back("register " + e);
    if (answer) answerElsewhere([=, this] { c(succeed, message); });
  }
  void onRequestAppleSignInWithIdentityToken(const std::string& t, std::shared_ptr<LoginConflictResolver> r,
                                             ErrorCompletion c) override {
    // The suffix appears only for a non-null resolver, which lets the Apple test prove that one
    // was handed over. The Facebook and Google methods take a resolver too but do not record it.
    calls.push_back("apple " + t + (r ? " resolver" : ""));
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void onRequestFBSignInWithIdentityToken(const std::string& t, std::shared_ptr<LoginConflictResolver>,
                                          ErrorCompletion c) override {
    calls.push_back("facebook " + t);
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void onRequestGoogleSignInWithIdentityToken(const std::string& t, std::shared_ptr<LoginConflictResolver>,
                                              ErrorCompletion c) override {
    calls.push_back("google " + t);
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void onRequestMagicLink(const platform::net::URL& u, const std::string& e, ErrorCompletion c) override {
    calls.push_back("magicLink " + u.string() + " " + e);
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void onSubmitConnectionCode(const std::string&, ErrorCompletion c) override {
    calls.push_back("connectionCode");
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void onRequestOneTimeCode(const std::string& e, ErrorCompletion c) override {
    calls.push_back("requestCode " + e);
    // Answered on the caller's own thread, before the request returns, unlike the submit methods.
    // The container therefore gets its answers both ways in these tests.
    if (answer) c(error);
  }
  void onSubmitOneTimeCode(const std::string&, const std::string& e, ErrorCompletion c) override {
    calls.push_back("submitCode " + e);
    if (answer) answerElsewhere([=, this] { c(error); });
  }
  void requestResetPasswordWithEmail(const std::string& e, ErrorCompletion c) override {
    calls.push_back("reset " + e);
    if (answer) c(error);
  }
  void getAccessTokenWithCompletion(OptionalTextCompletion c) override {
    calls.push_back("token");
    c(token);
  }
};

// Accepts whatever profile it is asked for. A missing name is recorded like an empty one, as
// "profile " with nothing after it.
struct ScriptedProfiles : DynamicViewProfileDelegate {
  std::vector<std::string> calls;
  void onRequestCreateProfileWithDisplayName(const std::optional<std::string>& name,
                                             SuccessMessageCompletion c) override {
    calls.push_back("profile " + name.value_or(""));
    answerElsewhere([c] { c(true, ""); });
  }
};

// Passes token, cancellation and error on exactly as set, even in combinations that contradict
// each other, such as a token together with `cancelled`. The cases use this to pin down which of
// the three counts first. The callback runs before the method returns.
struct ScriptedFacebookTokens : DynamicViewFacebookTokenProvider {
  std::optional<DynamicViewAccessToken> token;
  bool cancelled = false;
  DynamicViewErrorRef error;
  void logInFromViewController(ui::ViewController*, Callback callback) override { callback(token, cancelled, error); }
};

// The Google counterpart has no cancelled flag in its callback, so cancellation is scripted for
// Facebook alone.
struct ScriptedGoogleTokens : DynamicViewGoogleTokenProvider {
  std::optional<DynamicViewAccessToken> token;
  DynamicViewErrorRef error;
  void logInFromViewController(ui::ViewController*, Callback callback) override { callback(token, error); }
};

// One `grant` answers all six kinds of permission, so a case chooses the kind by the type number
// it requests and the outcome by this flag.
struct ScriptedPermissions : DynamicViewPermissionRequester {
  bool grant = true;
  std::vector<std::string> asked;
  void answer(const char* kind, const Completion& c) {
    asked.emplace_back(kind);
    // `grant` is copied into the lambda as `g` at the time of the request; the thread needs
    // nothing from this object.
    answerElsewhere([c, g = grant] { c(g); });
  }
  void requestNotificationPermissionWithCompletionHandler(Completion c) override { answer("notification", c); }
  void requestReadPhotoLibraryPermissionWithCompletionHandler(Completion c) override { answer("photos", c); }
  void requestCameraPermissionWithCompletionHandler(Completion c) override { answer("camera", c); }
  void requestMicrophonePermissionWithCompletionHandler(Completion c) override { answer("microphone", c); }
  void requestLocationPermissionWithCompletionHandler(Completion c) override { answer("location", c); }
  void requestSpeechRecognitionPermissionWithCompletionHandler(Completion c) override { answer("speech", c); }
};

// Counts how often the container passes on a granted notification permission. The tracking
// permission is said to be undecided, and its request completes without carrying an answer.
struct RecordingUserPermissions : DynamicViewUserPermissionDelegate {
  int notificationsGranted = 0;
  bool isTrackingPermissionDetermined() override { return false; }
  void requestTrackingPermissionOnCompletion(VoidCompletion c) override { answerElsewhere(c); }
  void notificationDidGrantPermission() override { ++notificationsGranted; }
};

// Keeps the message text and drops the other arguments. Tests look here for the expected
// configuration message and for secrets that must not be logged.
struct CapturingLogger : DynamicViewLoggerDelegate {
  std::vector<std::string> lines;
  void log(std::int64_t, const std::string& message, DynamicViewErrorRef, const std::string&, const std::string&,
           const std::string&, const std::string&, std::int64_t) override {
    lines.push_back(message);
  }
};

/// What a caller's completion received.
struct Outcome {
  // Counted rather than flagged, so that a completion called twice is told apart from one called
  // once, and one not called at all from a failure.
  int calls = 0;
  bool success = false;
  // Stays empty both on success and when the error is not a DynamicViewError; `description` is
  // filled in for either kind of error.
  std::optional<int> code;
  std::string description;
  std::string reason;

  // The returned function holds a bare pointer to this object, so the Outcome must stay where it
  // is until the last answer has come. The tests ensure it by declaring it before the request and
  // running the loop before it goes out of scope.
  DynamicSlideDelegate::AccountCompletion completion() {
    return [this](bool ok, std::exception_ptr error) {
      ++calls;
      success = ok;
      // A null error leaves the code and texts as they were, which for a fresh Outcome means
      // empty. Rethrowing a null exception_ptr must be avoided in any case.
      if (!error) return;
      try {
        // An exception_ptr cannot be looked into directly; throwing it again and catching it by
        // type is how the code and texts are read.
        std::rethrow_exception(error);
      } catch (const DynamicViewError& e) {
        // The handler for the SDK's own error stands first because it alone gives a code and user
        // info. Behind the general handler it would not be reached if the type derives from
        // std::exception.
        code = e.code();
        description = e.what();
        if (auto it = e.userInfo().find("reason"); it != e.userInfo().end()) reason = it->second;
      } catch (const std::exception& e) {
        description = e.what();
      }
    };
  }
};

// Shows a container of two pages, pageA and pageB, on a simulated device, with one recording
// delegate for each side it talks to. A test calls an operation on `vc_`, lets the loop run, then
// compares the recorded texts as a whole, so an extra or misplaced report fails just like a
// missing one.
class AccountOperationsFixture : public ::testing::Test {
 protected:
  // The shared DynamicView and the Apple authorization outlive a single test, so both are reset
  // before this test's delegates are set. Delegates and container come before the driver installs
  // the controller.
  void SetUp() override {
    DynamicView::resetForTesting();
    vendors::AppleAuthorization::reset();
    DynamicView::shared().setLoginDelegate(accounts_);
    DynamicViewLogger::setDelegate(logger_);
    driver_ = std::make_unique<ui::TestDriver>(loop_, ui::TestDriver::customDevice({390, 844}, 1));
    // Built from a container: a document's controller has no presenter delegates to report to.
    vc_ = DynamicViewVC::initWithPageContainer(
        *testing::stepsContainerOf({testing::stepPage("pageA"), testing::stepPage("pageB")}), "", status_, nullptr,
        {.navigationDelegate = presenter_, .operationDelegate = presenter_});
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use `vc_` without
    // checking it.
    ASSERT_TRUE(vc_);
    vc_->setPermissionRequester(permissions_);
    driver_->install(vc_);
    // Drops whatever was reported while the container was being shown; the tests expect lists that
    // begin with their own operation.
    presenter_->clear();
  }
  void TearDown() override {
    DynamicView::resetForTesting();
    vendors::AppleAuthorization::reset();
  }

  /// "title|message|buttons" of the alert on screen (taken down), or "" when there is none.
  std::string takeAlert() {
    // Presenting is animated, so the loop's clock is moved on before looking. The alert is then
    // read and dismissed, which keeps one case's alert from being taken for the next one's. A
    // result looks like "Error|Account locked|OK"; several buttons are separated by commas.
    loop_.advance(std::chrono::milliseconds(500));  // the presentation's animation
    // The cast gives null both when nothing is presented and when something other than an alert
    // is, so "" covers the two.
    auto* alert = dynamic_cast<ui::AlertController*>(vc_->presentedViewController());
    if (!alert) return "";
    std::string buttons;
    for (const auto& a : alert->actions()) buttons += (buttons.empty() ? "" : ",") + a.title;
    const std::string text = alert->title() + "|" + alert->message() + "|" + buttons;
    vc_->dismiss(false);
    loop_.advance(std::chrono::milliseconds(500));
    return text;
  }
  // The condition holds from the start, so no particular event is awaited. Tests call this between
  // a request and its checks, because answers come from another thread and take effect through the
  // loop.
  void settle() {
    loop_.runUntil([] { return true; });
  }
  // The two next actions differ on purpose: a report of "target shop" or "target unvalidated-shop"
  // shows which one was picked for the user's state. Where a test passes `buttonTo(...).get()`
  // directly, its own reference ends with that statement, before the loop runs.
  std::shared_ptr<OrvikButton> buttonTo(const std::string& nextAction) {
    auto button = OrvikButton::make();
    button->next_action = nextAction;
    button->next_action_registered_unvalidated = "unvalidated-" + nextAction;
    return button;
  }

  // Members are destroyed in reverse order, so the loop, which the driver is built on, goes last,
  // and the container at the end of the list goes first, before the delegates it was given.
  platform::test::TestLoop loop_;
  std::unique_ptr<ui::TestDriver> driver_;
  std::shared_ptr<StatusHandler> status_ = std::make_shared<StatusHandler>();
  std::shared_ptr<testing::RecordingPresenter> presenter_ = std::make_shared<testing::RecordingPresenter>();
  std::shared_ptr<ScriptedAccounts> accounts_ = std::make_shared<ScriptedAccounts>();
  std::shared_ptr<ScriptedPermissions> permissions_ = std::make_shared<ScriptedPermissions>();
  std::shared_ptr<CapturingLogger> logger_ = std::make_shared<CapturingLogger>();
  std::shared_ptr<DynamicViewVC> vc_;
};

// Runs seven email cases one after another on the same container. The number in a sign-in report
// names the flow: 0 is email here, and the later tests expect 1 for Apple, 2 for Google, 3 for
// Facebook, 4 for a connection code and 5 for a one-time code.
TEST_F(AccountOperationsFixture, EmailSignUpAndSignIn) {
  struct Case {
    const char* name;
    bool succeed;
    std::function<void(DynamicViewVC&, OrvikButton&, Outcome&)> run;
    // Expected texts: the requests that reached the host, the presenter's reports in order and the
    // alert. An empty string demands that there was none.
    std::string accounts, reports, alert;
    int completions;
    std::optional<int> code;
    std::string description;
  };
  const Case cases[] = {
      {"sign-up with a flagged address", true,
       [](DynamicViewVC& vc, OrvikButton& b, Outcome&) { vc.onRequestRegisterFromButton(&b, "not-mail", "pw", true); },
       "", "", "Error|Please enter a valid email address.|OK", 0, std::nullopt, ""},
      {"sign-up refused by the host", false,
       [](DynamicViewVC& vc, OrvikButton& b, Outcome&) {
         // The last argument says whether the address was flagged as invalid. With `false` the
         // request goes out; the case above passes `true` and gets the address alert with no
         // request and no report.
         vc.onRequestRegisterFromButton(&b, "ann@mail.test", "pw", false);
       },
       "register ann@mail.test", "registerRequest 0 pageA,registerFailed 0", "Error|That address is taken|Ok", 0,
       std::nullopt, ""},
      {"sign-up accepted runs the next action", true,
       [](DynamicViewVC& vc, OrvikButton& b, Outcome&) {
         vc.onRequestRegisterFromButton(&b, "ann@mail.test", "pw", false);
       },
       "register ann@mail.test", "registerRequest 0 pageA,registerSucceeded 0,target shop 0", "", 0, std::nullopt, ""},
      {"inner sign-up refused carries the host's message", false,
       [](DynamicViewVC& vc, OrvikButton&, Outcome& o) {
         // With a completion the refusal goes to the caller instead of an alert, as code 6 with
         // the host's own message as its text.
         vc.signUpWithUsername("ann@mail.test", "pw", o.completion());
       },
       "register ann@mail.test", "registerRequest 0 pageA,registerFailed 0", "", 1, 6, "That address is taken"},
      {"sign-in refused with a completion: no alert, one text whatever the host said", false,
       [](DynamicViewVC& vc, OrvikButton&, Outcome& o) {
         // Unlike sign-up, sign-in replaces the host's message: "That address is taken" becomes
         // the fixed text with code 1. The null button shows that the completion works without
         // one.
         vc.onRequestLoginFromButton(nullptr, "ann@mail.test", "pw", o.completion());
       },
       "login ann@mail.test", "loginRequest 0 pageA,loginFailed 0", "", 1, 1, "Login with email/password failed"},
      {"sign-in refused from a button shows the alert", false,
       [](DynamicViewVC& vc, OrvikButton& b, Outcome&) { vc.onRequestLoginFromButton(&b, "ann@mail.test", "pw", {}); },
       "login ann@mail.test", "loginRequest 0 pageA,loginFailed 0", "Error|Login with email/password failed|Ok", 0,
       std::nullopt, ""},
      {"sign-in accepted: next action, then the completion", true,
       [](DynamicViewVC& vc, OrvikButton& b, Outcome& o) {
         // Success hands over no error, so the completion is counted once while code and
         // description stay empty.
         vc.onRequestLoginFromButton(&b, "ann@mail.test", "pw", o.completion());
       },
       "login ann@mail.test", "loginRequest 0 pageA,loginSucceeded 0,target shop 0", "", 1, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Calls and reports are cleared for each case, but the log is not: it gathers the lines of all
    // seven for the check after the loop.
    accounts_->calls.clear();
    accounts_->succeed = c.succeed;
    presenter_->clear();
    Outcome outcome;
    auto button = buttonTo("shop");
    c.run(*vc_, *button, outcome);
    settle();
    EXPECT_EQ(testing::joined(accounts_->calls), c.accounts) << c.name;
    EXPECT_EQ(presenter_->all(), c.reports) << c.name;
    EXPECT_EQ(takeAlert(), c.alert) << c.name;
    EXPECT_EQ(outcome.calls, c.completions) << c.name;
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_EQ(outcome.description, c.description) << c.name;
    // Success, refusal and a request that was not sent must all end alike, with the loader gone
    // and the page taking touches again. This also leaves the container ready for the next case.
    EXPECT_FALSE(vc_->fullPageLoaderView()) << c.name;
    EXPECT_TRUE(vc_->view()->isUserInteractionEnabled()) << c.name;
  }
  // The password must not be logged by any of the cases. The check is a plain search for "pw", so
  // an ordinary log message containing these two letters would fail as well.
  for (const auto& line : logger_->lines) EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}

// Each flow must tell its caller exactly once, with the same code and text, and do so without an
// alert or a loader left behind.
TEST_F(AccountOperationsFixture, WithoutAnAccountDelegateEveryFlowFailsWithCodeFour) {
  DynamicView::shared().setLoginDelegate({});
  const std::function<void(DynamicViewVC&, Outcome&)> flows[] = {
      [](DynamicViewVC& vc, Outcome& o) { vc.signInWithUsername("a@b.co", "pw", o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) { vc.signUpWithUsername("a@b.co", "pw", o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) { vc.onPressAppleSignIn(nullptr, o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) { vc.onPressFBSignIn(o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) {
        vc.onRequestMagicLinkFromButton(nullptr, *platform::net::URL::parse("https://x.test/l"), "bad", true,
                                        o.completion());
      },
      [](DynamicViewVC& vc, Outcome& o) { vc.onSubmitConnectionCode("123", nullptr, o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) { vc.requestOneTimeCodeWithEmail("a@b.co", o.completion()); },
      [](DynamicViewVC& vc, Outcome& o) { vc.onSubmitOneTimeCode("123", "a@b.co", nullptr, o.completion()); },
  };
  for (std::size_t i = 0; i < std::size(flows); ++i) {
    Outcome outcome;
    flows[i](*vc_, outcome);
    settle();
    EXPECT_EQ(outcome.calls, 1) << i;
    EXPECT_EQ(outcome.code, 4) << i;
    EXPECT_EQ(outcome.description, "Invalid module configuration") << i;
    EXPECT_EQ(takeAlert(), "") << i;  // checked before the flagged address of the magic link
    EXPECT_FALSE(vc_->fullPageLoaderView()) << i;
  }
  // The delegate is checked before anything is started: Apple's authorization was not performed,
  // and the presenter did not even get a request report.
  EXPECT_EQ(vendors::AppleAuthorization::performedCount(), 0u);
  EXPECT_EQ(presenter_->all(), "");
  EXPECT_NE(std::find(logger_->lines.begin(), logger_->lines.end(), "DynamicViewSDK has no login delegate"),
            logger_->lines.end());

  // A password reset makes no such check: the request reaches nobody and nothing answers.
  logger_->lines.clear();
  Outcome reset;
  vc_->requestResetPasswordWithEmail("a@b.co", reset.completion());
  settle();
  EXPECT_EQ(reset.calls, 0);
  EXPECT_EQ(takeAlert(), "");
  EXPECT_TRUE(logger_->lines.empty());
}

// Goes through the whole Apple flow: success, the platform's own failures, a refusal by the host,
// and a credential that is not Apple's.
TEST_F(AccountOperationsFixture, SignInWithApple) {
  // Through the platform's stand-in: its token reaches the account delegate.
  auto button = buttonTo("shop");
  vc_->onPressAppleSignIn(button.get(), {});
  vc_->onPressAppleSignIn(button.get(), {});  // a second tap while the first runs does nothing
  // Here the loop runs until the loader disappears, which marks the end of the flow. The count of
  // 1 below shows that the second tap did not start another authorization.
  loop_.runUntil([&] { return !vc_->fullPageLoaderView(); });
  EXPECT_EQ(vendors::AppleAuthorization::performedCount(), 1u);
  EXPECT_EQ(testing::joined(accounts_->calls), "apple local.apple.local-user resolver");
  EXPECT_EQ(presenter_->all(), "registerRequest 1 pageA,registerSucceeded 1,target shop 0");

  // The platform's failures: silent when the user cancelled or nobody handled it.
  struct Case {
    vendors::SignInOutcome outcome;
    bool withCompletion;
    std::string alert;
  };
  const Case cases[] = {
      {vendors::SignInOutcome::cancelled, false, ""},
      {vendors::SignInOutcome::failed, false,
       "Error|An error has occured while trying to log-in, please try again later.|OK"},
      {vendors::SignInOutcome::cancelled, true, ""},
  };
  for (const auto& c : cases) {
    // The configuration stays in force until it is set again, which is why it goes back to the
    // default once the platform failures are done.
    vendors::AppleAuthorization::setConfiguration({.outcome = c.outcome});
    Outcome outcome;
    vc_->onPressAppleSignIn(nullptr,
                            c.withCompletion ? outcome.completion() : DynamicSlideDelegate::AccountCompletion{});
    loop_.runUntil([&] { return !vc_->fullPageLoaderView(); });
    settle();
    EXPECT_EQ(takeAlert(), c.alert);
    // Cancelling is silent only on screen. A caller with a completion still gets it once, with the
    // platform's text for the cancellation.
    EXPECT_EQ(outcome.calls, c.withCompletion ? 1 : 0);
    if (c.withCompletion) {
      EXPECT_EQ(outcome.description, "The user canceled.");
    }
  }
  // The stand-in never answers "not handled" (1003): told directly, it is silent too.
  vc_->displayFullPageLoader();
  auto controller = vendors::AuthorizationController::make({});
  vc_->didCompleteWithError(*controller, std::make_exception_ptr(vendors::AuthorizationError(1003, "not handled")));
  settle();
  EXPECT_EQ(takeAlert(), "");
  EXPECT_FALSE(vc_->fullPageLoaderView());
  vendors::AppleAuthorization::setConfiguration({});

  // A refusal of the host with no completion: the alert with the host's error and "OK".
  accounts_->error = std::make_exception_ptr(DynamicViewError(9, "Account locked"));
  presenter_->clear();
  vc_->onPressAppleSignIn(button.get(), {});
  loop_.runUntil([&] { return !vc_->fullPageLoaderView(); });
  // A refusal ends with the failure report and no "target" entry, although the button has a next
  // action. The alert carries the host's own text, where the email sign-in would show its fixed
  // one.
  EXPECT_EQ(presenter_->all(), "registerRequest 1 pageA,registerFailed 1");
  EXPECT_EQ(takeAlert(), "Error|Account locked|OK");

  // A credential of another kind is ignored: nothing is reported or asked, and the loader of the
  // sign-in stays.
  accounts_->error = nullptr;
  accounts_->calls.clear();
  presenter_->clear();
  vc_->displayFullPageLoader();
  vc_->didCompleteWithAuthorization(*vendors::AuthorizationController::make({}),
                                    vendors::Authorization{vendors::PasswordCredential{"someone"}});
  settle();
  EXPECT_EQ(presenter_->all(), "");
  EXPECT_TRUE(accounts_->calls.empty());
  EXPECT_TRUE(vc_->fullPageLoaderView());
  EXPECT_EQ(takeAlert(), "");
  // Nothing in this step takes the loader down, so the test does it itself.
  vc_->hideFullPageLoader();
}

// Covers what a token provider may answer, then a missing provider, then a token that goes on to
// the account delegate.
TEST_F(AccountOperationsFixture, FacebookAndGoogleTokens) {
  auto facebook = std::make_shared<ScriptedFacebookTokens>();
  auto google = std::make_shared<ScriptedGoogleTokens>();
  DynamicView::shared().setFacebookTokenProvider(facebook);
  DynamicView::shared().setGoogleTokenProvider(google);
  const auto hostError = std::make_exception_ptr(DynamicViewError(11, "Provider down"));
  struct Case {
    const char* name;
    bool useGoogle;
    std::optional<std::string> token;
    bool cancelled;
    DynamicViewErrorRef error;
    int code;
    std::string description, reports;
  };
  // Together the cases fix an order of precedence: an error beats a cancellation (code 11, not
  // -5), and a cancellation beats a token that came with it (-5 despite "fb"). Only when there is
  // neither an error nor a cancellation does the missing token count, with code 7 and a text
  // naming the service.
  const Case cases[] = {
      {"facebook cancelled", false, "fb", true, nullptr, -5, "The user canceled the sign-in flow",
       "registerRequest 3 pageA,registerFailed 3"},
      {"facebook without a token", false, std::nullopt, false, nullptr, 7,
       "Could not connect with your Facebook account. Please try again later.",
       "registerRequest 3 pageA,registerFailed 3"},
      {"facebook error wins", false, std::nullopt, true, hostError, 11, "Provider down",
       "registerRequest 3 pageA,registerFailed 3"},
      {"google without a token", true, std::nullopt, false, nullptr, 7,
       "Could not connect with your Google account. Please try again later.",
       "registerRequest 2 pageA,registerFailed 2"},
  };
  for (const auto& c : cases) {
    // The providers are shared by all cases, so the token of the case before is removed first;
    // otherwise "facebook without a token" would still see "fb".
    facebook->token.reset();
    if (c.token) facebook->token = DynamicViewAccessToken{*c.token};
    facebook->cancelled = c.cancelled;
    facebook->error = c.error;
    google->token = facebook->token;
    google->error = c.error;
    presenter_->clear();
    Outcome outcome;
    c.useGoogle ? vc_->onPressGoogleSignIn(outcome.completion()) : vc_->onPressFBSignIn(outcome.completion());
    settle();
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_EQ(outcome.description, c.description) << c.name;
    EXPECT_EQ(presenter_->all(), c.reports) << c.name;
    EXPECT_FALSE(vc_->fullPageLoaderView()) << c.name;
  }
  // Without a token provider the request is reported and nobody answers it: no completion, and the
  // loader stays.
  for (const bool useGoogle : {false, true}) {
    SCOPED_TRACE(useGoogle ? "google" : "facebook");
    DynamicView::shared().setFacebookTokenProvider({});
    DynamicView::shared().setGoogleTokenProvider({});
    presenter_->clear();
    Outcome unanswered;
    useGoogle ? vc_->onPressGoogleSignIn(unanswered.completion()) : vc_->onPressFBSignIn(unanswered.completion());
    settle();
    EXPECT_EQ(unanswered.calls, 0);
    EXPECT_EQ(presenter_->all(), useGoogle ? "registerRequest 2 pageA" : "registerRequest 3 pageA");
    EXPECT_TRUE(vc_->fullPageLoaderView());
    // The unanswered request leaves its loader up; it is removed here so that the second pass and
    // the steps below start without one.
    vc_->hideFullPageLoader();
  }
  DynamicView::shared().setFacebookTokenProvider(facebook);
  DynamicView::shared().setGoogleTokenProvider(google);

  // A token signs in through the account delegate; from a button the next action follows.
  google->token = DynamicViewAccessToken{"g-token"};
  google->error = nullptr;
  presenter_->clear();
  vc_->onPressGoogleSignInButton(buttonTo("shop").get());
  settle();
  // Earlier requests are still in the list, so only the newest is compared.
  EXPECT_EQ(accounts_->calls.back(), "google g-token");
  EXPECT_EQ(presenter_->all(), "registerRequest 2 pageA,registerSucceeded 2,target shop 0");
  // From a button, a failure is an alert with "Ok".
  google->token.reset();
  vc_->onPressGoogleSignInButton(buttonTo("shop").get());
  settle();
  EXPECT_EQ(takeAlert(), "Error|Could not connect with your Google account. Please try again later.|Ok");
}

// Four flows meet the same host error and must show the same alert, ending in "OK" where the email
// and Google buttons use "Ok".
TEST_F(AccountOperationsFixture, CodesAndLinksUseUpperCaseOk) {
  accounts_->error = std::make_exception_ptr(DynamicViewError(2, "Code expired"));
  const auto link = *platform::net::URL::parse("https://app.test/welcome");
  struct Case {
    const char* name;
    std::function<void(DynamicViewVC&, OrvikButton&)> run;
    // Asking for a link or a code is not a sign-in attempt, so those two expect no reports;
    // submitting a code expects a login request and its failure.
    std::string reports;
  };
  const Case cases[] = {
      {"magic link",
       [&](DynamicViewVC& vc, OrvikButton& b) { vc.onRequestMagicLinkFromButton(&b, link, "a@b.co", false, {}); }, ""},
      {"connection code", [](DynamicViewVC& vc, OrvikButton& b) { vc.onSubmitConnectionCode("778899", &b, {}); },
       "loginRequest 4 pageA,loginFailed 4"},
      {"one-time code request",
       [](DynamicViewVC& vc, OrvikButton& b) { vc.onRequestOneTimeCodeFromButton(&b, "a@b.co", false, {}); }, ""},
      {"one-time code", [](DynamicViewVC& vc, OrvikButton& b) { vc.onSubmitOneTimeCode("112233", "a@b.co", &b, {}); },
       "loginRequest 5 pageA,loginFailed 5"},
  };
  for (const auto& c : cases) {
    presenter_->clear();
    // The button exists only for the duration of this statement as far as the test is concerned,
    // and the loop runs after it.
    c.run(*vc_, *buttonTo("shop"));
    settle();
    EXPECT_EQ(presenter_->all(), c.reports) << c.name;
    EXPECT_EQ(takeAlert(), "Error|Code expired|OK") << c.name;
    EXPECT_FALSE(vc_->fullPageLoaderView()) << c.name;
  }
  // A flagged address: the alert, then error 3 with its reason; nothing is asked.
  accounts_->calls.clear();
  Outcome outcome;
  vc_->onRequestOneTimeCodeFromButton(nullptr, "nope", true, outcome.completion());
  settle();
  EXPECT_EQ(takeAlert(), "Error|Please enter a valid email address.|OK");
  // This flow does both: the alert is shown and the completion gets code 3, whereas a missing
  // delegate gives code 4 and no alert.
  EXPECT_EQ(outcome.code, 3);
  EXPECT_EQ(outcome.reason, "Invalid email");
  EXPECT_TRUE(accounts_->calls.empty());
  // Success: the next action, then the completion.
  accounts_->error = nullptr;
  presenter_->clear();
  // Assigning a fresh value resets the counters but keeps the object at its address, which the
  // completions point to.
  outcome = {};
  vc_->onSubmitConnectionCode("778899", buttonTo("shop").get(), outcome.completion());
  settle();
  EXPECT_EQ(presenter_->all(), "loginRequest 4 pageA,loginSucceeded 4,target shop 0");
  EXPECT_TRUE(outcome.success);
  // The log was not cleared in this test, so the search covers the failed and the successful
  // submission of both codes.
  for (const auto& line : logger_->lines) {
    EXPECT_EQ(line.find("778899"), std::string::npos) << line;
    EXPECT_EQ(line.find("112233"), std::string::npos) << line;
  }
}

TEST_F(AccountOperationsFixture, ProfileCreation) {
  // Created now but handed over only further down, so that the first attempts run without a
  // profile delegate.
  auto profiles = std::make_shared<ScriptedProfiles>();
  const std::string shortText = "Error|Your display name must be at least 3 characters long.|Ok";
  vc_->onRequestCreateProfileFromButton(buttonTo("shop").get(), "ab");
  EXPECT_EQ(takeAlert(), shortText);
  vc_->onRequestCreateProfileFromButton(buttonTo("shop").get(), "\xF0\x9F\x98\x80");  // one emoji: two UTF-16 units
  // The emoji takes four bytes in UTF-8 but two UTF-16 units. Counted in bytes it would pass the
  // minimum of 3; the alert shows that it does not.
  EXPECT_EQ(takeAlert(), shortText);
  // No profile delegate: said at once, the screen is not locked.
  vc_->onRequestCreateProfileFromButton(buttonTo("shop").get(), "Ann");
  // "Ann" has exactly 3 units and passes the length check, so this alert comes from the missing
  // delegate.
  EXPECT_EQ(takeAlert(), "Error|Invalid module configuration|Ok");
  EXPECT_FALSE(vc_->fullPageLoaderView());
  DynamicView::shared().setProfileDelegate(profiles);
  vc_->onRequestCreateProfileFromButton(buttonTo("shop").get(), "Ann");
  // The host has already answered by now, since its thread is joined within the request. That the
  // loader is still up shows that the answer takes effect only once the loop runs.
  EXPECT_TRUE(vc_->fullPageLoaderView());
  settle();
  EXPECT_EQ(testing::joined(profiles->calls), "profile Ann");
  EXPECT_TRUE(status_->isRegistered());
  EXPECT_FALSE(status_->isValidated());
  EXPECT_EQ(presenter_->all(), "target unvalidated-shop 0");  // registered, not validated, before the choice
  EXPECT_FALSE(vc_->fullPageLoaderView());
}

// Goes through permissions, the rating request and the tracking request; each part clears the
// presenter's reports first.
TEST_F(AccountOperationsFixture, PermissionsRatingTrackingAndSurveys) {
  auto user = std::make_shared<RecordingUserPermissions>();
  DynamicView::shared().setUserPermissionDelegate(user);
  struct Case {
    std::int64_t type;
    bool grant;
    std::string reports;
    int notified;
  };
  // Type 0 is the one whose grant is passed to the user permission delegate; type 2 is granted
  // without that. Type 7 is no known permission: it fails although the requester would grant
  // everything.
  const Case cases[] = {
      {0, true, "permissionStarted 0 pageA,permissionSucceeded 0", 1},
      {2, true, "permissionStarted 2 pageA,permissionSucceeded 2", 0},
      {3, false, "permissionStarted 3 pageA,permissionFailed 3", 0},
      {7, true, "permissionStarted 7 pageA,permissionFailed 7", 0},
  };
  for (const auto& c : cases) {
    presenter_->clear();
    user->notificationsGranted = 0;
    permissions_->grant = c.grant;
    std::optional<bool> granted;
    vc_->requestPermission(c.type, [&](bool g) { granted = g; });
    settle();
    EXPECT_EQ(presenter_->all(), c.reports) << c.type;
    // Known types end at 5, so type 7 must give false. The optional also catches a completion that
    // was not called: an empty one equals neither true nor false.
    EXPECT_EQ(granted, c.grant && c.type <= 5) << c.type;
    EXPECT_EQ(user->notificationsGranted, c.notified) << c.type;
  }

  struct SlowRating : DynamicViewRatingRequester {
    platform::test::TestLoop* loop;
    DynamicViewErrorRef error;
    void requestRatingFrom(ui::ViewController*, std::function<void(DynamicViewErrorRef)> c) override {
      // Moves the loop's clock by 1,234,999 microseconds during the request. The reports then say
      // 1234 milliseconds: the duration is cut off, not rounded up to 1235.
      loop->advance(std::chrono::microseconds(1234999));
      c(error);
    }
  };
  auto rating = std::make_shared<SlowRating>();
  // The requester uses this pointer as soon as it is asked, so it must be set before the first
  // rating request.
  rating->loop = &loop_;
  vc_->setRatingRequester(rating);
  presenter_->clear();
  int rated = 0;
  vc_->requestRatingWithCompletion([&](DynamicViewErrorRef) { ++rated; });
  rating->error = std::make_exception_ptr(DynamicViewError(1, "No scene"));
  vc_->requestRatingWithCompletion([&](DynamicViewErrorRef) { ++rated; });
  EXPECT_EQ(presenter_->all(),
            "ratingStarted pageA,ratingSucceeded 1234,ratingStarted pageA,ratingFailed 1234 No scene");
  // The caller is told after a failed request as well as after a successful one.
  EXPECT_EQ(rated, 2);

  // Tracking moves on whatever the answer; on the last page it closes the container.
  presenter_->clear();
  vc_->onPressRequestTrackingPermission(nullptr);
  settle();
  // Gives the change to pageB time to finish, so that the second tap comes from the last page.
  loop_.advance(std::chrono::seconds(1));
  vc_->onPressRequestTrackingPermission(nullptr);
  settle();
  EXPECT_EQ(presenter_->all(), "changed 1/2 pageA>pageB layer 1,disappear pageA,appear pageB,closing 0 pageB");
}

TEST_F(AccountOperationsFixture, AccountConflictsAskTheUser) {
  DynamicViewResources::registerClass();
  std::optional<bool> answer;
  vc_->solveLoginConflictWithCompletion([&](bool b) { answer = b; });
  loop_.advance(std::chrono::milliseconds(500));
  auto* alert = dynamic_cast<ui::AlertController*>(vc_->presentedViewController());
  ASSERT_TRUE(alert);
  // Fatal on purpose: the checks below index both actions, which would be out of range in a
  // shorter list.
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0].title, "Cancel");
  EXPECT_EQ(alert->actions()[1].title, "Sign in");
  EXPECT_EQ(alert->actions()[1].style, ui::AlertActionStyle::Destructive);
  // Index 1 is "Sign in", as checked above. The optional starts empty, so the last check fails
  // both for a refusal and for an answer that did not come.
  alert->performAction(1);
  loop_.advance(std::chrono::seconds(1));
  EXPECT_EQ(answer, true);
}

}  // namespace
}  // namespace orvik

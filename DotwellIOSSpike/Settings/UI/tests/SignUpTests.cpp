// The sign-up panel and its provider-conflict overlay over an account with scripted providers and
// a scripted account manager: what each sequence of the account's fields does to the panel
// (closing when signed in, a medium tap per failure, the conflict overlay answered once), the
// dimmed area closing it while the sign-in goes on, and no token in any line or on screen.
#include "SettingsUITestSupport.h"

#include <Settings/UI/ProviderConflictPanelView.h>
#include <Settings/UI/SignUpPanelView.h>

#include <Community/Account.h>

#include <Platform/Vendors/AppleAuthorization.h>

namespace dotwell::test {
namespace {

// Runs a real Account between scripted providers and a scripted account manager. A tap on the
// panel leads through Account to a provider, whose token goes on to the manager; the result
// returns as signed in, failed or a pending conflict, and the panel answers by dismissing, by a
// tap or with the overlay. The Google and Facebook fakes and the manager answer inside the call
// unless told to hold. The tests pump the loop until the sign-in ends or a conflict is pending,
// then advance time for the animations. The fixed token doubles as a marker to search for in
// console lines and on screen.
const std::string kToken = "eyJ-secret-identity-token-7Q";

// Completes at once without an error and keeps each answer, so a conflict answered twice would
// show as two entries.
class SignUpConflictHandler final : public SignInConflictHandler {
 public:
  void answerConflictWith(bool accept, std::function<void(std::exception_ptr)> completion) override {
    answers.push_back(accept);
    completion(nullptr);
  }
  std::vector<bool> answers;
};

// Takes the place of the sign-in service. The answer field is read at each call, so a test can
// change the outcome between sign-ins on the same account.
class SignUpAccountManager final : public AccountManager {
 public:
  enum class Answer { signedIn, conflict, error, hold };
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return registered; }
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>&) override {}
  // The completion tells the outcomes apart by its two arguments: both null means signed in, a
  // handler in the first means a conflict, and an exception in the second means failure.
  void signInFrom(Provider, std::string identityToken, SignInCompletion completion) override {
    // Recorded before the outcome is chosen, so failed and conflicting sign-ins leave their token
    // here too.
    tokens.push_back(identityToken);
    switch (answer) {
      case Answer::signedIn:
        // Set before the completion runs, so that code asking isCurrentUserRegistered from inside
        // it already sees the new state.
        registered = true;
        completion(nullptr, nullptr);
        break;
      case Answer::conflict:
        completion(handler, nullptr);
        break;
      case Answer::error:
        completion(nullptr, std::make_exception_ptr(std::runtime_error("service answered 500")));
        break;
      case Answer::hold:
        held = std::move(completion);
        break;
    }
  }
  void signOut(ErrorCompletion completion) override {
    registered = false;
    completion(nullptr);
  }
  bool registered = false;
  Answer answer = Answer::signedIn;
  SignInCompletion held;
  std::vector<std::string> tokens;
  std::shared_ptr<SignUpConflictHandler> handler = std::make_shared<SignUpConflictHandler>();
};

// One class serves both providers: the single value() overrides the function of the same name in
// each interface.
class SignUpToken final : public orvik::OrvikGoogleLoginToken, public orvik::OrvikFacebookLoginToken {
 public:
  std::string value() const override { return kToken; }
};

/// The Google dialog: answers with the token, fails, or holds its answer (the dialog still open).
struct SignUpGoogleScript {
  bool fails = false;
  bool holds = false;
  orvik::OrvikGoogleLoginDelegate::Completion held;
};

// Holds a reference to the script, not a copy, so flags changed after the helper was made still
// count, and the script must outlive the helper. Holding is checked before failing and wins when
// both are set.
class SignUpGoogle final : public orvik::OrvikGoogleLoginDelegate {
 public:
  explicit SignUpGoogle(SignUpGoogleScript& script) : script_(script) {}
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion completion) override {
    if (script_.holds) {
      script_.held = std::move(completion);
      return;
    }
    if (script_.fails) return completion(nullptr, std::make_exception_ptr(std::runtime_error("dialog cancelled")));
    completion(std::make_shared<SignUpToken>(), nullptr);
  }

 private:
  SignUpGoogleScript& script_;
};

// Has no script and succeeds with the token at once, so a Facebook case can fail only at the
// account manager.
class SignUpFacebook final : public orvik::OrvikFacebookLoginDelegate {
 public:
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion completion) override {
    completion(std::make_shared<SignUpToken>(), false, nullptr);
  }
};

// Gives a presenter that is not null without building a view controller. The aliasing constructor
// pairs the address of a static int with an empty owner, so nothing is counted or deleted. The
// pointer must not be dereferenced; the Google and Facebook fakes leave it alone.
std::shared_ptr<platform::ui::ViewController> signUpPresenter() {
  static int anchor = 0;
  return std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<int>(),
                                                       reinterpret_cast<platform::ui::ViewController*>(&anchor));
}

class SignUpTest : public SettingsUIFixture {
 protected:
  void SetUp() override {
    SettingsUIFixture::SetUp();
    AccountDependencies d;
    d.manager = manager;
    d.topMostViewController = [] { return signUpPresenter(); };
    d.makeGoogleHelper = [this] { return std::make_shared<SignUpGoogle>(google); };
    d.makeFacebookAdapter = [] { return std::make_shared<SignUpFacebook>(); };
    d.console = [this](const std::string& text) { lines.push_back(text); };
    account = Account::make(std::move(d));
    // The panel is created without an account argument, so the shared one has to be in place
    // before it is shown.
    Account::setShared(account);
  }
  // The screen goes before the account it shows. Account is released both as the shared object and
  // through the fixture's own pointer, and the Apple outcome is reset so that a scripted refusal
  // does not reach the next test.
  void TearDown() override {
    host.reset();
    Account::setShared(nullptr);
    account.reset();
    platform::vendors::AppleAuthorization::reset();
    SettingsUIFixture::TearDown();
  }
  // The panel closes through the dismiss action in its environment, which here just counts. The
  // action does not take the panel off the screen, so a test that shows several clears the screen
  // itself.
  void showPanel() {
    show(decl::AnyView(SignUpPanelView()).environment<decl::DismissKey>(decl::DismissAction{[this] { ++dismissed; }}));
    advance(0.4);
  }

  std::shared_ptr<SignUpAccountManager> manager = std::make_shared<SignUpAccountManager>();
  std::shared_ptr<Account> account;
  std::vector<std::string> lines;
  SignUpGoogleScript google;
  int dismissed = 0;
};

TEST_F(SignUpTest, AccountSequencesDriveThePanel) {
  const struct {
    const char* name;
    const char* button;
    bool googleFails;
    SignUpAccountManager::Answer answer;
    // Expected:
    std::vector<ImpactStyle> impacts;
    int dismissed;
    bool conflictShown;
    // Defaulted so that only the cases where Apple cancels or fails have to name an outcome.
    platform::vendors::SignInOutcome appleAnswer = platform::vendors::SignInOutcome::token;
  } cases[] = {
      {"google signs in",
       "signup.google",
       false,
       SignUpAccountManager::Answer::signedIn,
       {ImpactStyle::Light},
       1,
       false},
      {"facebook signs in",
       "signup.facebook",
       false,
       SignUpAccountManager::Answer::signedIn,
       {ImpactStyle::Light},
       1,
       false},
      {"google dialog cancelled",
       "signup.google",
       true,
       SignUpAccountManager::Answer::signedIn,
       {ImpactStyle::Medium},
       0,
       false},
      {"account service fails",
       "signup.facebook",
       false,
       SignUpAccountManager::Answer::error,
       {ImpactStyle::Medium},
       0,
       false},
      {"another account holds the provider",
       "signup.google",
       false,
       SignUpAccountManager::Answer::conflict,
       {},
       0,
       true},
      {"apple signs in", "signup.apple", false, SignUpAccountManager::Answer::signedIn, {ImpactStyle::Light}, 1, false},
      {"apple dialog cancelled",
       "signup.apple",
       false,
       SignUpAccountManager::Answer::signedIn,
       {ImpactStyle::Medium},
       0,
       false,
       platform::vendors::SignInOutcome::cancelled},
      {"apple refuses",
       "signup.apple",
       false,
       SignUpAccountManager::Answer::signedIn,
       {ImpactStyle::Medium},
       0,
       false,
       platform::vendors::SignInOutcome::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->registered = false;
    manager->answer = c.answer;
    google.fails = c.googleFails;
    platform::vendors::AppleAuthorization::setConfiguration({.outcome = c.appleAnswer});
    dismissed = 0;
    // Makes the account notice that registered was set back to false. Without it a round after a
    // successful sign-in would begin as signed in.
    account->refreshSignedInState();
    showPanel();
    impacts();
    tap(c.button);
    loop.runUntil([&] {
      settle();
      // A conflict counts as an end too, because the sign-in then waits for the user's answer and
      // might not finish by itself.
      return !account->signInInProgress() || account->hasPendingSignInConflict();
    });
    settle();
    advance(0.5);
    // The PixelButton's own default tap comes first; what follows is the panel's.
    auto felt = impacts();
    // Erasing the first element of an empty vector is undefined, so an empty record stops the test
    // here. A successful sign-in records two taps and leaves {Light}; a conflict records just the
    // button's own and leaves an empty list.
    ASSERT_FALSE(felt.empty());
    felt.erase(felt.begin());
    EXPECT_EQ(felt, c.impacts);
    EXPECT_EQ(dismissed, c.dismissed);
    EXPECT_EQ(shows("conflict.panel"), c.conflictShown);
    // Cancelling also settles the pending conflict, so that it does not run on into the next case.
    if (c.conflictShown) {
      tap("conflict.cancel");
      advance(0.5);
      EXPECT_FALSE(shows("conflict.panel"));
    }
    clearScreen();
  }
}

TEST_F(SignUpTest, AConflictIsAnsweredOnceAndHidesAtOnce) {
  manager->answer = SignUpAccountManager::Answer::conflict;
  showPanel();
  tap("signup.google");
  loop.runUntil([&] {
    settle();
    return account->hasPendingSignInConflict();
  });
  advance(0.5);
  ASSERT_TRUE(shows("conflict.panel"));
  // Taken while the panel is fully shown, because the second press must hit the same spot when the
  // panel is already on its way out.
  const Point confirm = centerOf("conflict.confirm");
  impacts();
  driver->tap(confirm);
  settle();
  EXPECT_FALSE(account->hasPendingSignInConflict()) << "hidden before the service has answered";
  driver->tap(confirm);  // a second press, while the panel fades out
  settle();
  advance(0.5);
  // Exactly one true: the second press got through neither as another confirmation nor as a
  // cancel.
  EXPECT_EQ(manager->handler->answers, std::vector<bool>{true});
  EXPECT_FALSE(shows("conflict.panel"));
}

TEST_F(SignUpTest, ASecondTapWhileSigningInStartsNothingAndTheDimClosesThePanelWhileItGoesOn) {
  google.holds = true;  // the provider's dialog stays open
  showPanel();
  tap("signup.google");
  // Proves that the first tap reached the provider, and guards the later call, since calling an
  // empty std::function throws.
  ASSERT_TRUE(static_cast<bool>(google.held));
  // The Facebook fake answers at once, so a sign-in started by this tap would have put a token
  // into the manager's list.
  tap("signup.facebook");
  tap("signup.google");
  EXPECT_TRUE(manager->tokens.empty()) << "nothing else started";
  driver->tap(Point{195, 100});  // the dimmed area above the card
  settle();
  advance(0.4);
  EXPECT_EQ(dismissed, 1);
  auto answer = std::move(google.held);
  answer(std::make_shared<SignUpToken>(), nullptr);
  loop.runUntil([&] { return !account->signInInProgress(); });
  // One token in all: the held Google answer, and nothing from the two taps made while it was
  // open.
  EXPECT_EQ(manager->tokens.size(), 1u);
  EXPECT_TRUE(account->isSignedIn()) << "the sign-in went on after the panel closed";
}

TEST_F(SignUpTest, NoTokenReachesALineOrTheScreen) {
  // Covers the two outcomes that give the app something to report, an error and a conflict, where
  // a token could slip into a message.
  for (const auto answer : {SignUpAccountManager::Answer::error, SignUpAccountManager::Answer::conflict}) {
    manager->answer = answer;
    showPanel();
    tap("signup.facebook");
    loop.runUntil([&] {
      settle();
      return !account->signInInProgress() || account->hasPendingSignInConflict();
    });
    advance(0.5);
    EXPECT_FALSE(showsText(kToken));
    // Searches the dumped view tree as well as the visible text.
    EXPECT_EQ(driver->dumpTree().find(kToken), std::string::npos);
    if (account->hasPendingSignInConflict()) tap("conflict.cancel");
    advance(0.5);
    clearScreen();
  }
  // Without this the search through the lines would also pass if no sign-in had got as far as the
  // manager.
  ASSERT_FALSE(manager->tokens.empty());
  EXPECT_EQ(manager->tokens.front(), kToken) << "the token went to the account manager";
  for (const auto& line : lines) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

class ConflictPanelTest : public SettingsUIFixture {};

// Builds the overlay directly with two recording callbacks and no account. Since those callbacks
// do not remove it, cancel can still be tapped after confirm on the same panel.
TEST_F(ConflictPanelTest, EachButtonTapsThenActsAndTheDimDoesNothing) {
  std::vector<std::string> actions;
  show(decl::AnyView(
      ProviderConflictPanelView([&] { actions.push_back("confirm"); }, [&] { actions.push_back("cancel"); })));
  advance(0.4);
  driver->tap(Point{20, 60});  // the dimmed area
  settle();
  EXPECT_TRUE(actions.empty());
  impacts();
  tap("conflict.confirm");
  tap("conflict.cancel");
  EXPECT_EQ(actions, (std::vector<std::string>{"confirm", "cancel"}));
  const auto felt = impacts();
  // The panel's own light tap replaces the button's default one.
  EXPECT_EQ(felt, (std::vector<ImpactStyle>{ImpactStyle::Light, ImpactStyle::Light}));
}

}  // namespace
}  // namespace dotwell::test

// The account's sign-in machine: provider answers and account-manager answers, read as the
// fields the screens observe and the "[Account] " lines; conflicts, sign-out and the nonce of the
// Apple request.
#include <Community/Account.h>

#include <Overlay/LoadingPanel.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/SignInStandIn.h>

#include <gtest/gtest.h>

#include <variant>

namespace dotwell {
namespace {

using namespace std::chrono_literals;
using platform::vendors::AppleAuthorization;
using platform::vendors::SignInOutcome;

// The message given here is what the expected lines end with: "service down" comes back as
// "[Account] google sign-in failed: service down".
struct AccountTestFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Plays the other side of a sign-in conflict. It completes inside the call itself, so what it
// records is what held at the moment the account passed the answer on.
class RecordingConflictHandler final : public SignInConflictHandler {
 public:
  void answerConflictWith(bool accept, std::function<void(std::exception_ptr)> completion) override {
    answers.push_back(accept);
    // Sampled before the completion runs: once the flow has ended the panel is released, and a
    // later look could not tell an accepted answer from a declined one.
    panelHeldDuringAnswer = !LoadingPanel::shared().showIds().empty();
    // A null exception pointer means the conflict was resolved; with failWith set to "expired" the
    // completion gets an error carrying that text.
    completion(failWith ? std::make_exception_ptr(AccountTestFailure(*failWith)) : nullptr);
  }
  std::vector<bool> answers;
  bool panelHeldDuringAnswer = false;
  std::optional<std::string> failWith;
};

// Picks which of three outcomes signInFrom reports. The default is signedIn, so tests that never
// set it, such as the Apple one, get a manager that accepts the token.
struct ManagerAnswer {
  enum Kind { signedIn, conflict, error } kind = signedIn;
};

// An account manager with no service behind it: every completion runs before the call returns, on
// the caller's thread. Tests steer it through the public fields and read back what it was asked.
class ScriptedAccountManager final : public AccountManager {
 public:
  // Answers neither a token nor an error; the flows tested here are judged by signIns and
  // registered, not by access tokens.
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return registered; }
  bool isCurrentSessionUnrecoverable() const override { return unrecoverable; }
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>& observer) override {
    observers.push_back(observer);
  }
  void signInFrom(Provider provider, std::string identityToken, SignInCompletion completion) override {
    // Recorded before the outcome is chosen, so a sign-in that fails or meets a conflict still
    // counts as sent. The "account service fails after google" case relies on this.
    signIns.emplace_back(provider, identityToken);
    switch (answer.kind) {
      case ManagerAnswer::signedIn:
        // Set ahead of the completion, so that whoever reads isCurrentUserRegistered from inside
        // it already sees the new state.
        registered = true;
        completion(nullptr, nullptr);
        break;
      case ManagerAnswer::conflict:
        // A handler without an error is how a conflict is told apart from success (both null) and
        // from failure (error set). registered stays false until the conflict is answered.
        completion(conflictHandler, nullptr);
        break;
      case ManagerAnswer::error:
        completion(nullptr, std::make_exception_ptr(AccountTestFailure("service down")));
        break;
    }
  }
  void signOut(ErrorCompletion completion) override {
    // A failed sign-out returns before touching registered, so the user is still signed in when
    // the account reads the state again.
    if (signOutFails) {
      completion(std::make_exception_ptr(AccountTestFailure("offline")));
      return;
    }
    registered = false;
    completion(nullptr);
  }

  bool registered = false;
  bool unrecoverable = false;
  bool signOutFails = false;
  ManagerAnswer answer;
  // Made up front and shared, so a test can set failWith before the sign-in starts and read the
  // answers after the account has dropped its own reference.
  std::shared_ptr<RecordingConflictHandler> conflictHandler = std::make_shared<RecordingConflictHandler>();
  std::vector<std::pair<Provider, std::string>> signIns;
  // Weak on purpose: a strong reference here would keep the observer alive, and the last test
  // could not see it expire.
  std::vector<std::weak_ptr<CurrentUserObserver>> observers;
};

// One class stands for both providers' tokens: the single value() overrides the function of the
// same name in each base.
class TokenValue final : public orvik::OrvikGoogleLoginToken, public orvik::OrvikFacebookLoginToken {
 public:
  explicit TokenValue(std::string v) : value_(std::move(v)) {}
  std::string value() const override { return value_; }

 private:
  std::string value_;
};

/// A provider answer: a token, a cancellation (Facebook), or an error.
using ProviderAnswer = std::variant<std::string, std::monostate, AccountTestFailure>;

// Answers a login at once with a token or an error. A cancellation has no place here: std::get
// would throw std::bad_variant_access on std::monostate, so Google cases use the other two
// alternatives.
class ScriptedGoogle final : public orvik::OrvikGoogleLoginDelegate {
 public:
  explicit ScriptedGoogle(ProviderAnswer a) : answer(std::move(a)) {}
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion completion) override {
    if (const auto* token = std::get_if<std::string>(&answer))
      return completion(std::make_shared<TokenValue>(*token), nullptr);
    completion(nullptr, std::make_exception_ptr(std::get<AccountTestFailure>(answer)));
  }
  ProviderAnswer answer;
};

class ScriptedFacebook final : public orvik::OrvikFacebookLoginDelegate {
 public:
  explicit ScriptedFacebook(ProviderAnswer a) : answer(std::move(a)) {}
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion completion) override {
    if (const auto* token = std::get_if<std::string>(&answer))
      return completion(std::make_shared<TokenValue>(*token), false, nullptr);
    // Cancellation is its own flag, with neither token nor error. The account is expected to count
    // it as a failure all the same, but with a line of its own.
    if (std::holds_alternative<std::monostate>(answer)) return completion(nullptr, true, nullptr);
    completion(nullptr, false, std::make_exception_ptr(std::get<AccountTestFailure>(answer)));
  }
  ProviderAnswer answer;
};

// Gives a non-null pointer with no view controller behind it. The aliasing constructor with an
// empty owner means nothing is counted or deleted, and the static int lends a stable address. It
// may be compared with null and passed on, never dereferenced.
std::shared_ptr<platform::ui::ViewController> accountTestPresenter() {
  static int anchor = 0;
  return std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<int>(),
                                                       reinterpret_cast<platform::ui::ViewController*>(&anchor));
}

class AccountTest : public ::testing::Test {
 protected:
  // Both are process-wide, so an Apple configuration or a held panel left by one test would
  // otherwise be seen by the next.
  void TearDown() override {
    AppleAuthorization::reset();
    LoadingPanel::resetShared();
  }

  // Builds an account over whatever manager the fixture holds at this moment. A test that wants a
  // fresh manager must replace it before calling, because the account keeps the pointer it was
  // given.
  std::shared_ptr<Account> makeAccount(ProviderAnswer provider, bool hasPresenter = true) {
    AccountDependencies d;
    d.manager = manager;
    d.topMostViewController = [hasPresenter] { return hasPresenter ? accountTestPresenter() : nullptr; };
    d.makeGoogleHelper = [this, provider] {
      // Shared by both factories, so one counter shows whether a helper of either kind was made.
      ++helpersMade;
      return std::make_shared<ScriptedGoogle>(provider);
    };
    d.makeFacebookAdapter = [this, provider] {
      ++helpersMade;
      return std::make_shared<ScriptedFacebook>(provider);
    };
    d.console = [this](const std::string& text) { lines.push_back(text); };
    return Account::make(std::move(d));
  }

  // Declared first, hence destroyed last: the manager and the recorded lines go away while the
  // loop still exists.
  platform::test::TestLoop loop;
  std::shared_ptr<ScriptedAccountManager> manager = std::make_shared<ScriptedAccountManager>();
  std::vector<std::string> lines;
  int helpersMade = 0;
};

// Each row runs one whole flow, from the provider's answer through the manager's to the published
// fields. For example, a Google token met by ManagerAnswer::error leaves the user signed out with
// one failure and one line, though the token was sent.
TEST_F(AccountTest, ProviderAndManagerAnswersSetTheFieldsAndLines) {
  enum class Flow { google, facebook, apple };
  struct Case {
    const char* name;
    Flow flow;
    ProviderAnswer provider;
    ManagerAnswer::Kind managerAnswer;
    bool hasPresenter;
    // Expected:
    bool signedIn;
    bool conflictPending;
    std::int64_t failures;
    std::vector<std::string> lines;
    // Empty when the flow has to stop before the account manager is asked: a provider error, a
    // cancellation or no screen to present on.
    std::optional<AccountManager::Provider> sentProvider;
  };
  const Case cases[] = {
      {"google signs in",
       Flow::google,
       std::string("g-token"),
       ManagerAnswer::signedIn,
       true,
       true,
       false,
       0,
       {},
       AccountManager::kGoogle},
      {"google login fails",
       Flow::google,
       AccountTestFailure("no network"),
       ManagerAnswer::signedIn,
       true,
       false,
       false,
       1,
       {"[Account] google sign-in failed: no network"},
       std::nullopt},
      {"account service fails after google",
       Flow::google,
       std::string("g-token"),
       ManagerAnswer::error,
       true,
       false,
       false,
       1,
       {"[Account] google sign-in failed: service down"},
       AccountManager::kGoogle},
      {"google meets another account",
       Flow::google,
       std::string("g-token"),
       ManagerAnswer::conflict,
       true,
       false,
       true,
       0,
       {},
       AccountManager::kGoogle},
      {"google without a screen",
       Flow::google,
       std::string("g-token"),
       ManagerAnswer::signedIn,
       false,
       false,
       false,
       1,
       {"[Account] google sign-in failed: no presenting view controller"},
       std::nullopt},
      {"facebook signs in",
       Flow::facebook,
       std::string("f-token"),
       ManagerAnswer::signedIn,
       true,
       true,
       false,
       0,
       {},
       AccountManager::kFacebook},
      {"facebook cancelled",
       Flow::facebook,
       std::monostate{},
       ManagerAnswer::signedIn,
       true,
       false,
       false,
       1,
       {"[Account] facebook sign-in cancelled or returned no token"},
       std::nullopt},
      {"facebook fails",
       Flow::facebook,
       AccountTestFailure("denied"),
       ManagerAnswer::signedIn,
       true,
       false,
       false,
       1,
       {"[Account] facebook sign-in failed: denied"},
       std::nullopt},
      {"facebook without a screen",
       Flow::facebook,
       std::string("f-token"),
       ManagerAnswer::signedIn,
       false,
       false,
       false,
       1,
       {"[Account] facebook sign-in failed: no presenting view controller"},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaced for every row and before makeAccount, so that registered and signIns from the row
    // before cannot leak into this one.
    manager = std::make_shared<ScriptedAccountManager>();
    manager->answer.kind = c.managerAnswer;
    lines.clear();
    helpersMade = 0;
    auto account = makeAccount(c.provider, c.hasPresenter);
    if (c.flow == Flow::google) account->startGoogleSignIn();
    if (c.flow == Flow::facebook) account->startFacebookSignIn();
    // Checked before the loop has turned: starting a flow must mark it as under way at once, or a
    // second tap could slip in.
    EXPECT_TRUE(account->signInInProgress());
    // A pending conflict keeps the sign-in in progress, so waiting for the end alone would never
    // finish in the row "google meets another account".
    loop.runUntil([&] { return !account->signInInProgress() || account->hasPendingSignInConflict(); });
    EXPECT_EQ(account->isSignedIn(), c.signedIn);
    EXPECT_EQ(account->hasPendingSignInConflict(), c.conflictPending);
    EXPECT_EQ(account->signInInProgress(), c.conflictPending);
    EXPECT_EQ(account->signInFailureSequence(), c.failures);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(helpersMade, c.hasPresenter ? 1 : 0) << "the sign-in objects are made only with a screen";
    // The size is asserted before indexing; a fatal failure here leaves the whole test, so the
    // remaining rows do not run.
    if (c.sentProvider) {
      ASSERT_EQ(manager->signIns.size(), 1u);
      EXPECT_EQ(manager->signIns[0].first, *c.sentProvider);
    } else {
      EXPECT_TRUE(manager->signIns.empty());
    }
    // This covers the conflict row as well: the panel is gone while the person has yet to choose.
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty()) << "the loading panel is always released";
  }
}

// The nonce ties a token to the request that asked for it. A token carrying another nonce is
// refused as a failure, just as a cancelled request is.
TEST_F(AccountTest, AppleRequestCarriesANonceThatTheTokenMustEcho) {
  struct Case {
    const char* name;
    platform::vendors::SignInStandInConfiguration apple;
    bool signedIn;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a token for this request", {.subject = "ada"}, true, {}},
      {"a token without this request's nonce",
       {.identityToken = std::string("local.apple.ada~someone-elses")},
       false,
       {"[Account] apple sign-in failed: the identity token does not answer this request"}},
      {"the player cancels",
       {.outcome = SignInOutcome::cancelled},
       false,
       {"[Account] apple sign-in failed: The user canceled."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager = std::make_shared<ScriptedAccountManager>();
    lines.clear();
    // Set before the flow starts, since it is process-wide and not handed to the account; TearDown
    // puts it back.
    AppleAuthorization::setConfiguration(c.apple);
    auto account = makeAccount(std::string("unused"));
    account->startAppleSignIn();
    loop.runUntil([&] { return !account->signInInProgress(); });
    EXPECT_EQ(account->isSignedIn(), c.signedIn);
    EXPECT_EQ(account->signInFailureSequence(), c.signedIn ? 0 : 1);
    EXPECT_EQ(lines, c.lines);
    if (c.signedIn) {
      ASSERT_EQ(manager->signIns.size(), 1u);
      EXPECT_EQ(manager->signIns[0].first, AccountManager::kApple);
      // Read from the token that reached the manager, so it is the nonce as sent on. SHA-256 gives
      // 32 bytes, which are 64 characters in hex.
      const auto nonce = platform::vendors::identityTokenNonce(manager->signIns[0].second);
      ASSERT_TRUE(nonce);
      EXPECT_EQ(nonce->size(), 64u) << "a SHA-256 text";
    }
    // The refused token in the table begins with "local.apple", so a line quoting it would be
    // caught here.
    for (const auto& text : lines) EXPECT_EQ(text.find("local.apple"), std::string::npos) << "no token in a line";
  }
}

// Tries a second provider twice: right after the first start, before the loop has run, and again
// while the conflict waits for its answer. Both must be dropped.
TEST_F(AccountTest, ASecondStarterWaitsForTheFirstFlowAndItsConflict) {
  manager->answer.kind = ManagerAnswer::conflict;
  auto account = makeAccount(std::string("g-token"));
  account->startGoogleSignIn();
  account->startFacebookSignIn();
  loop.runUntil([&] { return account->hasPendingSignInConflict(); });
  account->startFacebookSignIn();
  loop.runUntilIdle();
  EXPECT_EQ(manager->signIns.size(), 1u);
  // The one helper is Google's; a Facebook attempt that got through would have raised the count to
  // 2.
  EXPECT_EQ(helpersMade, 1);
}

// Accepting moves the session and holds the panel meanwhile; declining shows no panel and is no
// failure. Accepting with "expired" holds the panel too, but ends signed out with one failure.
TEST_F(AccountTest, AnsweringAConflictShowsThePanelOnlyWhenAccepting) {
  struct Case {
    bool accept;
    std::optional<std::string> failure;
    bool panelHeld;
    bool signedIn;
    std::int64_t failures;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, std::nullopt, true, true, 0, {}},
      {false, std::nullopt, false, false, 0, {}},
      {true, "expired", true, false, 1, {"[Account] account conflict resolution failed: expired"}},
  };
  for (const auto& c : cases) {
    manager = std::make_shared<ScriptedAccountManager>();
    manager->answer.kind = ManagerAnswer::conflict;
    manager->conflictHandler->failWith = c.failure;
    lines.clear();
    auto account = makeAccount(std::string("g-token"));
    account->answerSignInConflict(true);  // nothing pending yet: ignored
    account->startGoogleSignIn();
    loop.runUntil([&] { return account->hasPendingSignInConflict(); });
    // The scripted handler does not change the manager, so the test makes the change that a
    // successful resolution would bring. Without it the account would read itself as signed out.
    if (c.accept && !c.failure) manager->registered = true;  // the session moves into the other account
    account->answerSignInConflict(c.accept);
    // Cleared before the loop runs again, so the same conflict cannot be answered twice.
    EXPECT_FALSE(account->hasPendingSignInConflict());
    loop.runUntil([&] { return !account->signInInProgress(); });
    // Exactly one entry, which also proves that the early answer given before any conflict never
    // reached the handler.
    EXPECT_EQ(manager->conflictHandler->answers, std::vector<bool>{c.accept});
    EXPECT_EQ(manager->conflictHandler->panelHeldDuringAnswer, c.panelHeld);
    EXPECT_EQ(account->isSignedIn(), c.signedIn);
    EXPECT_FALSE(account->hasConflictHandler());
    EXPECT_EQ(account->signInFailureSequence(), c.failures);
    EXPECT_EQ(lines, c.lines);
  }
}

// The failed attempt writes two lines, the error and the state read afterwards; the successful one
// writes just the state. Three lines in all, in that order.
TEST_F(AccountTest, SignOutReReadsTheAccountEvenWhenItFails) {
  manager->registered = true;
  auto account = makeAccount(std::string("unused"));
  EXPECT_TRUE(account->isSignedIn());
  manager->signOutFails = true;
  loop.await(account->signOut());
  EXPECT_TRUE(account->isSignedIn());
  manager->signOutFails = false;
  loop.await(account->signOut());
  EXPECT_FALSE(account->isSignedIn());
  EXPECT_EQ(lines, (std::vector<std::string>{"[Account] sign-out failed: offline",
                                             "[Account] after signOut: isRegistered=true",
                                             "[Account] after signOut: isRegistered=false"}));
  // A sign-out that fails is not counted among the sign-in failures.
  EXPECT_EQ(account->signInFailureSequence(), 0);
}

// The first notice finds registered still false and must stay silent; the second finds it true and
// publishes once.
TEST_F(AccountTest, CurrentUserNoticesNotifyOnlyOnAChange) {
  auto account = makeAccount(std::string("unused"));
  int notices = 0;
  auto subscription = account->objectWillChange().sink([&](int) { ++notices; });
  ASSERT_EQ(manager->observers.size(), 1u);
  manager->observers[0].lock()->onCurrentUserDidChange();
  EXPECT_EQ(notices, 0);
  manager->registered = true;
  manager->observers[0].lock()->onCurrentUserDidChange();
  EXPECT_TRUE(account->isSignedIn());
  EXPECT_EQ(notices, 1);
}

// A session that can no longer be kept is said once each time it ends, with a line, and the
// account publishes it; a signed-in flag that stays as it was does not hide it.
TEST_F(AccountTest, AnEndedSessionIsToldOnceEachTimeItEnds) {
  auto account = makeAccount(std::string("unused"));
  int told = 0;
  // The handler is static and captures a local by reference, so it has to be cleared before this
  // test returns.
  Account::setSessionEndedHandler([&] { ++told; });
  int notices = 0;
  auto subscription = account->objectWillChange().sink([&](int) { ++notices; });
  const auto notice = [&] { manager->observers[0].lock()->onCurrentUserDidChange(); };
  manager->registered = true;
  notice();
  ASSERT_TRUE(account->isSignedIn());
  manager->unrecoverable = true;
  notice();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(account->sessionEnded());
  EXPECT_TRUE(account->isSignedIn()) << "the account is kept";
  notice();
  EXPECT_EQ(told, 1) << "told once while it lasts";
  // One for signing in and one for the session ending; the repeated notice changed nothing and
  // added none.
  EXPECT_EQ(notices, 2);
  // The session has to be seen as recovered before a new end counts; this notice rearms the
  // telling, and the next one raises it to 2.
  manager->unrecoverable = false;
  notice();
  EXPECT_FALSE(account->sessionEnded());
  manager->unrecoverable = true;
  notice();
  EXPECT_EQ(told, 2);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[Account] the session can no longer be kept: the person is asked to sign in again"),
            lines.end());
  Account::setSessionEndedHandler(nullptr);
}

// A Google helper that keeps the completion and never answers: a sign-in stays under way.
class SilentGoogle final : public orvik::OrvikGoogleLoginDelegate {
 public:
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion completion) override {
    pending = std::move(completion);
  }
  Completion pending;
};

// The account owns its flows, and they hold it: its last user letting go with a sign-in under
// way ends that flow and the account with it; a flow started after the shutdown never runs.
TEST_F(AccountTest, TheLastUserLettingGoEndsTheFlowUnderWay) {
  // The test keeps its own reference, to see when the flow has reached the provider and to hold
  // the completion beyond the account's life.
  auto helper = std::make_shared<SilentGoogle>();
  AccountDependencies d;
  d.manager = manager;
  d.topMostViewController = [] { return accountTestPresenter(); };
  d.makeGoogleHelper = [helper] { return helper; };
  d.makeFacebookAdapter = [this] {
    ++helpersMade;
    return std::make_shared<ScriptedFacebook>(std::string("f-token"));
  };
  d.console = [this](const std::string& text) { lines.push_back(text); };
  auto account = Account::make(std::move(d));
  std::weak_ptr<CurrentUserObserver> observed = manager->observers.at(0);
  account->startGoogleSignIn();
  // Waits until the flow is suspended inside the provider's login; letting go any earlier would
  // test a flow that had not got that far.
  loop.runUntil([&] { return helper->pending != nullptr; });
  ASSERT_TRUE(account->signInInProgress());

  account.reset();
  loop.runUntilIdle();              // the ended flow's frame is let go on the loop
  // The helper still holds the completion at this point, so expiry also shows that an unanswered
  // completion does not keep the account's observer alive.
  EXPECT_TRUE(observed.expired());  // no flow keeps it
  EXPECT_TRUE(manager->signIns.empty());

  auto again = makeAccount(std::string("g-token"));
  again->shutdown();
  again->startFacebookSignIn();
  loop.runUntilIdle();
  // The first account's Google factory does not count, so zero means the flow started after the
  // shutdown never made its Facebook helper.
  EXPECT_EQ(helpersMade, 0);
  EXPECT_FALSE(again->isSignedIn());
}

}  // namespace
}  // namespace dotwell

// The SDK's account manager over a scripted account kit and ledger: each operation's events,
// ledger refreshes, error codes and completion thread; the provider sign-in conflict matrix;
// current-user notices; and the account value types.
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/AccountErrorCode.h>
#include <OrvikPublishingSDK/AccountManager.h>

#include <AccountKit/AccountKitError.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>

namespace orvik {
namespace {

using account::AuthenticationLevel;
using sdktest::accountInfo;
using sdktest::Outcome;
using Events = std::vector<std::pair<std::string, std::string>>;

// Builds the exact text an event value must have. Events are compared as whole strings, so the
// spaces around the colons count, and success is a quoted word: outcome("mail", true) gives {
// "provider" : "mail", "success" : "true" }. The provider name is inserted without escaping.
std::string outcome(const std::string& provider, bool success) {
  return "{ \"provider\" : \"" + provider + "\", \"success\" : \"" + (success ? "true" : "false") + "\" }";
}

// Wraps the error as an exception_ptr, so one value can be scripted as an operation's failure or
// nested as the cause inside an AccountKitError.
std::exception_ptr serviceError(account::AccountKitServiceError::Case kase) {
  return std::make_exception_ptr(account::AccountKitServiceError(kase));
}

// GoogleTest builds a new fixture for each TEST_F, so nothing carries over between tests. Inside
// one test the recordings do add up, which is why the tests that loop over cases assign new
// doubles before each manager is made.
class AccountManagerTests : public ::testing::Test {
 protected:
  // Passes on whichever doubles the members hold at the moment of the call, so a case must replace
  // kit_, ledger_, events_ or log_ first and make its manager afterwards.
  std::shared_ptr<AccountManager> makeManager() { return AccountManager::create(kit_, ledger_, events_, log_); }

  /// Runs a completion-form call and waits for its one completion.
  Outcome<std::exception_ptr>& complete(const std::function<void(AccountManager::ErrorCompletion)>& call) {
    // The outcome is shared between the completion and outcomes_. The completion's share lets a
    // late or repeated call still write to a live object, and the share in outcomes_ keeps the
    // returned reference valid until the fixture is destroyed.
    auto outcome = std::make_shared<Outcome<std::exception_ptr>>();
    outcomes_.push_back(outcome);
    call([outcome](std::exception_ptr error) { outcome->set(error); });
    // Runs the main loop while waiting instead of blocking the thread, so work posted to that loop
    // can still proceed before the completion arrives.
    loop_.runUntil([&] { return outcome->done(); });
    return *outcome;
  }

  // Declared first, so it is constructed before the doubles and outcomes and destroyed after them.
  platform::test::TestLoop loop_;
  std::shared_ptr<sdktest::ScriptedAccountKit> kit_ = std::make_shared<sdktest::ScriptedAccountKit>(
      accountInfo("anon-1", AuthenticationLevel::anonymous));
  std::shared_ptr<sdktest::ScriptedLedgerKit> ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
  std::shared_ptr<sdktest::RecordingEvents> events_ = std::make_shared<sdktest::RecordingEvents>();
  std::shared_ptr<sdktest::RecordingLog> log_ = std::make_shared<sdktest::RecordingLog>();
  std::vector<std::shared_ptr<Outcome<std::exception_ptr>>> outcomes_;
};

TEST_F(AccountManagerTests, EachOperationReportsItsOutcomeRefreshesAndCompletesOffTheMainLoop) {
  struct Case {
    std::string name;
    // Serves twice: as the key under which the failure is scripted, and as the one kit call the
    // run may record.
    std::string kitOperation;
    std::function<void(AccountManager&, AccountManager::ErrorCompletion)> call;
    Events onSuccess;
    Events onFailure;
    // Applies to the succeeding run only; a failing run must leave the ledger alone whatever this
    // says.
    bool refreshes;
  };
  // An empty event list is itself an expectation: the four request and token operations must
  // report nothing. Sign-out and deletion expect the same event with an empty value in both
  // columns, so their events do not tell success from failure; only the completion's error does.
  const std::vector<Case> cases = {
      {"sign-up",
       "signUp",
       [](AccountManager& m, auto c) { m.signUpWithEmail("a@b.c", "pw-secret", c); },
       {{"user_register", outcome("mail", true)}},
       {{"user_register", outcome("mail", false)}},
       true},
      {"e-mail sign-in",
       "signIn",
       [](AccountManager& m, auto c) { m.signInEmail("a@b.c", "pw-secret", c); },
       {{"user_login", outcome("mail", true)}},
       {{"user_login", outcome("mail", false)}},
       true},
      {"connection code",
       "submitConnectionCode",
       [](AccountManager& m, auto c) { m.submitConnectionCodeWithCode("code-123", c); },
       {{"user_login", outcome("orvik-connection-code", true)}},
       {{"user_login", outcome("orvik-connection-code", false)}},
       true},
      {"one-time code",
       "submitOneTimeCode",
       [](AccountManager& m, auto c) { m.submitOneTimeCodeWithCode("code-456", "a@b.c", c); },
       {{"user_login", outcome("orvik-one-time-code", true)}},
       {{"user_login", outcome("orvik-one-time-code", false)}},
       true},
      {"sign-out",
       "signOut",
       [](AccountManager& m, auto c) { m.signOutWithCompletionHandler(c); },
       {{"user_logout", ""}},
       {{"user_logout", ""}},
       true},
      {"deletion",
       "deleteAccount",
       [](AccountManager& m, auto c) { m.deleteAccountWithCompletionHandler(c); },
       {{"user_delete", ""}},
       {{"user_delete", ""}},
       true},
      {"magic link",
       "requestMagicLink",
       [](AccountManager& m, auto c) { m.requestMagicLinkWithUrl("https://x/y", "a@b.c", c); },
       {},
       {},
       false},
      {"one-time code request",
       "requestOneTimeCode",
       [](AccountManager& m, auto c) { m.requestOneTimeCodeWithEmail("a@b.c", c); },
       {},
       {},
       false},
      {"confirmation mail",
       "requestMailConfirmation",
       [](AccountManager& m, auto c) { m.resendConfirmationEmailTo("a@b.c", c); },
       {},
       {},
       false},
      {"push token",
       "forwardPushToken",
       [](AccountManager& m, auto c) { m.forwardFirebaseCloudMessagingToken("push-1", c); },
       {},
       {},
       false},
  };
  for (const auto& c : cases) {
    // Ten rows, each run once succeeding and once failing, give twenty independent runs.
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(c.name + (fails ? " failing" : " succeeding"));
      // The doubles accumulate what they record, and the checks below compare complete lists, so
      // reusing them would let one run's calls and events spoil the next.
      kit_ = std::make_shared<sdktest::ScriptedAccountKit>(accountInfo("anon-1", AuthenticationLevel::anonymous));
      ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
      events_ = std::make_shared<sdktest::RecordingEvents>();
      // A refresh failure never turns a succeeded operation into a failed one.
      ledger_->failRefreshes(std::make_exception_ptr(std::runtime_error("ledger down")));
      if (fails) kit_->fail(c.kitOperation, serviceError(account::AccountKitServiceError::Case::invalidCredentials));
      auto manager = makeManager();
      auto& done = complete([&](auto completion) { c.call(*manager, completion); });

      EXPECT_EQ(done.calls, 1);
      EXPECT_FALSE(done.onMainLoop);
      // Comparing the entire list also proves that the operation made no second recorded kit call.
      EXPECT_EQ(kit_->calls(), std::vector<std::string>{c.kitOperation});
      EXPECT_EQ(events_->events(), fails ? c.onFailure : c.onSuccess);
      // There is no further wait after the completion, so a refresh must already have been
      // requested by the time the completion is seen.
      EXPECT_EQ(ledger_->refreshes().size(), (!fails && c.refreshes) ? 1u : 0u);
      if (!fails && c.refreshes) {
        EXPECT_EQ(ledger_->refreshes()[0], ledger::RefreshInventoryOrigin::account);
      }
      // A null error maps to no code. Since the ledger is scripted to fail, a succeeding run that
      // ends without a code shows that the refresh error was not passed on.
      EXPECT_EQ(accountErrorCode(*done.value),
                fails ? std::optional(AccountErrorCode::invalidCredentials) : std::nullopt);
    }
  }
}

TEST_F(AccountManagerTests, NoEventOrLogCarriesASecret) {
  auto manager = makeManager();
  // This error holds the submitted code as part of its own content, so the failing path is where
  // the code could slip into a log line or event through the error's description.
  kit_->fail("submitConnectionCode",
             std::make_exception_ptr(account::AccountKitError::submitConnectionCodeFailed(
                 "code-123", serviceError(account::AccountKitServiceError::Case::invalidCode))));
  // The results of these calls are ignored on purpose of the check: only the texts they leave in
  // the events and the log matter, whether they succeed or fail.
  complete([&](auto c) { manager->signUpWithEmail("player@example.com", "pw-secret", c); });
  complete([&](auto c) { manager->submitConnectionCodeWithCode("code-123", c); });
  complete([&](auto c) { manager->signInConnectionToken("cross-token", c); });
  // Only signals that the sign-in has completed; the stored 0 has no meaning.
  auto sign = std::make_shared<Outcome<int>>();
  manager->signInFrom(1, "identity-token", [sign](auto, auto) { sign->set(0); });
  auto token = std::make_shared<Outcome<std::optional<std::string>>>();
  manager->accessTokenWithCompletionHandler([token](auto t, auto) { token->set(t); });
  loop_.runUntil([&] { return sign->done() && token->done(); });

  // Confirms that the token really was handed out. Without this, finding no trace of it in the
  // texts below would prove nothing.
  EXPECT_EQ(token->value->value_or(""), "secret-access-token");
  std::vector<std::string> texts;
  // Type and value are joined so that one search covers both parts of an event.
  for (const auto& [type, value] : events_->events()) texts.push_back(type + value);
  for (const auto& line : log_->messages()) texts.push_back(line);
  for (const std::string secret :
       {"player@example.com", "pw-secret", "code-123", "cross-token", "identity-token", "secret-access-token"}) {
    for (const auto& text : texts) EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
}

TEST_F(AccountManagerTests, ConnectionTokenRefreshesOnlyWhenTheAccountChanged) {
  // The account ids on either side of the sign-in, with no value meaning no id. u1 to u2 and none
  // to u2 count as a change and need one refresh; u1 to u1 and none to none do not.
  struct Case {
    std::optional<std::string> before;
    std::optional<std::string> after;
    bool refreshes;
  };
  for (const auto& c : std::vector<Case>{
           {"u1", "u1", false}, {"u1", "u2", true}, {std::nullopt, "u2", true}, {std::nullopt, std::nullopt, false}}) {
    SCOPED_TRACE(c.before.value_or("none") + " -> " + c.after.value_or("none"));
    kit_ = std::make_shared<sdktest::ScriptedAccountKit>(accountInfo(c.before, AuthenticationLevel::authentified));
    // Scripts the account info that holds once the sign-in has succeeded, so the id can differ
    // before and after the call.
    kit_->afterSuccess("signInWitCrossAuth", accountInfo(c.after, AuthenticationLevel::authentified));
    ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
    events_ = std::make_shared<sdktest::RecordingEvents>();
    auto manager = makeManager();
    complete([&](auto done) { manager->signInConnectionToken("t", done); });
    // The login event is expected in all four cases, even where the account stayed the same; only
    // the refresh depends on the change.
    EXPECT_EQ(events_->events(), (Events{{"user_login", outcome("cross_auth", true)}}));
    EXPECT_EQ(ledger_->refreshes().size(), c.refreshes ? 1u : 0u);
  }
}

/// A resolver that answers as told, or drops its completion unanswered.
class ScriptedResolver final : public OrvikAuthenticationProviderSignInConflictResolver {
 public:
  // Without a value the resolver never calls its completion; with one it gives that answer each
  // time it is asked.
  explicit ScriptedResolver(std::optional<bool> answer) : answer_(answer) {}
  void resolveConflictWithCompletionHandler(std::function<void(bool)> completionHandler) override {
    ++asked;
    // Tests whether an answer exists, not what it is, so a stored false is still delivered as a
    // refusal. The completion runs inline, on the thread that asked and before this method
    // returns.
    if (answer_) completionHandler(*answer_);
  }
  std::atomic<int> asked{0};

 private:
  std::optional<bool> answer_;
};

TEST_F(AccountManagerTests, ProviderConflictsThroughTheAppsResolver) {
  // What one answer from the resolver must lead to. No code means the sign-in completes without an
  // error, and logs lists every message in order.
  struct Case {
    std::string name;
    bool answer;
    bool confirmationFails;
    Events events;
    int cancellations;
    std::optional<AccountErrorCode> code;
    std::vector<std::string> logs;
  };
  const auto confirmFailure = serviceError(account::AccountKitServiceError::Case::userNotFound);
  // With a resolver installed the conflict is settled inside the sign-in call, so its outcome is
  // the sign-in's outcome. That is why a refusal is reported here as a failed login with
  // conflictResolutionCancelled, and a failed confirmation yields two failed events instead of
  // one.
  const std::vector<Case> cases = {
      {"accepted",
       true,
       false,
       {{"user_login", outcome("google", true)}},
       0,
       std::nullopt,
       {"[3rdPartySignIn] conflict detected", "[3rdPartySignIn] conflict resolved by resolver with answer true",
        "[3rdPartySignIn] conflict INTERNAL resolution completion"}},
      {"accepted, confirmation fails: the resolution's failed event and the sign-in's",
       true,
       true,
       {{"user_login", outcome("google", false)}, {"user_login", outcome("google", false)}},
       0,
       AccountErrorCode::userNotFound,
       {"[3rdPartySignIn] conflict detected", "[3rdPartySignIn] conflict resolved by resolver with answer true",
        "[3rdPartySignIn] conflict INTERNAL resolution failed (error: userNotFound)",
        "[3rdPartySignIn] failed (error: userNotFound)"}},
      {"refused",
       false,
       false,
       {{"user_login", outcome("google", false)}},
       1,
       AccountErrorCode::conflictResolutionCancelled,
       {"[3rdPartySignIn] conflict detected", "[3rdPartySignIn] conflict resolved by resolver with answer false",
        "[3rdPartySignIn] failed (error: Sign-in conflict was rejected by the application)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_ = std::make_shared<sdktest::ScriptedAccountKit>(accountInfo("anon-1", AuthenticationLevel::anonymous));
    // Scripts a conflict in every case; the argument only decides how the confirmation ends, null
    // meaning that it succeeds.
    kit_->answerConflict(c.confirmationFails ? confirmFailure : nullptr);
    ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
    events_ = std::make_shared<sdktest::RecordingEvents>();
    log_ = std::make_shared<sdktest::RecordingLog>();
    auto manager = makeManager();
    auto resolver = std::make_shared<ScriptedResolver>(c.answer);
    // Must be set before the sign-in starts, since its presence decides whether the conflict is
    // answered here or handed back to the caller. The local pointer keeps the resolver alive for
    // the whole case.
    manager->setAuthenticationProviderSignInConflictResolver(resolver);

    auto result = std::make_shared<Outcome<std::pair<AccountManager::ConflictHandlerPtr, std::exception_ptr>>>();
    // Raw value 2 selects google, the provider named in the expected events.
    manager->signInFrom(2, "tok", [result](auto handler, auto error) { result->set({handler, error}); });
    loop_.runUntil([&] { return result->done(); });

    EXPECT_FALSE(result->onMainLoop);
    // No handler comes back on any of the three paths, because the resolver has already answered
    // and the caller has nothing left to decide.
    EXPECT_EQ(result->value->first, nullptr);
    EXPECT_EQ(accountErrorCode(result->value->second), c.code);
    if (c.code == AccountErrorCode::conflictResolutionCancelled) {
      EXPECT_EQ(errorLocalizedDescription(result->value->second), AccountManager::kConflictRejectedDescription);
    }
    EXPECT_EQ(events_->events(), c.events);
    EXPECT_EQ(kit_->cancellations(), c.cancellations);
    // A refusal must never reach the kit's confirmation; a failing confirmation still counts as
    // one attempt.
    EXPECT_EQ(kit_->confirmations(), c.answer ? 1 : 0);
    // The ledger is refreshed only if the account may really have changed: accepted and confirmed.
    // Of the three rows, only the first qualifies.
    EXPECT_EQ(ledger_->refreshes().size(), (c.answer && !c.confirmationFails) ? 1u : 0u);
    EXPECT_EQ(log_->messages(), c.logs);
    for (const auto& line : log_->lines()) {
      EXPECT_EQ(line.level, logger::LogLevel::info);
      EXPECT_EQ(line.file, "OrvikPublishingSDK/AccountManager");
    }
    // The state returns to resolved after a refusal or a failed confirmation too, so it tells that
    // the resolution has ended, not that it succeeded.
    EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::resolved);
  }
}

TEST_F(AccountManagerTests, ProviderConflictsThroughTheReturnedHandler) {
  enum class Answer { accept, refuse, acceptThenRefuse, drop };
  struct Case {
    std::string name;
    Answer answer;
    bool confirmationFails;
    Events events;
    int confirmations;
    int cancellations;
    // The error given to the first answer's completion. A refusal through the handler completes
    // without one, unlike a refusal through a resolver, because here the answer itself was carried
    // out.
    std::optional<AccountErrorCode> answerCode;
  };
  // The sign-in has already completed with a handler, so only the resolution reports events: a
  // failed confirmation gives one failed login, and a refusal or a drop gives none.
  const std::vector<Case> cases = {
      {"accepted", Answer::accept, false, {{"user_login", outcome("apple", true)}}, 1, 0, std::nullopt},
      {"accepted, confirmation fails",
       Answer::accept,
       true,
       {{"user_login", outcome("apple", false)}},
       1,
       0,
       AccountErrorCode::userNotFound},
      {"refused", Answer::refuse, false, {}, 0, 1, std::nullopt},
      {"answered twice: both answers are forwarded",
       Answer::acceptThenRefuse,
       false,
       {{"user_login", outcome("apple", true)}},
       1,
       1,
       std::nullopt},
      {"dropped unanswered: refused once", Answer::drop, false, {}, 0, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_ = std::make_shared<sdktest::ScriptedAccountKit>(accountInfo("anon-1", AuthenticationLevel::anonymous));
    kit_->answerConflict(c.confirmationFails ? serviceError(account::AccountKitServiceError::Case::userNotFound)
                                             : nullptr);
    ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
    events_ = std::make_shared<sdktest::RecordingEvents>();
    auto manager = makeManager();

    // With no resolver installed, the conflict ends the sign-in with a handler that the caller
    // must answer.
    auto handler = loop_.await(manager->signIn(OrvikAuthenticationProvider::apple, "tok"));
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(events_->events().empty()) << "nothing is reported before the app answers";
    EXPECT_TRUE(ledger_->refreshes().empty());
    EXPECT_FALSE(handler->conflictAnswered());

    if (c.answer == Answer::drop) {
      // Releasing the handler unanswered has to cancel the conflict. There is no completion to
      // wait for, so the loop runs until the kit's own count reaches 1.
      handler.reset();
      loop_.runUntil([&] { return kit_->cancellations() == 1; });
    } else {
      auto first = std::make_shared<Outcome<std::exception_ptr>>();
      // True for both accept and acceptThenRefuse; the latter's refusal follows as a second
      // answer.
      handler->answerConflictWith(c.answer != Answer::refuse, [first](auto e) { first->set(e); });
      loop_.runUntil([&] { return first->done(); });
      EXPECT_FALSE(first->onMainLoop);
      EXPECT_EQ(accountErrorCode(*first->value), c.answerCode);
      EXPECT_TRUE(handler->conflictAnswered());
      if (c.answer == Answer::acceptThenRefuse) {
        // The second answer must also complete, and without an error, although the conflict was
        // already confirmed. For this row the kit ends with one confirmation and one cancellation.
        auto second = std::make_shared<Outcome<std::exception_ptr>>();
        handler->answerConflictWith(false, [second](auto e) { second->set(e); });
        loop_.runUntil([&] { return second->done(); });
        EXPECT_EQ(*second->value, nullptr);
      }
      handler.reset();  // an answered handler refuses nothing on release
    }
    // Lets work that is still queued finish before the counts are compared, so that an unwanted
    // extra cancellation caused by the release above has a chance to show up.
    loop_.runUntilIdle();
    EXPECT_EQ(events_->events(), c.events);
    EXPECT_EQ(kit_->confirmations(), c.confirmations);
    EXPECT_EQ(kit_->cancellations(), c.cancellations);
    EXPECT_EQ(ledger_->refreshes().size(), (c.confirmations == 1 && !c.confirmationFails) ? 1u : 0u);
  }
}

TEST_F(AccountManagerTests, ProviderSignInWithoutConflictAndFailures) {
  auto manager = makeManager();
  EXPECT_EQ(loop_.await(manager->signIn(OrvikAuthenticationProvider::facebook, "tok")), nullptr);
  // The kit's recorded name carries the provider after a colon, which lets a failure be scripted
  // for one provider alone, as done for google below.
  EXPECT_EQ(kit_->calls(), std::vector<std::string>{"signInWithAuthenticationProvider:facebook"});
  EXPECT_EQ(events_->events(), (Events{{"user_login", outcome("facebook", true)}}));
  EXPECT_EQ(ledger_->refreshes().size(), 1u);
  EXPECT_EQ(log_->messages(), std::vector<std::string>{"[3rdPartySignIn] completed without conflict"});

  kit_->fail("signInWithAuthenticationProvider:google",
             std::make_exception_ptr(account::AccountKitError::userNotSignedOut()));
  auto failed = std::make_shared<Outcome<std::exception_ptr>>();
  manager->signInFrom(2, "tok", [failed](auto, auto e) { failed->set(e); });
  loop_.runUntil([&] { return failed->done(); });
  EXPECT_EQ(accountErrorCode(*failed->value), AccountErrorCode::userNotSignedOut);
  // The list still holds the earlier facebook event, so only the newest entry is compared.
  EXPECT_EQ(events_->events().back(), std::make_pair(std::string("user_login"), outcome("google", false)));

  // A raw value outside the enumeration fails the call alone; it never stops the program.
  auto invalid = std::make_shared<Outcome<std::exception_ptr>>();
  // 3 is the next value after google's 2. The call must still complete, with an error and no
  // handler.
  manager->signInFrom(3, "tok", [invalid](auto handler, auto e) {
    EXPECT_EQ(handler, nullptr);
    invalid->set(e);
  });
  loop_.runUntil([&] { return invalid->done(); });
  EXPECT_NE(*invalid->value, nullptr);
  // Still the facebook and google calls only: the invalid value was turned down before the kit was
  // asked.
  EXPECT_EQ(kit_->calls().size(), 2u);
}

/// Records every notice with whether it ran on the main loop and the manager's state then.
class RecordingUserObserver final : public OrvikCurrentUserObserver {
 public:
  // The loop check sits inside the notice because the thread can only be known while it runs. Both
  // values are copied into the record, so they stay valid after the notice returns.
  void onCurrentUserDidChange(const OrvikCurrentUser& user, const std::optional<OrvikCurrentUser>& previous) override {
    EXPECT_TRUE(platform::RunLoop::main().isCurrent());
    changes.emplace_back(user, previous);
  }
  void onCurrentUserDidAuthenticate(const OrvikCurrentUser& user, bool withConflict) override {
    EXPECT_TRUE(platform::RunLoop::main().isCurrent());
    authentications.emplace_back(user, withConflict);
  }
  // Each entry pairs the new user with the previous one, which is absent if the manager had none
  // to report.
  std::vector<std::pair<OrvikCurrentUser, std::optional<OrvikCurrentUser>>> changes;
  // Each entry pairs the user with whether the authentication happened during a conflict
  // resolution.
  std::vector<std::pair<OrvikCurrentUser, bool>> authentications;
};

TEST_F(AccountManagerTests, CurrentUserNotices) {
  // start is what the kit holds when the manager is made, update is what is then published. The
  // flags tell which notices must follow.
  struct Case {
    std::string name;
    account::AccountInfo start;
    account::AccountInfo update;
    bool changes;
    bool previousIsNone;
    bool authenticates;
  };
  // A change and an authentication are separate notices. u1 going from anonymous to authentified
  // gives both. u1 staying authentified with only the session flag changed gives a change alone. A
  // start without an id followed by anonymous u2 gives a change with no previous user, and no
  // authentication because u2 is not registered.
  const std::vector<Case> cases = {
      {"empty id", accountInfo("u1", AuthenticationLevel::anonymous),
       accountInfo("", AuthenticationLevel::authentified), false, false, false},
      {"no id", accountInfo("u1", AuthenticationLevel::anonymous),
       accountInfo(std::nullopt, AuthenticationLevel::unknown), false, false, false},
      {"equal", accountInfo("u1", AuthenticationLevel::anonymous), accountInfo("u1", AuthenticationLevel::anonymous),
       false, false, false},
      {"only sessionUnrecoverable", accountInfo("u1", AuthenticationLevel::authentified),
       accountInfo("u1", AuthenticationLevel::authentified, false, true), true, false, false},
      {"anonymous to registered", accountInfo("u1", AuthenticationLevel::anonymous),
       accountInfo("u1", AuthenticationLevel::authentified), true, false, true},
      {"previous without id", accountInfo(std::nullopt, AuthenticationLevel::unknown),
       accountInfo("u2", AuthenticationLevel::anonymous), true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_ = std::make_shared<sdktest::ScriptedAccountKit>(c.start);
    auto manager = makeManager();
    auto observer = std::make_shared<RecordingUserObserver>();
    manager->addCurrentUserObserver(observer);
    // The first update is measured against the kit's starting info, which is why the "equal" row
    // expects no notice at all.
    manager->onAccountInfoUpdate(c.update);
    manager->onAccountInfoUpdate(c.update);  // a repeat is never told twice
    EXPECT_TRUE(observer->changes.empty()) << "told on the main loop, not inline";
    loop_.runUntilIdle();
    // An assertion rather than an expectation, so that a wrong count ends the test before the
    // first entry is read.
    ASSERT_EQ(observer->changes.size(), c.changes ? 1u : 0u);
    if (c.changes) {
      EXPECT_EQ(observer->changes[0].first, OrvikCurrentUser(c.update));
      EXPECT_EQ(observer->changes[0].second.has_value(), !c.previousIsNone);
    }
    ASSERT_EQ(observer->authentications.size(), c.authenticates ? 1u : 0u);
    if (c.authenticates) {
      EXPECT_FALSE(observer->authentications[0].second);
    }
  }
}

TEST_F(AccountManagerTests, AuthenticationDuringAConflictResolutionIsReportedAsSuch) {
  kit_->answerConflict(nullptr);
  auto manager = makeManager();
  auto handler = loop_.await(manager->signIn(OrvikAuthenticationProvider::google, "tok"));
  ASSERT_NE(handler, nullptr);

  // While the confirmation runs, an observer registers and the kit publishes the confirmed
  // account; the confirmation holds until the observer has been told.
  auto observer = std::make_shared<RecordingUserObserver>();
  std::promise<void> told;
  // Shared because the hook below stores it by copy: a std::function needs a copyable callable,
  // and a plain std::future can only be moved.
  auto toldFuture = told.get_future().share();
  // Blocks the confirmation until the test has seen the notice. It has to run away from the main
  // loop, since that loop must stay free to deliver the notice being waited for.
  kit_->duringConfirmation = [&, toldFuture] {
    manager->addCurrentUserObserver(observer);
    // Keeps the id anon-1 and raises the level from anonymous to verified, so the notice is an
    // authentication.
    manager->onAccountInfoUpdate(accountInfo("anon-1", AuthenticationLevel::verified));
    toldFuture.wait();
  };
  auto answered = std::make_shared<Outcome<std::exception_ptr>>();
  handler->answerConflictWith(true, [answered](auto e) { answered->set(e); });
  loop_.runUntil([&] { return observer->authentications.size() == 1; });
  EXPECT_TRUE(observer->authentications[0].second);
  // Reliable only because the confirmation is still held at the gate; once released, the state
  // could change at any moment.
  EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::inProgress);
  // Must come before the wait below: the answer cannot complete until the hook returns.
  told.set_value();
  loop_.runUntil([&] { return answered->done(); });
  EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::resolved);

  // A later plain authentication is not a conflict's.
  manager->onAccountInfoUpdate(accountInfo("u2", AuthenticationLevel::anonymous));
  manager->onAccountInfoUpdate(accountInfo("u2", AuthenticationLevel::authentified));
  loop_.runUntilIdle();
  ASSERT_EQ(observer->authentications.size(), 2u);
  EXPECT_FALSE(observer->authentications[1].second);
}

TEST_F(AccountManagerTests, OverlappingResolutionsShareOneStateThatTheFirstToFinishEnds) {
  kit_->answerConflict(nullptr);
  auto manager = makeManager();
  // Both handlers are obtained before either is answered, so the two resolutions can then be made
  // to overlap.
  auto first = loop_.await(manager->signIn(OrvikAuthenticationProvider::google, "tok-1"));
  auto second = loop_.await(manager->signIn(OrvikAuthenticationProvider::apple, "tok-2"));
  ASSERT_TRUE(first && second);

  // Each confirmation holds until the test lets it end.
  std::mutex mutex;
  // Counts the confirmations that have begun. The hook writes it and the waiting predicate reads
  // it, both under the mutex.
  int started = 0;
  std::promise<void> releaseFirst;
  std::promise<void> releaseSecond;
  auto firstGate = releaseFirst.get_future().share();
  auto secondGate = releaseSecond.get_future().share();
  // Gates go by order of arrival: the confirmation that makes started 1 waits on the first gate,
  // the next on the second. So releaseFirst may free either sign-in, not necessarily the one named
  // first. The lock is dropped before waiting; holding it would keep the other confirmation from
  // being counted and the test from reading the count.
  kit_->duringConfirmation = [&, firstGate, secondGate] {
    int order = 0;
    {
      std::lock_guard lock(mutex);
      order = ++started;
    }
    (order == 1 ? firstGate : secondGate).wait();
  };
  auto firstDone = std::make_shared<Outcome<std::exception_ptr>>();
  auto secondDone = std::make_shared<Outcome<std::exception_ptr>>();
  first->answerConflictWith(true, [firstDone](auto e) { firstDone->set(e); });
  second->answerConflictWith(true, [secondDone](auto e) { secondDone->set(e); });
  // Waits until both confirmations are held at their gates, which guarantees the overlap before
  // any state is checked.
  loop_.runUntil([&] {
    std::lock_guard lock(mutex);
    return started == 2;
  });
  EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::inProgress);

  releaseFirst.set_value();
  // Accepts either completion, since arrival order decided which sign-in the first gate frees.
  loop_.runUntil([&] { return firstDone->done() || secondDone->done(); });
  EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::resolved)
      << "the first to finish writes resolved, though the other still runs";
  // The other confirmation is still held, so exactly one answer may have completed here.
  EXPECT_FALSE(firstDone->done() && secondDone->done());
  releaseSecond.set_value();
  loop_.runUntil([&] { return firstDone->done() && secondDone->done(); });
  EXPECT_EQ(manager->conflictResolutionState(), OrvikConflictResolutionState::resolved);
  // Each resolution reports its own login event, even though they share one state.
  EXPECT_EQ(events_->events().size(), 2u);
}

TEST_F(AccountManagerTests, TokensCurrentUserAndDebugAction) {
  auto manager = makeManager();
  auto token = std::make_shared<Outcome<std::pair<std::optional<std::string>, std::exception_ptr>>>();
  manager->refreshAccessTokenWithCompletionHandler([token](auto t, auto e) { token->set({t, e}); });
  loop_.runUntil([&] { return token->done(); });
  EXPECT_EQ(token->value->first, "secret-access-token");
  // The refresh form asks the kit for a new token directly and does not read the stored one first.
  EXPECT_EQ(kit_->calls(), std::vector<std::string>{"refreshAccessToken"});

  // The stored-token path fails under its own operation name, so the refresh scripted to succeed
  // above is unaffected.
  kit_->fail("getAccessToken", std::make_exception_ptr(account::AccountKitError::userNotSignedIn()));
  auto missing = std::make_shared<Outcome<std::pair<std::optional<std::string>, std::exception_ptr>>>();
  manager->getAccessTokenWithCompletion([missing](auto t, auto e) { missing->set({t, e}); });
  loop_.runUntil([&] { return missing->done(); });
  EXPECT_FALSE(missing->value->first);
  EXPECT_EQ(accountErrorCode(missing->value->second), AccountErrorCode::userNotSignedIn);

  // Offline: the refresh fails and the stored user is the answer.
  kit_->fail("refreshAccountInfo", serviceError(account::AccountKitServiceError::Case::connectivity));
  // Sets the user the kit has stored. The completion takes no error, so this user is all the
  // caller gets when the refresh fails.
  kit_->setInfo(accountInfo("u5", AuthenticationLevel::verified));
  auto user = std::make_shared<Outcome<OrvikCurrentUser>>();
  manager->refreshCurrentUserWithCompletionHandler([user](auto u) { user->set(u); });
  loop_.runUntil([&] { return user->done(); });
  EXPECT_EQ(user->value->identifier(), "u5");
  EXPECT_TRUE(user->value->isValidated());

  auto debug = std::make_shared<Outcome<bool>>();
  // Folds both results into one flag: true only if there is neither an object nor an error.
  manager->runDebugAction("anything", [debug](auto object, auto error) { debug->set(!object && !error); });
  loop_.runUntil([&] { return debug->done(); });
  EXPECT_TRUE(*debug->value);
}

// A plain TEST, because these value types and conversions need neither the loop nor the scripted
// doubles.
TEST(AccountTypesTests, ConversionsAndRawValues) {
  struct Level {
    AuthenticationLevel kit;
    OrvikAuthenticationLevel level;
    bool registered;
    bool validated;
  };
  // The kit's unknown level is treated as anonymous. Registered includes validated users, so
  // verified sets both flags while authentified sets only the first.
  for (const auto& c :
       std::vector<Level>{{AuthenticationLevel::unknown, OrvikAuthenticationLevel::anonymous, false, false},
                          {AuthenticationLevel::anonymous, OrvikAuthenticationLevel::anonymous, false, false},
                          {AuthenticationLevel::authentified, OrvikAuthenticationLevel::registered, true, false},
                          {AuthenticationLevel::verified, OrvikAuthenticationLevel::validated, true, true}}) {
    const OrvikCurrentUser user(accountInfo("u1", c.kit));
    EXPECT_EQ(user.authenticationLevel(), c.level);
    EXPECT_EQ(user.isRegistered(), c.registered);
    EXPECT_EQ(user.isValidated(), c.validated);
  }
  EXPECT_TRUE(OrvikCurrentUser(accountInfo("u1", AuthenticationLevel::anonymous, true)).isDeleted());

  EXPECT_EQ(OrvikCurrentUser(accountInfo("u1", AuthenticationLevel::verified)),
            OrvikCurrentUser(accountInfo("u1", AuthenticationLevel::verified)));
  // Two users that differ only in the last flag are unequal; this is what makes a change of that
  // flag alone worth a notice.
  EXPECT_NE(OrvikCurrentUser(accountInfo("u1", AuthenticationLevel::verified)),
            OrvikCurrentUser(accountInfo("u1", AuthenticationLevel::verified, false, true)));
  // Users without an id are compared by value as well, so two of them are equal.
  EXPECT_EQ(OrvikCurrentUser(accountInfo(std::nullopt, AuthenticationLevel::unknown)),
            OrvikCurrentUser(accountInfo(std::nullopt, AuthenticationLevel::unknown)));

  EXPECT_EQ(toAccountKitProvider(OrvikAuthenticationProvider::apple), account::AuthenticationProvider::apple);
  EXPECT_EQ(toAccountKitProvider(OrvikAuthenticationProvider::google), account::AuthenticationProvider::google);
  EXPECT_EQ(orvikAuthenticationProviderFromRawValue(1), OrvikAuthenticationProvider::apple);
  // The values just outside the valid range on either side; each conversion returns nothing
  // instead of producing an invalid enumerator.
  for (const int raw : {-1, 3}) {
    EXPECT_FALSE(orvikAuthenticationProviderFromRawValue(raw));
    EXPECT_FALSE(orvikAuthenticationLevelFromRawValue(raw));
  }
  // Probes the edges: 1018 is a valid code and 1019 is not, and 1999 stands alone with its
  // neighbours 1998 and 2000 rejected.
  for (const int raw : {1000, 1019, 1998, 2000}) EXPECT_FALSE(accountErrorCodeFromRawValue(raw)) << raw;
  EXPECT_EQ(accountErrorCodeFromRawValue(1999), AccountErrorCode::unknown);
  EXPECT_EQ(accountErrorCodeFromRawValue(1018), AccountErrorCode::partnerTokenValidationFailure);
  // The code comes from the service error nested inside the operation's error, so callers see the
  // cause and not merely which operation failed.
  EXPECT_EQ(accountErrorCode(std::make_exception_ptr(account::AccountKitError::submitOneTimeCodeFailed(
                "c", serviceError(account::AccountKitServiceError::Case::invalidCode)))),
            AccountErrorCode::invalidCode);
}

}  // namespace
}  // namespace orvik

// The client against the local account service, in process: every flow the account kit runs,
// and that no secret reaches a log line.
#include "AccountClientFixture.h"

#include <AccountKit/REST/APIs/AnonymousAPI.h>
#include <AccountKit/REST/APIs/ConnectionCodeAPI.h>
#include <AccountKit/REST/APIs/DeletionAPI.h>
#include <AccountKit/REST/APIs/MagicLinkAPI.h>
#include <AccountKit/REST/APIs/MailAPI.h>
#include <AccountKit/REST/APIs/MigrationAPI.h>
#include <AccountKit/REST/APIs/OneTimeCodeAPI.h>
#include <AccountKit/REST/APIs/ProviderAPI.h>
#include <AccountKit/REST/APIs/PushTokenAPI.h>
#include <AccountKit/REST/APIs/StateAPI.h>
#include <AccountKit/REST/APIs/TokenAPI.h>

#include <Platform/Core/Log.h>
#include <Platform/TestSupport/TempDir.h>
#include <Services/Mailbox.h>
#include <Services/ServicesServer.h>

#include <nlohmann/json.hpp>

namespace orvik::account::test {
namespace {

// Starts a fresh service for each test, with its own directory, and collects the process-wide log
// while the test runs. Members are destroyed in reverse order, so dir_ and loop_ outlive server_.
class AccountServiceEndToEndTests : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "content");
    // The sink goes in before the server is built, so lines logged during its start are collected
    // too. It captures this, which is why TearDown must take it out again.
    platform::setLogSink([this](const platform::LogRecord& record) {
      std::lock_guard lock(logMutex_);
      logLines_.push_back(record.subsystem + " " + record.category + " " + record.message);
    });
    // Port 0 lets the system choose a free port, so test runs side by side don't collide. The real
    // address is therefore read from baseUrl() after start().
    server_ = std::make_unique<dotwell::services::ServicesServer>(
        dotwell::services::ServicesOptions{.port = 0, .contentDir = dir_ / "content", .stateDir = dir_ / "state"});
    server_->start();
    // The configuration shares bearer_, so a later setToken changes what the following requests
    // send without building a new configuration.
    config_ = makeConfiguration(server_->baseUrl() + "/account", bearer_);
  }

  void TearDown() override {
    // The server stops first, while the sink can still take its last lines. Clearing the sink
    // afterwards keeps later log records from being written into a destroyed fixture.
    server_->stop();
    platform::setLogSink({});
  }

  AnonymousRegisterBody anonymousBody() const { return {"dotwell", "en-US", "ios", "install-1"}; }
  // With an access token the sign-up upgrades the account that token belongs to; with nullopt it
  // creates a new one. The fields are filled by position and several are strings, so two swapped
  // values would still compile.
  MailRegisterBody registerBody(std::string email, std::string password, std::optional<std::string> access) const {
    return {std::move(access), "dotwell",           "en-US",     "ios", std::move(email),
            "install-1",       std::move(password), std::nullopt};
  }
  MailLoginBody loginBody(std::string email, std::string password) const {
    return {"dotwell", "en-US", "ios", std::move(email), "install-1", std::move(password)};
  }
  ProviderTokenProviderBody providerBody(std::string token, std::optional<std::string> access) const {
    return {std::move(access), "dotwell", "en-US", "ios", "install-1", std::move(token)};
  }

  // The token stays in bearer_ after the call. Requests that follow use it until the next
  // setToken, and several tests below build on that.
  StateResponse stateWith(const std::string& accessToken) {
    bearer_->setToken(accessToken);
    return loop_.await(StateAPI::getState(config_));
  }

  /// The error body's "kind".
  static std::string kindOf(const ErrorResponse& error) {
    // An error without a body, with a body that isn't JSON or with JSON that isn't an object gives
    // an empty kind. The false argument makes parse return a discarded value instead of throwing,
    // and is_object() then rejects it.
    if (!error.data()) return {};
    auto body = nlohmann::json::parse(*error.data(), nullptr, false);
    return body.is_object() ? body.value("kind", "") : "";
  }

  void expectNoSecretLogged(const std::vector<std::string>& secrets) {
    std::lock_guard lock(logMutex_);
    // Without this check the loops below would pass on an empty log and prove nothing.
    EXPECT_FALSE(logLines_.empty()) << "the services log every request";
    for (const auto& line : logLines_) {
      for (const auto& secret : secrets) {
        // An empty secret must be skipped: find("") returns 0 on any line, so it would be reported
        // as a leak everywhere.
        if (!secret.empty()) {
          EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
      }
    }
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  std::unique_ptr<dotwell::services::ServicesServer> server_;
  // Held both here and by config_; tests switch accounts by changing its token.
  std::shared_ptr<BearerInterceptor> bearer_ = std::make_shared<BearerInterceptor>();
  std::shared_ptr<AccountKitAPIConfiguration> config_;
  // Guards logLines_, which the sink fills while requests are being served.
  std::mutex logMutex_;
  std::vector<std::string> logLines_;
};

TEST_F(AccountServiceEndToEndTests, AnonymousAccountSignsUpSignsInAndRefreshes) {
  auto anonymous = loop_.await(AnonymousAPI::anonymousRegister(anonymousBody(), config_));
  // The fields are optional and are dereferenced below, so the test has to stop here if one is
  // absent.
  ASSERT_TRUE(anonymous.accessToken && anonymous.refreshToken && anonymous.userId && anonymous.expiry);
  auto state = stateWith(*anonymous.accessToken);
  EXPECT_EQ(state.userId, *anonymous.userId);
  EXPECT_EQ(state.status, "active");
  EXPECT_FALSE(state.email);

  // Signing up from the anonymous account keeps its user.
  const std::string password = "correct horse battery";
  auto signedUp = loop_.await(
      MailAPI::registerMail(registerBody("ada@example.com", password, anonymous.accessToken), config_));
  EXPECT_EQ(signedUp.userId, anonymous.userId);
  state = stateWith(*signedUp.accessToken);
  ASSERT_TRUE(state.email);
  EXPECT_EQ(state.email->email, "ada@example.com");
  // Registration alone leaves the address unverified; the mailed confirmation code is what changes
  // that, as a later test shows.
  EXPECT_EQ(state.email->isVerified, false);

  auto signedIn = loop_.await(MailAPI::mailLogin(loginBody("ada@example.com", password), config_));
  EXPECT_EQ(signedIn.userId, anonymous.userId);
  // Signing in issues a new access token for the same user instead of handing back the one from
  // the sign-up.
  EXPECT_NE(signedIn.accessToken, signedUp.accessToken);

  auto refreshed = loop_.await(TokenAPI::refreshToken(TokenRefreshBody{*signedIn.refreshToken}, config_));
  EXPECT_EQ(refreshed.userId, anonymous.userId);
  EXPECT_EQ(stateWith(*refreshed.accessToken).userId, *anonymous.userId);
  // The refresh token works once; the old access token stops with it.
  auto reused = expectError(loop_, TokenAPI::refreshToken(TokenRefreshBody{*signedIn.refreshToken}, config_));
  // A refresh token that has been used up answers 404, while one whose account has signed out
  // answers 423 in the push token test.
  EXPECT_EQ(reused.code(), 404);
  // stateWith has just left the refreshed token in bearer_, so the earlier one must be put back
  // for the 401 to say anything about it.
  bearer_->setToken(*signedIn.accessToken);
  EXPECT_EQ(expectError(loop_, StateAPI::getState(config_)).code(), 401);

  expectNoSecretLogged({password, *anonymous.accessToken, *anonymous.refreshToken, *signedUp.accessToken,
                        *signedIn.accessToken, *signedIn.refreshToken, *refreshed.accessToken,
                        *refreshed.refreshToken});
}

TEST_F(AccountServiceEndToEndTests, MailRefusalsCarryTheirStatusAndKind) {
  // Bob has to exist before the table runs: the duplicate and the wrong password cases both depend
  // on his account.
  loop_.await(MailAPI::registerMail(registerBody("bob@example.com", "long enough", std::nullopt), config_));
  struct Case {
    const char* name;
    // A function rather than a finished task, so a request is made when its case is reached and
    // the cases run one after another in table order.
    std::function<platform::Task<ResponseConnectionResponse>()> call;
    int status;
    const char* kind;
  };
  // The password rule shows in two rows: "short" with 5 characters is refused with 406, while
  // "long enough" with 11 gets past it and lets the other checks answer. A wrong password and an
  // unknown address give the same 401 and kind.
  const std::vector<Case> cases = {
      {"duplicate",
       [&] { return MailAPI::registerMail(registerBody("bob@example.com", "long enough", std::nullopt), config_); },
       409, "account_already_exists"},
      {"bad email",
       [&] { return MailAPI::registerMail(registerBody("not-an-email", "long enough", std::nullopt), config_); }, 400,
       "bad_email_format"},
      {"short password",
       [&] { return MailAPI::registerMail(registerBody("eve@example.com", "short", std::nullopt), config_); }, 406,
       "password_too_short"},
      {"wrong password", [&] { return MailAPI::mailLogin(loginBody("bob@example.com", "not it at all"), config_); },
       401, "invalid_credentials"},
      {"unknown mail", [&] { return MailAPI::mailLogin(loginBody("nobody@example.com", "whatever1"), config_); }, 401,
       "invalid_credentials"},
      {"bad one-time code",
       [&] {
         return OneTimeCodeAPI::submitOneTimeCode(
             OneTimeCodeSubmitOneTimeCodeBody{"dotwell", "000000", std::nullopt, "ios", "bob@example.com", "install-1"},
             config_);
       },
       404, "invalid_code"},
      {"bad connection code",
       [&] {
         return ConnectionCodeAPI::submitConnectionCode(
             ConnectionCodeSubmitConnectionCodeBody{"dotwell", "nope", "en", "ios", "install-1"}, config_);
       },
       404, "invalid_code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = expectError(loop_, c.call());
    EXPECT_EQ(error.code(), c.status);
    EXPECT_EQ(kindOf(error), c.kind);
  }
  // A reset request tells an unknown address apart with 404, where sign-in answers 401.
  auto reset = expectError(
      loop_, MailAPI::requestMailResetPassword(ResetPasswordRequestBody{"dotwell", "nobody@example.com", std::nullopt},
                                               config_));
  EXPECT_EQ(reset.code(), 404);
  // No expectation is needed on these two calls: await throws the error of a failed task, and that
  // fails the test.
  loop_.await(
      MailAPI::requestMailResetPassword(ResetPasswordRequestBody{"dotwell", "bob@example.com", std::nullopt}, config_));
  loop_.await(OneTimeCodeAPI::postMailOnetimecodeRequest(
      OneTimeCodeRequestOneTimeCodeBody{"dotwell", "bob@example.com"}, config_));
}

TEST_F(AccountServiceEndToEndTests, PasswordChangeNeedsTheOldPassword) {
  auto account = loop_.await(
      MailAPI::registerMail(registerBody("cy@example.com", "first password", std::nullopt), config_));
  bearer_->setToken(*account.accessToken);
  // The refused change must also leave the password as it was. The next call proves it, because it
  // succeeds with "first password" as the old one.
  auto wrong = expectError(
      loop_,
      MailAPI::updateMailPassword(
          MailUpdatePasswordBody{"dotwell", "en", "ios", "install-1", "not the old one", "second password"}, config_));
  EXPECT_EQ(wrong.code(), 401);
  loop_.await(MailAPI::updateMailPassword(
      MailUpdatePasswordBody{"dotwell", "en", "ios", "install-1", "first password", "second password"}, config_));
  // Signing in with the new password shows that the change was stored and that the account kept
  // its user.
  EXPECT_EQ(loop_.await(MailAPI::mailLogin(loginBody("cy@example.com", "second password"), config_)).userId,
            account.userId);
}

TEST_F(AccountServiceEndToEndTests, PushTokenSignOutAndDeletion) {
  auto account = loop_.await(AnonymousAPI::anonymousRegister(anonymousBody(), config_));
  // The push token, deletion, state and logout calls below name no account in their arguments or
  // take it from this token, so it must be set first.
  bearer_->setToken(*account.accessToken);
  loop_.await(PushTokenAPI::postPushtoken(PushTokenPushTokenBody{"fcm-token-1"}, config_));
  auto tokens = loop_.await(PushTokenAPI::getPushtokenAppkeyUserid(*account.userId, "dotwell", config_));
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].pushToken, "fcm-token-1");
  // The user in the path has to match the bearer token's account; another id gives 403 rather than
  // an empty list.
  EXPECT_EQ(expectError(loop_, PushTokenAPI::getPushtokenAppkeyUserid("someone-else", "dotwell", config_)).code(), 403);

  loop_.await(DeletionAPI::deleteAccount(config_));
  // Deletion only marks the account at this point: the same access token still works and reads the
  // new status.
  EXPECT_EQ(stateWith(*account.accessToken).status, "pending_deletion");

  loop_.await(StateAPI::logout(config_));
  auto signedOut = expectError(loop_, StateAPI::getState(config_));
  // Signing out ends the session for both tokens, and the service reports that as 423, not as the
  // 401 it gives for a request without a token below.
  EXPECT_EQ(signedOut.code(), 423);
  EXPECT_EQ(expectError(loop_, TokenAPI::refreshToken(TokenRefreshBody{*account.refreshToken}, config_)).code(), 423);

  // With no token set, the request is refused for missing credentials, which separates this 401
  // from the signed-out 423 above.
  bearer_->setToken(std::nullopt);
  EXPECT_EQ(expectError(loop_, StateAPI::getState(config_)).code(), 401);
  expectNoSecretLogged({*account.accessToken, *account.refreshToken, "fcm-token-1"});
}

TEST_F(AccountServiceEndToEndTests, ProviderSignInConflictsAndConnectionCode) {
  auto viaGoogle = loop_.await(
      ProviderAPI::submitProviderToken("google", providerBody("google-id-token", std::nullopt), config_));
  EXPECT_EQ(viaGoogle.conflict, false);
  ASSERT_TRUE(viaGoogle.userId);
  auto again = loop_.await(
      ProviderAPI::submitProviderToken("google", providerBody("google-id-token", std::nullopt), config_));
  // The same identity token leads to the same user, so the second call is a sign-in and not a
  // second registration.
  EXPECT_EQ(again.userId, viaGoogle.userId);
  // A repeated sign-in must not list the provider twice.
  EXPECT_EQ(stateWith(*again.accessToken).providers->size(), 1u);

  // Another signed-in account meets the same identity: a conflict with a connection code.
  auto other = loop_.await(
      MailAPI::registerMail(registerBody("dee@example.com", "long enough", std::nullopt), config_));
  auto conflict = loop_.await(
      ProviderAPI::submitProviderToken("google", providerBody("google-id-token", other.accessToken), config_));
  EXPECT_EQ(conflict.conflict, true);
  ASSERT_TRUE(conflict.connectionCode);
  // A conflict hands out no credentials; the connection code is the way on from here.
  EXPECT_FALSE(conflict.accessToken);
  auto connected = loop_.await(ConnectionCodeAPI::submitConnectionCode(
      ConnectionCodeSubmitConnectionCodeBody{"dotwell", *conflict.connectionCode, "en", "ios", "install-1"}, config_));
  // The code signs in to the account that already owns the Google identity, not to the one whose
  // token was sent with the conflicting request.
  EXPECT_EQ(connected.userId, viaGoogle.userId);

  auto unsupported = expectError(loop_,
                                 ProviderAPI::submitProviderToken("myspace", providerBody("t", std::nullopt), config_));
  EXPECT_EQ(unsupported.code(), 501);
  expectNoSecretLogged({"google-id-token", *conflict.connectionCode, *viaGoogle.accessToken, *connected.accessToken});
}

TEST_F(AccountServiceEndToEndTests, HostileProviderValuesDoNotReRoute) {
  auto account = loop_.await(AnonymousAPI::anonymousRegister(anonymousBody(), config_));
  // The provider name becomes a segment of the request path, as in /provider/apple/token. Joined
  // without escaping, "../delete" would give /provider/../delete/token, which normalises to
  // /delete/token and so to another route.
  for (const std::string provider : {"..", "../../state", "a/b", "../delete"}) {
    SCOPED_TRACE(provider);
    auto error = expectError(
        loop_, ProviderAPI::submitProviderToken(provider, providerBody("t", account.accessToken), config_));
    // 501 means the name arrived as an unknown provider, 404 that no route matched. Both show that
    // the value didn't reach a different operation.
    EXPECT_TRUE(error.code() == 501 || error.code() == 404) << error.code();
  }
  // The requests carried a valid access token, so this also checks that none of them changed the
  // account, for example into pending deletion.
  EXPECT_EQ(stateWith(*account.accessToken).status, "active");
}

TEST_F(AccountServiceEndToEndTests, MailedCodesAndLinksSignInOnceEach) {
  const std::string password = "correct horse battery";
  auto account = loop_.await(MailAPI::registerMail(registerBody("ada@example.com", password, std::nullopt), config_));
  // The server runs in this process, so the test reads the mails directly. The lookups follow
  // straight after the awaited requests, so a mail must be stored before its request is answered.
  auto& mailbox = server_->mailbox();

  // Confirmation: the mailed code verifies the address, once.
  loop_.await(MailAPI::requestMailConfirmation(
      ConfirmationRequestBody{"dotwell", "ada@example.com", "https://dotwell.example/confirmed"}, config_));
  // The address was registered in lower case; the capitals here check that the mailbox lookup
  // ignores case.
  auto confirmation = mailbox.latest("ADA@example.com", "confirmation");
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(confirmation->link, "https://dotwell.example/confirmed");
  loop_.await(MailAPI::submitMailConfirmation(confirmation->code, std::nullopt, config_));
  // The access token from the registration sees the change at once, with no new sign-in.
  EXPECT_EQ(stateWith(*account.accessToken).email->isVerified, true);
  EXPECT_EQ(expectError(loop_, MailAPI::submitMailConfirmation(confirmation->code, std::nullopt, config_)).code(), 404);

  // One-time code: signs in to the same account.
  loop_.await(OneTimeCodeAPI::postMailOnetimecodeRequest(
      OneTimeCodeRequestOneTimeCodeBody{"dotwell", "ada@example.com"}, config_));
  auto oneTime = mailbox.latest("ada@example.com", "one_time_code");
  ASSERT_TRUE(oneTime);
  EXPECT_EQ(oneTime->code.size(), 6u);
  auto viaCode = loop_.await(OneTimeCodeAPI::submitOneTimeCode(
      OneTimeCodeSubmitOneTimeCodeBody{"dotwell", oneTime->code, "en", "ios", "ada@example.com", "install-1"},
      config_));
  EXPECT_EQ(viaCode.userId, account.userId);

  // Password reset: the mailed code sets a new password.
  loop_.await(
      MailAPI::requestMailResetPassword(ResetPasswordRequestBody{"dotwell", "ada@example.com", std::nullopt}, config_));
  auto reset = mailbox.latest("ada@example.com", "password_reset");
  ASSERT_TRUE(reset);
  const std::string newPassword = "staple battery horse";
  loop_.await(MailAPI::submitMailResetPassword(
      ResetPasswordSubmitBody{"dotwell", reset->code, "en", "ios", "install-1", newPassword}, config_));
  // The reset took no old password, so a sign-in with the new one is what shows the code was
  // accepted for this account.
  EXPECT_EQ(loop_.await(MailAPI::mailLogin(loginBody("ada@example.com", newPassword), config_)).userId, account.userId);

  // Magic link: its code is a connection code.
  loop_.await(MagicLinkAPI::requestMagicLink(
      MagicLinkRequestMagicLinkBody{"dotwell", "https://dotwell.example/magic", "ada@example.com"}, config_));
  auto magic = mailbox.latest("ada@example.com", "magic_link");
  ASSERT_TRUE(magic);
  EXPECT_EQ(magic->link, "https://dotwell.example/magic");
  auto viaLink = loop_.await(MagicLinkAPI::submitConnectionCode(
      ConnectionCodeSubmitConnectionCodeBody{"dotwell", magic->code, "en", "ios", "install-1"}, config_));
  EXPECT_EQ(viaLink.userId, account.userId);

  // One mail each for confirmation, one-time code, password reset and magic link. The count also
  // shows that registering sends none by itself.
  EXPECT_EQ(mailbox.mails().size(), 4u);
  expectNoSecretLogged({password, newPassword, confirmation->code, oneTime->code, reset->code, magic->code});
}

// Unlike a refresh token, the earlier token can be used twice: both calls find the same user, and
// each issues its own access token.
TEST_F(AccountServiceEndToEndTests, MigrationGivesTheSameAccountForTheSameEarlierToken) {
  auto first = loop_.await(MigrationAPI::postMigrate(MigrationMigrationBody{"v1-refresh"}, config_));
  auto second = loop_.await(MigrationAPI::postMigrate(MigrationMigrationBody{"v1-refresh"}, config_));
  EXPECT_EQ(first.userId, second.userId);
  EXPECT_NE(first.accessToken, second.accessToken);
}

}  // namespace
}  // namespace orvik::account::test

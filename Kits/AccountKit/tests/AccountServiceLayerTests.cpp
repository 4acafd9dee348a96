// The account service layer against a scripted loopback server: every status rule and the common
// fallback, the conversion of answers, and the bearer token each request carries.
#include "AccountKitTestSupport.h"

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitServiceImpl.h>

#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orvik::account::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using EC = AccountKitServiceError::Case;

// Sets up a service whose requests go to a scripted loopback server, so a test chooses the answer
// and then inspects the resulting error, value or recorded request. The log goes to logger_ for
// the length of a test.
class AccountServiceLayerTests : public ::testing::Test {
 protected:
  void SetUp() override {
    // The delegate is static and shared by the whole process, so TearDown takes it off again
    // before the next test installs its own recorder.
    AccountKitLogger::setDelegate(logger_);
    service_ = makeService(server_.baseURL());
  }
  void TearDown() override { AccountKitLogger::setDelegate(nullptr); }

  // Takes the base address as an argument so that a test can also build a service that points at a
  // closed port. The configuration and the service get the same authenticator_, and so does a
  // second service made here.
  std::shared_ptr<AccountKitServiceImpl> makeService(std::string base) {
    auto configuration = std::make_shared<AccountKitAPIConfiguration>(
        std::move(base), std::map<std::string, std::string>{}, std::nullopt,
        std::make_shared<URLSessionRequestBuilderFactory>(std::make_shared<platform::net::HTTPClient>()),
        platform::ioPool(), std::make_shared<CodableHelper>(), StatusCodeRange{200, 300}, authenticator_);
    return std::make_shared<AccountKitServiceImpl>(configuration, authenticator_, "app-key", "en-US", "install-1");
  }

  /// Runs `task` and returns the service error it failed with.
  template <typename T>
  std::optional<AccountKitServiceError> failureOf(platform::Task<T> task) {
    // Only service errors are turned into a result. Another exception type passes through and
    // fails the test, and a task that succeeds gives nullopt, so callers can tell success from
    // failure.
    try {
      loop_.await(std::move(task));
    } catch (const AccountKitServiceError& error) {
      return error;
    }
    return std::nullopt;
  }

  // The user matters to getState, which compares it with the user in the answer; "u1" is what the
  // scripted state answers use.
  static Credentials credentials(std::string token, std::string user = "u1") {
    // The division binds first and is done on whole seconds: 99999999999 / 100 gives 999999999
    // seconds after Date{}.
    return Credentials{AccessToken{std::move(token), Date{} + 99999999999s / 100}, RefreshToken{"rt"},
                       UserId{std::move(user)}};
  }

  platform::test::TestLoop loop_;
  platform::test::LoopbackServer server_;
  std::shared_ptr<RecordingLogger> logger_ = std::make_shared<RecordingLogger>();
  // The slot for the bearer token, shared by the configuration and the service; the last test
  // checks that overlapping calls don't mix their tokens in it.
  std::shared_ptr<Authenticator> authenticator_ = std::make_shared<Authenticator>();
  std::shared_ptr<AccountKitServiceImpl> service_;
};

TEST_F(AccountServiceLayerTests, StatusesBecomeTheOperationsErrors) {
  using Call = std::function<platform::Task<void>(AccountKitServiceImpl&)>;
  // Drops the result so that operations with different return types fit one Call type. The task is
  // a by-value parameter and so lives in the coroutine frame, and the lambda captures nothing that
  // could be gone when the coroutine resumes.
  auto discard = [](auto task) -> platform::Task<void> { co_await std::move(task); };
  const Call registerMail = [&](AccountKitServiceImpl& s) { return discard(s.registerMail("e", "p", std::nullopt)); };
  const Call mailLogin = [&](AccountKitServiceImpl& s) { return discard(s.mailLogin("e", "p")); };
  const Call refresh = [&](AccountKitServiceImpl& s) { return discard(s.refreshToken(RefreshToken{"r"})); };
  // The provider shows up in the path, which is why the table scripts /provider/apple/token for
  // these cases.
  const Call provider = [&](AccountKitServiceImpl& s) {
    return discard(s.submitProviderToken(AuthenticationProvider::apple, "id-token", std::nullopt));
  };
  const Call crossAuth = [&](AccountKitServiceImpl& s) { return discard(s.crossAuth("partner")); };
  const Call connectionCode = [&](AccountKitServiceImpl& s) { return discard(s.submitConnectionCode("c")); };
  // This operation, the reset request and logout already return Task<void>, so they need no
  // discard.
  const Call password = [&](AccountKitServiceImpl& s) { return s.updateMailPassword("o", "n", credentials("t")); };
  const Call reset = [&](AccountKitServiceImpl& s) { return s.requestMailResetPassword("e"); };
  const Call oneTime = [&](AccountKitServiceImpl& s) { return discard(s.submitOneTimeCode("c", "e")); };
  const Call state = [&](AccountKitServiceImpl& s) { return discard(s.getState(credentials("t"))); };
  const Call logout = [&](AccountKitServiceImpl& s) { return s.logout(credentials("t")); };

  // A body counts as readable when it has both kind and message. The table has a 401 with the kind
  // email_not_verified but no message, and it falls back to invalidCredentials.
  const std::string readable = R"({"kind":"weak_password","message":"too short"})";
  // An empty detail means that only the error case is compared, not its event description.
  struct Case {
    const char* name;
    Call call;
    std::string method;
    std::string path;
    int status;
    std::string body;
    EC expected;
    std::string detail;  // event description for the cases with values
  };
  // An operation's own rule comes before the common fallback. 401 is invalidCredentials for a
  // login but unauthorized for logout, and 409 is accountAlreadyExists for a sign-up but unknown
  // for a login. A 200 can fail as well: a value of the wrong kind, such as expiry 12.5 or
  // conflict "true", gives unknown, while an absent one, such as a missing expiry or connection
  // code, gives internalServerError.
  const std::vector<Case> cases{
      {"sign-up 409", registerMail, "POST", "/mail/register", 409, "", EC::accountAlreadyExists, ""},
      {"sign-up 406 readable", registerMail, "POST", "/mail/register", 406, readable, EC::badPasswordFormat, ""},
      {"sign-up 400", registerMail, "POST", "/mail/register", 400, "", EC::badEmailFormat, ""},
      {"login 401 not verified", mailLogin, "POST", "/mail/login", 401,
       R"({"kind":"email_not_verified","message":"m"})", EC::emailNotVerified, ""},
      {"login 401 kind without message", mailLogin, "POST", "/mail/login", 401, R"({"kind":"email_not_verified"})",
       EC::invalidCredentials, ""},
      {"login 401 html", mailLogin, "POST", "/mail/login", 401, "<html>nope</html>", EC::invalidCredentials, ""},
      {"refresh 423", refresh, "POST", "/token/refresh", 423, "", EC::invalidRefreshToken, ""},
      {"refresh 404", refresh, "POST", "/token/refresh", 404, "", EC::invalidRefreshToken, ""},
      {"state 423", state, "GET", "/state", 423, "", EC::userSignedOut, ""},
      {"provider 400 no body", provider, "POST", "/provider/apple/token", 400, "", EC::unknown,
       "unknown 400, submitProviderToken, bad_request"},
      {"provider 400 readable", provider, "POST", "/provider/apple/token", 400, readable, EC::unknown,
       "unknown 400, submitProviderToken, weak_password"},
      {"provider 422", provider, "POST", "/provider/apple/token", 422, "", EC::unknown,
       "unknown 422, submitProviderToken, invalid_id_token"},
      {"provider 501", provider, "POST", "/provider/apple/token", 501, "", EC::unknown,
       "unknown 501, submitProviderToken, unsupported_provider"},
      {"cross-auth 501", crossAuth, "POST", "/cross-auth/connect", 501, "", EC::crossAuthNotSupported, ""},
      {"cross-auth 417 no body", crossAuth, "POST", "/cross-auth/connect", 417, "", EC::partnerTokenValidationFailure,
       "partnerTokenValidationFailure, unknown, unknown"},
      {"connection code 404", connectionCode, "POST", "/connection-code/submit", 404, "", EC::invalidCode, ""},
      {"password 401 forbidden", password, "PUT", "/mail/password", 401, R"({"kind":"access_forbidden","message":"m"})",
       EC::unauthorized, ""},
      {"password 401 other", password, "PUT", "/mail/password", 401, "", EC::invalidCredentials, ""},
      {"reset 404", reset, "POST", "/mail/reset-password/request", 404, "", EC::userNotFound, ""},
      {"one-time 406", oneTime, "POST", "/mail/one-time-code/submit", 406, "", EC::invalidCode, ""},
      {"one-time 400", oneTime, "POST", "/mail/one-time-code/submit", 400, "", EC::badEmailFormat, ""},
      {"fallback 401", logout, "POST", "/logout", 401, "", EC::unauthorized, ""},
      {"fallback 410", state, "GET", "/state", 410, "", EC::userDeleted, ""},
      {"fallback 500", logout, "POST", "/logout", 500, "<html>oops</html>", EC::internalServerError, ""},
      {"fallback 409", mailLogin, "POST", "/mail/login", 409, "", EC::unknown, ""},
      {"wrong kind in answer", refresh, "POST", "/token/refresh", 200,
       R"({"access_token":"a","refresh_token":"r","user_id":"u","expiry":12.5})", EC::unknown, ""},
      {"missing expiry", refresh, "POST", "/token/refresh", 200,
       R"({"access_token":"a","refresh_token":"r","user_id":"u"})", EC::internalServerError, "internalServerError"},
      {"conflict without code", provider, "POST", "/provider/apple/token", 200, R"({"conflict":true})",
       EC::internalServerError, ""},
      {"conflict of the wrong kind", provider, "POST", "/provider/apple/token", 200,
       R"({"conflict":"true","connection_code":"c"})", EC::unknown, ""},
  };
  for (const auto& c : cases) {
    // Several cases script the same method and path with different answers, so the table relies on
    // the newest answer replacing the one before.
    server_.on(c.method, c.path, LoopbackAnswer::text(c.body, c.status));
    auto error = failureOf(c.call(*service_));
    // Stops the test at a case that didn't fail, because the lines below dereference the error. A
    // wrong error case is only an EXPECT, so the remaining cases still run.
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kase(), c.expected) << c.name << ": " << error->eventDescription();
    if (!c.detail.empty()) {
      EXPECT_EQ(error->eventDescription(), c.detail) << c.name;
    }
  }
  // The format cases carry a readable body's kind and message.
  server_.on("POST", "/mail/register", LoopbackAnswer::text(readable, 406));
  // The body's kind goes in the brackets and its message follows the colon.
  EXPECT_EQ(failureOf(registerMail(*service_))->message(), "Invalid password format [weak_password]: too short");
  server_.on("POST", "/provider/apple/token", LoopbackAnswer::text(R"({"conflict":true})", 200));
  // The answer had status 200, so the details are what tells this failure apart from a server's
  // own 500.
  EXPECT_EQ(failureOf(provider(*service_))->details(), "incomplete response");
}

TEST_F(AccountServiceLayerTests, TransportFailures) {
  // Announces 4096 bytes of text, but dropAfter cuts the connection at 100, long before the body
  // is complete. The client has reached the server and then lost it, which is reported as
  // connectivity.
  LoopbackAnswer dropped = LoopbackAnswer::text(std::string(4096, 'x'));
  dropped.dropAfter = 100;
  server_.on("POST", "/logout", dropped);
  EXPECT_EQ(failureOf(service_->logout(credentials("t")))->kase(), EC::connectivity);

  // Nothing listens on this port, so no HTTP answer exists at all. The error is then unknown, with
  // -1 in place of a status, and it still names the operation.
  auto closed = makeService(platform::test::LoopbackServer::closedPortURL());
  auto error = failureOf(closed->logout(credentials("t")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kase(), EC::unknown);
  EXPECT_EQ(error->statusCode(), -1);
  EXPECT_EQ(error->operation(), "logout");
  // The fallback logs once at error level, with the operation and the cause, never the token.
  const auto lines = logger_->lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::error);
  // The search stops after "cause: " because the text that follows comes from the transport and
  // isn't fixed here.
  EXPECT_NE(lines.back().message.find("Request failed (operation: logout, cause: "), std::string::npos);
  EXPECT_TRUE(lines.back().hasError);
}

TEST_F(AccountServiceLayerTests, AnswersBecomeCredentialsStateAndProviderResults) {
  server_.on("POST", "/token/refresh",
             LoopbackAnswer::text(R"({"access_token":"a","refresh_token":"r","user_id":"u","expiry":1700000000})"));
  const Credentials fresh = loop_.await(service_->refreshToken(RefreshToken{"old"}));
  EXPECT_EQ(fresh.accessToken.token, "a");
  // The answer's expiry counts whole seconds from Date{}, so 1700000000 is an absolute time and
  // not a lifetime.
  EXPECT_EQ(fresh.accessToken.expirationDate, Date{} + 1'700'000'000s);
  // Compares parsed JSON, so key order and spacing don't matter, but an extra key in the request
  // would fail the test.
  EXPECT_EQ(nlohmann::json::parse(server_.requests().back().body), (nlohmann::json{{"refresh_token", "old"}}));

  struct StateCase {
    std::string body;
    AccountState expected;
  };
  // The status is compared exactly: "archived" and "pending_deletion" mean deleted,
  // "Pending_Deletion" doesn't. An email without is_verified counts as unverified. An empty
  // provider list gives no provider, while [{}] does, so the number of entries decides and not
  // their content. Members not named in an expected state keep their defaults.
  const std::vector<StateCase> states{
      {R"({"user_id":"u1","status":"archived","providers":[]})", {.isDeleted = true, .userId = UserId{"u1"}}},
      {R"({"user_id":"u1","status":"Pending_Deletion","email":{"email":"a@b.c"}})",
       {.email = "a@b.c", .userId = UserId{"u1"}}},
      {R"({"user_id":"u1","status":"pending_deletion","email":{"email":"a@b.c","is_verified":true},"providers":[{}]})",
       {.isVerified = true, .hasProvider = true, .email = "a@b.c", .isDeleted = true, .userId = UserId{"u1"}}},
  };
  for (const auto& c : states) {
    server_.on("GET", "/state", LoopbackAnswer::text(c.body));
    EXPECT_EQ(loop_.await(service_->getState(credentials("t", "u1"))), c.expected) << c.body;
  }

  // The answer is well formed and has status 200, yet it belongs to someone else. It must become
  // an error, or one user's state would be shown to another.
  server_.on("GET", "/state", LoopbackAnswer::text(R"({"user_id":"someone-else","status":"active"})"));
  auto mismatch = failureOf(service_->getState(credentials("t", "u1")));
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->eventDescription(), "unknown 200, getState, client/server inconsistency");
  // Logged as critical rather than error, with both user ids, so that the mismatch can be traced.
  EXPECT_EQ(logger_->lines().back().level, LogLevel::critical);
  EXPECT_EQ(logger_->lines().back().message, "GET /state requested for user u1 returned data for user someone-else");

  // A conflict answer carries no tokens and is still a valid result, provided the connection code
  // is there.
  server_.on("POST", "/provider/google/token", LoopbackAnswer::text(R"({"conflict":true,"connection_code":"cc"})"));
  auto conflict = loop_.await(service_->submitProviderToken(AuthenticationProvider::google, "t", std::nullopt));
  // Stops here if the variant holds another alternative, since std::get would throw on it.
  ASSERT_TRUE(std::holds_alternative<AuthenticationProviderSignInResult::Conflict>(conflict.value));
  EXPECT_EQ(std::get<AuthenticationProviderSignInResult::Conflict>(conflict.value).conflitCode, "cc");
}

TEST_F(AccountServiceLayerTests, BodiesAndBearerTokens) {
  server_.on("POST", "/mail/one-time-code/submit",
             LoopbackAnswer::text(R"({"access_token":"a","refresh_token":"r","user_id":"u","expiry":1})"));
  server_.on("POST", "/anonymous/register",
             LoopbackAnswer::text(R"({"access_token":"a","refresh_token":"r","user_id":"u","expiry":1})"));
  loop_.await(service_->submitOneTimeCode("123456", "a@b.c"));
  loop_.await(service_->anonymousRegister());
  // The two calls were awaited one after the other, so the requests stand in call order: the
  // one-time code first, then the anonymous registration.
  const auto requests = server_.requests();
  // The whole body is compared, so an additional key fails too. The language given to the service
  // is sent with the anonymous registration below but not with a one-time code.
  EXPECT_EQ(nlohmann::json::parse(requests[0].body), (nlohmann::json{{"app_key", "app-key"},
                                                                     {"code", "123456"},
                                                                     {"device_type", "ios"},
                                                                     {"email", "a@b.c"},
                                                                     {"installation_id", "install-1"}}));
  EXPECT_EQ(nlohmann::json::parse(requests[1].body), (nlohmann::json{{"app_key", "app-key"},
                                                                     {"device_language", "en-US"},
                                                                     {"device_type", "ios"},
                                                                     {"installation_id", "install-1"}}));
  EXPECT_FALSE(requests[1].header("Authorization")) << "no bearer on an open endpoint, even with a token set";

  // Concurrent bearer calls each send their own token, whatever the shared slot holds by then.
  server_.on("POST", "/logout", LoopbackAnswer::text("{}"));
  std::vector<platform::TaskHandle<void>> calls;
  // All eight calls are started before the first is awaited, so they can overlap. A token read
  // from the shared slot too late would then belong to another call.
  for (int i = 0; i < 8; ++i) {
    calls.push_back(platform::spawn(loop_.executor(), service_->logout(credentials("token-" + std::to_string(i)))));
  }
  for (auto& call : calls) loop_.await(call.value());
  // Arrival order isn't fixed, so a set is compared. If two of the eight requests sent the same
  // token, another would be missing and the sets would differ.
  std::set<std::string> sent;
  for (const auto& request : server_.requests()) {
    // Leaves out the two earlier requests, which went to other paths. A logout without the header
    // adds an empty string, which the expected set doesn't contain.
    if (request.path == "/logout") sent.insert(request.header("Authorization").value_or(""));
  }
  std::set<std::string> expected;
  for (int i = 0; i < 8; ++i) expected.insert("Bearer token-" + std::to_string(i));
  EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace orvik::account::test

// Running requests over loopback: what goes on the wire, how answers become responses or
// errors, the interceptor's part, cancellation and downloads.
#include "AccountClientFixture.h"

#include <AccountKit/REST/APIs/DeletionAPI.h>
#include <AccountKit/REST/APIs/MailAPI.h>
#include <AccountKit/REST/APIs/ProviderAPI.h>
#include <AccountKit/REST/APIs/PushTokenAPI.h>
#include <AccountKit/REST/APIs/StateAPI.h>
#include <AccountKit/REST/APIs/TokenAPI.h>
#include <AccountKit/REST/RequestBuilder.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>
#include <Platform/Net/URLError.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>

#include <fstream>

namespace orvik::account::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;

LoopbackAnswer jsonAnswer(std::string body, int status = 200) {
  LoopbackAnswer answer = LoopbackAnswer::text(std::move(body), status);
  answer.contentType = "application/json";
  return answer;
}

const char* kTokens =
    R"({"access_token":"A","expires_in":60,"expiry":1700000000,"refresh_token":"R","token_type":"Bearer","user_id":"u1","extra":{"x":[1]}})";

// Members are built in declaration order, and config_ reads server_ and interceptor_ in its
// initializer, so it has to stay last. loop_ comes first and is therefore destroyed last, after
// the server and configuration used on it.
class TransportTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop_;
  LoopbackServer server_;
  std::shared_ptr<BearerInterceptor> interceptor_ = std::make_shared<BearerInterceptor>();
  std::shared_ptr<AccountKitAPIConfiguration> config_ = makeConfiguration(server_.baseURL(), interceptor_);
};

TEST_F(TransportTests, PostSendsTheJsonBodyAndDecodesTheAnswer) {
  server_.on("POST", "/token/refresh", jsonAnswer(kTokens));
  auto answer = loop_.await(TokenAPI::refreshToken(TokenRefreshBody{"R0"}, config_));
  EXPECT_EQ(answer.accessToken, "A");
  // expires_in is 60 and expiry is 1700000000 in the same answer, so reading the wrong key would
  // show up here.
  EXPECT_EQ(answer.expiry, 1700000000);
  EXPECT_EQ(answer.userId, "u1");
  const auto request = server_.requests().at(0);
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  // Both sides are parsed before comparing, so key order and white space in the sent body do not
  // matter.
  EXPECT_EQ(platform::json::parse(request.body), platform::json::parse(R"({"refresh_token":"R0"})"));
  // No token is held in this test. BearerGoesOnlyWhereTheEndpointNeedsIt repeats the check with
  // one set.
  EXPECT_FALSE(request.header("Authorization"));
}

TEST_F(TransportTests, ConfigurationWithoutInterceptorUsesTheDefaultOne) {
  server_.on("POST", "/token/refresh", jsonAnswer(kTokens));
  auto config = makeConfiguration(server_.baseURL(), nullptr);
  ASSERT_TRUE(config->interceptor);
  EXPECT_EQ(loop_.await(TokenAPI::refreshToken(TokenRefreshBody{"R0"}, config)).accessToken, "A");
}

TEST_F(TransportTests, AbsentBodyKeepsTheContentTypeAndSendsNothing) {
  server_.on("POST", "/token/refresh", jsonAnswer(kTokens));
  // std::nullopt stands for an absent body, which differs from a body with empty fields: nothing
  // is written, yet the JSON content type is still declared.
  loop_.await(TokenAPI::refreshToken(std::nullopt, config_));
  const auto request = server_.requests().at(0);
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_TRUE(request.body.empty());
}

// Sends the same state request without and with a token, then a refresh while the token is still
// held. The last missing header therefore comes from the endpoint's own setting and not from an
// empty interceptor.
TEST_F(TransportTests, BearerGoesOnlyWhereTheEndpointNeedsIt) {
  server_.on("GET", "/state", jsonAnswer(R"({"status":"active","user_id":"u1"})"));
  server_.on("POST", "/token/refresh", jsonAnswer(kTokens));
  loop_.await(StateAPI::getState(config_));  // no token held yet
  interceptor_->setToken("secret-token");
  loop_.await(StateAPI::getState(config_));
  loop_.await(TokenAPI::refreshToken(TokenRefreshBody{"R0"}, config_));
  const auto requests = server_.requests();
  // The requests are indexed below in sending order, so a wrong count must end the test here.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].header("Authorization"));
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer secret-token");
  // A GET without a body declares no content type, unlike the POST whose body is absent.
  EXPECT_FALSE(requests[1].header("Content-Type"));
  EXPECT_FALSE(requests[2].header("Authorization"));
}

TEST_F(TransportTests, StatusOutsideTheRangeCarriesStatusAndBody) {
  server_.on("POST", "/mail/login", jsonAnswer(R"({"kind":"email_not_verified","message":"m"})", 401));
  auto error = expectError(loop_, MailAPI::mailLogin(MailLoginBody{"k", "en", "ios", "a@b.c", "i", "pw"}, config_));
  EXPECT_EQ(error.code(), 401);
  // The raw body is kept on the error as it arrived, so a caller can decode its own error model
  // from it.
  EXPECT_EQ(error.data(), R"({"kind":"email_not_verified","message":"m"})");
  ASSERT_TRUE(underlyingIs<DecodableRequestBuilderError>(error));
  // The interceptor is asked about a retry even when it will decline, and is told of the failure
  // once after that.
  EXPECT_EQ(interceptor_->retryQuestions, 1);
  EXPECT_EQ(interceptor_->failures, 1);
  // The text names the byte count, never the body.
  EXPECT_EQ(std::string(error.what()).find("email_not_verified"), std::string::npos);
}

// 299 is the last status that succeeds and 300 the first that fails, since the range includes its
// lower bound and excludes its upper one.
TEST_F(TransportTests, StatusRangeIsHalfOpen) {
  server_.on("POST", "/logout", LoopbackAnswer::text("", 299));
  server_.on("DELETE", "/delete", LoopbackAnswer::text("", 300));
  loop_.await(StateAPI::logout(config_));
  EXPECT_EQ(expectError(loop_, DeletionAPI::deleteAccount(config_)).code(), 300);
}

// Both answers have status 204, which lies inside the successful range. logout has no model to
// fill and succeeds; getState needs a StateResponse, so the missing body is an error that keeps
// the code 204 and carries no data.
TEST_F(TransportTests, EmptyAnswerSucceedsOnlyWithoutAResponseModel) {
  server_.on("POST", "/logout", LoopbackAnswer::text("", 204));
  server_.on("GET", "/state", LoopbackAnswer::text("", 204));
  loop_.await(StateAPI::logout(config_));
  auto error = expectError(loop_, StateAPI::getState(config_));
  EXPECT_EQ(error.code(), 204);
  EXPECT_FALSE(error.data());
  ASSERT_TRUE(underlyingIs<DecodableRequestBuilderError>(error));
}

TEST_F(TransportTests, BodyThatDoesNotDecodeFailsUnderItsStatus) {
  struct Case {
    const char* body;
  };
  // In order: text that is not JSON, an object without status, a user_id of the wrong type, and an
  // array where an object is expected.
  const std::vector<Case> cases = {
      {"not json"}, {R"({"user_id":"u1"})"}, {R"({"status":"active","user_id":7})"}, {"[]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case gets a server of its own, so the answer for /state cannot come from an earlier
    // case.
    LoopbackServer server;
    server.on("GET", "/state", jsonAnswer(c.body));
    auto config = makeConfiguration(server.baseURL(), interceptor_);
    auto error = expectError(loop_, StateAPI::getState(config));
    // The status itself was successful, so the error reports 200 and the fault is found only in
    // the underlying error and the kept body.
    EXPECT_EQ(error.code(), 200);
    EXPECT_EQ(error.data(), c.body);
    EXPECT_TRUE(underlyingIs<platform::json::JsonError>(error) || underlyingIs<std::exception>(error));
  }
}

TEST_F(TransportTests, ListAnswersDecode) {
  // The call takes the user id first and the app key second, while the path has them the other way
  // round. Swapped values would ask for /push-token/app-key/u/user-id/k, which has no answer
  // registered.
  server_.on("GET", "/push-token/app-key/k/user-id/u", jsonAnswer(R"([{"connection_id":"c","push_token":"p"}])"));
  auto list = loop_.await(PushTokenAPI::getPushtokenAppkeyUserid("u", "k", config_));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].pushToken, "p");
  // created_at is absent from the answer, and a missing optional field decodes as empty without
  // failing the list.
  EXPECT_FALSE(list[0].createdAt);
}

TEST_F(TransportTests, HostilePathValuesArriveAsOneSegment) {
  // Answering every path lets a wrongly built one reach the comparison below, where the difference
  // is visible.
  server_.setFallback([](const platform::test::LoopbackRequest&) { return jsonAnswer(R"({"conflict":false})"); });
  for (const std::string provider : {"a/b", "..", "../state"}) {
    loop_.await(ProviderAPI::submitProviderToken(provider, std::nullopt, config_));
  }
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  // A slash inside the value is encoded, or it would add a path segment. A value that is exactly
  // ".." has its dots encoded as well, because a plain ".." segment means the parent folder. In
  // "../state" encoding the slash is enough: "..%2Fstate" is no longer a dot segment.
  EXPECT_EQ(requests[0].path, "/provider/a%2Fb/token");
  EXPECT_EQ(requests[1].path, "/provider/%2E%2E/token");
  EXPECT_EQ(requests[2].path, "/provider/..%2Fstate/token");
}

TEST_F(TransportTests, RetryAnswerSendsTheRequestAgain) {
  server_.on("GET", "/state", jsonAnswer("{}", 503));
  // One first attempt and three retries make four requests. The interceptor is asked after each
  // failure, four times in all, and the fourth question ends the loop. Completion is counted once
  // for the whole call, not once per attempt.
  interceptor_->retriesLeft = 3;
  auto error = expectError(loop_, StateAPI::getState(config_));
  EXPECT_EQ(error.code(), 503);
  EXPECT_EQ(server_.requests().size(), 4u);
  EXPECT_EQ(interceptor_->retryQuestions, 4);
  EXPECT_EQ(interceptor_->completions, 1);
}

TEST_F(TransportTests, TransportFailureIsMinusOne) {
  // Nothing listens on this port, so the connection is refused and no HTTP status exists. The
  // error carries the transport code and keeps the URL error for the cause.
  auto config = makeConfiguration(LoopbackServer::closedPortURL(), interceptor_);
  auto error = expectError(loop_, StateAPI::getState(config));
  EXPECT_EQ(error.code(), ErrorResponse::kTransportFailed);
  EXPECT_EQ(error.urlErrorCode(), platform::net::URLError::CannotConnectToHost);
}

TEST_F(TransportTests, UnparsableURLFailsWith415BeforeSending) {
  auto config = makeConfiguration("not a url", interceptor_);
  auto error = expectError(loop_, StateAPI::getState(config));
  EXPECT_EQ(error.code(), ErrorResponse::kBuildFailed);
  // The underlying type is DownloadException even though this request is no download, so code that
  // inspects it cannot take it as a sign of one.
  EXPECT_TRUE(underlyingIs<DownloadException>(error));
  // The interceptor hears about the failure although no request was sent.
  EXPECT_EQ(interceptor_->failures, 1);
}

TEST_F(TransportTests, HeaderValueThatWouldSplitTheRequestIsRefused) {
  auto builder = StateAPI::getStateWithRequestBuilder(config_);
  // Written out as is, the CR LF would end the X-Note line and start a second header, here a
  // forged Authorization. The value is refused while the request is being built, so the server
  // sees nothing.
  builder->addHeader("X-Note", "a\r\nAuthorization: Bearer stolen");
  auto error = expectError(loop_, builder->execute());
  EXPECT_EQ(error.code(), ErrorResponse::kBuildFailed);
  EXPECT_TRUE(server_.requests().empty());
}

// Lets a request start inside a task that is already cancelled and turns the outcome into a code:
// the ErrorResponse's own code, kTaskFailed for a bare cancellation, and 0 for success or another
// error. The builder is taken by value so that the coroutine frame keeps it alive across the
// suspensions.
platform::Task<int> executeAfterCancellation(std::shared_ptr<RequestBuilder<StateResponse>> builder) {
  try {
    co_await platform::sleep(std::chrono::hours(1));
  } catch (const std::exception&) {
    // Cancelled while waiting; the request below starts in a cancelled task.
  }
  // Awaiting in a cancelled task may fail at the await itself, before the request runs.
  try {
    // This stands after the first try block because co_await is not allowed inside a catch
    // handler.
    co_await builder->execute();
  } catch (const ErrorResponse& error) {
    co_return error.code();
  } catch (const std::exception& error) {
    co_return platform::isCancellation(error) ? ErrorResponse::kTaskFailed : 0;
  }
  co_return 0;
}

TEST_F(TransportTests, CancelledCallerSendsNothing) {
  server_.on("GET", "/state", jsonAnswer(R"({"status":"active","user_id":"u1"})"));
  auto handle = platform::spawn(loop_.executor(),
                                executeAfterCancellation(StateAPI::getStateWithRequestBuilder(config_)));
  // Runs the task up to its sleep first, so that the cancellation arrives while it waits.
  loop_.runUntilIdle();
  handle.cancel();
  loop_.runUntil([&] { return handle.isDone(); });
  // 0 is also what a request that went through would give, so the check below fails unless a
  // cancellation was really reported.
  int code = 0;
  try {
    // Awaiting the handle may throw the cancellation itself; it is mapped to the same code as
    // inside the helper.
    code = loop_.await(handle.value());
  } catch (const std::exception& error) {
    code = platform::isCancellation(error) ? ErrorResponse::kTaskFailed : 0;
  }
  EXPECT_EQ(code, ErrorResponse::kTaskFailed);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(TransportTests, RequestTaskCancelsASlowRequest) {
  LoopbackAnswer slow = jsonAnswer(R"({"status":"active","user_id":"u1"})");
  slow.delay = std::chrono::milliseconds(3000);
  server_.on("GET", "/state", slow);
  auto builder = StateAPI::getStateWithRequestBuilder(config_);
  std::optional<RequestResult<StateResponse>> result;
  // The callback writes to a local through a reference, so the test must not return before it has
  // run. The loop below ends only once result is set.
  auto task = builder->execute([&](RequestResult<StateResponse> r) { result.emplace(std::move(r)); });
  // The server can see the request before the transport has stored its transfer in the task
  // (a cancel before then does nothing): cancelled until the answer comes, which the slow
  // answer's delay leaves to the cancellation.
  loop_.runUntil([&] {
    task->cancel();
    return result.has_value();
  });
  // Stops here if the slow answer won, since std::get on the wrong alternative would throw.
  ASSERT_TRUE(std::holds_alternative<ErrorResponse>(*result));
  const auto& error = std::get<ErrorResponse>(*result);
  EXPECT_EQ(error.code(), ErrorResponse::kTransportFailed);
  EXPECT_EQ(error.urlErrorCode(), platform::net::URLError::Cancelled);
  task->cancel();  // a second cancel does nothing
}

TEST_F(TransportTests, RequestTaskCancelledBeforeItsTransferStartsDoesNothing) {
  server_.on("GET", "/state", jsonAnswer(R"({"status":"active","user_id":"u1"})"));
  // Answered on the test's loop, the request starts only once the loop runs.
  auto config = makeConfiguration(server_.baseURL(), interceptor_);
  // With the test's own executor, nothing of the request runs until the loop is turned, which
  // leaves room to cancel before the start.
  config->apiResponseQueue = loop_.executor();
  auto builder = StateAPI::getStateWithRequestBuilder(config);
  std::optional<RequestResult<StateResponse>> result;
  auto task = builder->execute([&](RequestResult<StateResponse> r) { result.emplace(std::move(r)); });
  task->cancel();  // the request has not started: there is no transfer to cancel
  task->cancel();
  // The two early cancels are not remembered: once the loop runs, the request is sent once and
  // succeeds with 200.
  loop_.runUntil([&] { return result.has_value(); });
  ASSERT_TRUE(std::holds_alternative<Response<StateResponse>>(*result));
  EXPECT_EQ(std::get<Response<StateResponse>>(*result).statusCode, 200);
  EXPECT_EQ(server_.requests().size(), 1U);
}

TEST(APIConfigurationTests, TheDefaultResponseQueueIsTheMainQueue) {
  EXPECT_TRUE(AccountKitAPIConfiguration::shared()->apiResponseQueue == platform::mainExecutor());
  EXPECT_EQ(AccountKitAPIConfiguration::shared()->successfulStatusCodeRange.lower, 200);
  EXPECT_EQ(AccountKitAPIConfiguration::shared()->successfulStatusCodeRange.upper, 300);
}

TEST_F(TransportTests, DownloadsStayInsideTheCachesFolder) {
  platform::test::TempDir caches;
  auto config = makeConfiguration(server_.baseURL(), interceptor_, caches.path());
  struct Case {
    const char* disposition;  // nullptr: no header
    const char* expected;     // file name under caches/files/report, nullptr: a temporary name
  };
  // Only the last component of a suggested name is used, so "../../../etc/passwd" becomes
  // "passwd". A name of ".." leaves nothing usable and gets a temporary name, as does an answer
  // without the header.
  const std::vector<Case> cases = {
      {R"(attachment; filename="report.pdf")", "report.pdf"},
      {R"(attachment; filename="../../../etc/passwd")", "passwd"},
      {R"(attachment; filename="..")", nullptr},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disposition ? c.disposition : "none");
    LoopbackAnswer answer = LoopbackAnswer::text("bytes");
    if (c.disposition) answer.headers.emplace_back("Content-Disposition", c.disposition);
    server_.on("GET", "/files/report", answer);
    auto builder = std::make_shared<RequestBuilder<DownloadedFile>>(
        HTTPMethod::get, server_.baseURL() + "/files/report", std::nullopt, std::map<std::string, std::string>{}, false,
        config);
    auto response = loop_.await(builder->execute());
    // The folder under the caches comes from the path of the URL, /files/report, and the header
    // decides only the file name.
    const auto folder = caches.path() / "files" / "report";
    EXPECT_EQ(response.body.path.parent_path(), folder);
    if (c.expected) {
      EXPECT_EQ(response.body.path.filename(), c.expected);
    } else {
      // rfind with position 0 can match only at the start, so this tests the prefix; the rest of a
      // temporary name is left open.
      EXPECT_EQ(response.body.path.filename().string().rfind("tmp.AccountKit.", 0), 0u);
    }
    std::ifstream in(response.body.path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "bytes");
  }
  // From caches/files/report, three steps up lead to the parent of the caches folder, so an
  // unfiltered name would have created etc there.
  EXPECT_FALSE(std::filesystem::exists(caches.path().parent_path() / "etc"));
}

TEST_F(TransportTests, DownloadPathWithDotSegmentsIsRefused) {
  platform::test::TempDir caches;
  auto config = makeConfiguration(server_.baseURL(), interceptor_, caches.path());
  // Every path gets an answer, so the failure below cannot come from the server.
  server_.setFallback([](const platform::test::LoopbackRequest&) { return LoopbackAnswer::text("bytes"); });
  // Decoded, the path is /a/../../x. The first step up cancels a and the second would leave the
  // caches folder.
  auto builder = std::make_shared<RequestBuilder<DownloadedFile>>(
      HTTPMethod::get, server_.baseURL() + "/a/%2E%2E/%2E%2E/x", std::nullopt, std::map<std::string, std::string>{},
      false, config);
  auto error = expectError(loop_, builder->execute());
  EXPECT_EQ(error.code(), ErrorResponse::kDownloadFailed);
  EXPECT_TRUE(underlyingIs<DownloadException>(error));
}

TEST_F(TransportTests, CredentialAnswersOneBasicChallenge) {
  // Accepts one exact Authorization value and challenges everything else, so the first,
  // unauthenticated attempt gets a 401 too.
  server_.setFallback([](const platform::test::LoopbackRequest& request) {
    if (request.header("Authorization") == "Basic dXNlcjpwYXNz") return LoopbackAnswer::text("", 204);
    LoopbackAnswer challenge = LoopbackAnswer::text("", 401);
    challenge.headers.emplace_back("WWW-Authenticate", "Basic realm=\"r\"");
    return challenge;
  });
  config_->credential = URLCredential{"user", "pass"};
  loop_.await(StateAPI::logout(config_));
  // The first request is challenged and the second carries the credential.
  EXPECT_EQ(server_.requests().size(), 2u);
  config_->credential = URLCredential{"user", "wrong"};
  EXPECT_EQ(expectError(loop_, StateAPI::logout(config_)).code(), 401);
  // The count runs on from the first call: two more requests, a challenge and one try with the
  // wrong password. A refused credential is not offered again, and the 401 goes to the caller.
  EXPECT_EQ(server_.requests().size(), 4u);
}

}  // namespace
}  // namespace orvik::account::test

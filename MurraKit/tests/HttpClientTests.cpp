// The community HTTP client against scripted loopback servers: answer mapping, the token and its
// one refresh, where the token may go, conditioning, streamed uploads and the traffic log.
#include "MurraNetTestSupport.h"

#include <v2/network/MurraHttpClientImpl.h>
#include <v2/network/ResponseBodyError.h>

#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>

namespace murra::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::test::LoopbackServer;
using v2::config::MurraConfig;
using namespace v2::network;

class HttpClientTests : public ::testing::Test {
 protected:
  std::string url(const std::string& path) const { return server.baseURL() + path; }

  platform::test::TestLoop loop;
  LoopbackServer server;
  std::shared_ptr<FakeTokenProvider> tokens = std::make_shared<FakeTokenProvider>();
  std::shared_ptr<MurraHttpClientImpl> client = makeClient({server.baseURL() + "/api"}, tokens);
};

TEST_F(HttpClientTests, AnswersMapToResponses) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::optional<std::size_t> dropAfter;
    Response<std::string> expected;
    bool anyMessage = false;  // the decoder's or transport's message, whatever its words
  };
  const std::vector<Case> cases = {
      {"ok", 200, "hello", {}, Success<std::string>{Status::SUCCESS, "hello"}},
      {"created is not SUCCESS", 201, "{}", {}, Success<std::string>{Status::UNKNOWN, "{}"}},
      {"no content", 204, "", {}, Success<std::string>{Status::UNKNOWN, ""}},
      {"error body",
       404,
       R"({"message":"gone","kind":"not_found","extra":1})",
       {},
       Error{Status::NOT_FOUND, "not_found", "gone"}},
      // Not a valid error body: the status is UNKNOWN, whatever the answer's code.
      {"error body without kind", 400, R"({"message":"x"})", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"null kind", 422, R"({"message":"m","kind":null})", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"html page", 500, "<html><body>oops</body></html>", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"conflict page", 409, "<html>conflict</html>", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"empty body", 404, "", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"unlisted status", 502, "<html>bad gateway</html>", {}, Error{Status::UNKNOWN, "unknown", ""}, true},
      {"truncated body", 200, std::string(4000, 'x'), std::size_t{100}, Error{Status::UNKNOWN, "unknown", ""}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = LoopbackAnswer::text(c.body, c.status);
    answer.dropAfter = c.dropAfter;
    server.on("GET", "/api/case", answer);
    const auto response = run(loop, client->get(url("/api/case"), std::nullopt));
    if (!c.anyMessage) {
      EXPECT_EQ(response, c.expected) << toString(response);
      continue;
    }
    const auto* error = std::get_if<Error>(&response);
    ASSERT_NE(error, nullptr) << toString(response);
    const auto& expected = std::get<Error>(c.expected);
    EXPECT_EQ(error->status, expected.status);
    EXPECT_EQ(error->kind, expected.kind);
    EXPECT_FALSE(error->message.empty());
  }
}

TEST_F(HttpClientTests, SendsAgentAcceptTokenAndTextBody) {
  server.on("POST", "/api/things", LoopbackAnswer::text("{}"));
  const auto response = run(loop, client->post(url("/api/things"), std::string(R"({"a":"b/c"})")));
  EXPECT_TRUE(isSuccess(response));
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("User-Agent"), "ios/com.velloro.dotwell/3.1.0");
  EXPECT_EQ(seen.header("Accept"), "application/json");
  EXPECT_EQ(seen.header("Authorization"), "Bearer token-1");
  EXPECT_EQ(seen.header("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(seen.body, R"({"a":"b/c"})");
  EXPECT_EQ(tokens->getCalls, 1);
  EXPECT_EQ(tokens->refreshCalls, 0);
}

TEST_F(HttpClientTests, UnauthorizedIsRefreshedAndResentOnce) {
  struct Case {
    const char* name;
    std::optional<std::string> refreshed;
    bool secondAnswerOk;
    Status expected;
    std::size_t requests;
    std::optional<std::string> lastAuthorization;
  };
  const std::vector<Case> cases = {
      {"refreshed token succeeds", "token-2", true, Status::SUCCESS, 2, "Bearer token-2"},
      {"second 401 stands", "token-2", false, Status::UNAUTHORIZED, 2, "Bearer token-2"},
      {"no refreshed token", std::nullopt, true, Status::UNAUTHORIZED, 1, "Bearer token-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer api;
    auto provider = std::make_shared<FakeTokenProvider>();
    provider->refreshed = c.refreshed;
    auto authClient = makeClient({api.baseURL()}, provider);
    api.on("GET", "/me", [&c](const LoopbackRequest& r) {
      if (c.secondAnswerOk && r.header("Authorization") == "Bearer token-2") return LoopbackAnswer::text("me");
      return LoopbackAnswer::text(R"({"message":"expired","kind":"unauthorized"})", 401);
    });
    const auto response = run(loop, authClient->get(api.baseURL() + "/me", std::nullopt));
    EXPECT_EQ(statusOf(response), c.expected) << toString(response);
    EXPECT_EQ(provider->getCalls, 1);
    EXPECT_EQ(provider->refreshCalls, 1);
    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(requests.back().header("Authorization"), c.lastAuthorization);
  }
}

TEST_F(HttpClientTests, NoTokenMeansNoHeaderAndStillOneRefresh) {
  tokens->token.reset();
  tokens->refreshed.reset();
  server.on("GET", "/api/x", LoopbackAnswer::text(R"({"message":"m","kind":"unauthorized"})", 401));
  const auto response = run(loop, client->get(url("/api/x"), std::nullopt));
  EXPECT_EQ(statusOf(response), Status::UNAUTHORIZED);
  EXPECT_FALSE(server.requests().at(0).header("Authorization").has_value());
  EXPECT_EQ(tokens->refreshCalls, 1);
}

TEST_F(HttpClientTests, TokenNeverGoesToAHostOutsideTheServices) {
  LoopbackServer storage;
  storage.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("denied", 401); });
  platform::test::TempDir dir;
  { std::ofstream(dir / "f.bin") << "0123456789"; }
  // Same machine, other host names, other port: none of them is a configured service origin.
  const std::vector<std::string> foreign = {storage.baseURL() + "/upload/1",
                                            "http://localhost:" + std::to_string(server.port()) + "/api/x"};
  for (const auto& target : foreign) {
    SCOPED_TRACE(target);
    auto bytes = run(loop, client->getBytes(target));
    auto put = run(loop, client->putSource(target, std::make_shared<FileByteSource>(dir / "f.bin"), 10));
    EXPECT_FALSE(isSuccess(bytes));
    EXPECT_FALSE(isSuccess(put));
  }
  for (const auto& r : storage.requests()) EXPECT_FALSE(r.header("Authorization").has_value()) << r.path;
  for (const auto& r : server.requests()) EXPECT_FALSE(r.header("Authorization").has_value()) << r.path;
  EXPECT_EQ(tokens->getCalls, 0);
  EXPECT_EQ(tokens->refreshCalls, 0);

  // The configured origin itself, its host written in capitals, does get it.
  auto upper = makeClient({"HTTP://127.0.0.1:" + std::to_string(server.port()) + "/API"}, tokens);
  server.on("GET", "/elsewhere", LoopbackAnswer::text("ok"));
  EXPECT_TRUE(isSuccess(run(loop, upper->get(url("/elsewhere"), std::nullopt))));
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer token-1");
}

TEST_F(HttpClientTests, TokenWaitHasATimeLimit) {
  tokens->answerDelay = std::chrono::minutes(5);
  server.on("GET", "/api/x", LoopbackAnswer::text("ok"));
  const auto response = run(loop, client->get(url("/api/x"), std::nullopt), /*advanceTime=*/true);
  const auto* error = std::get_if<Error>(&response);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, Status::UNKNOWN);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTests, FailuresWithoutAnswerAreErrors) {
  const std::string closed = LoopbackServer::closedPortURL() + "/x";
  const auto text = run(loop, client->get(closed, std::nullopt));
  const auto bytes = run(loop, client->getBytes(closed));
  const auto invalid = run(loop, client->post("not a url", std::string("{}")));
  for (const auto* error : {std::get_if<Error>(&text), std::get_if<Error>(&bytes), std::get_if<Error>(&invalid)}) {
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, Status::UNKNOWN);
    EXPECT_EQ(error->kind, "unknown");
    EXPECT_FALSE(error->message.empty());
  }
  EXPECT_EQ(std::get<Error>(bytes).message.rfind("Error while getting url ", 0), 0u);
}

TEST_F(HttpClientTests, GetBytesSucceedsOnlyForExactly200) {
  server.on("GET", "/api/empty", LoopbackAnswer::text(""));
  server.on("GET", "/api/partial", LoopbackAnswer::text("abc", 206));
  server.on("GET", "/api/bin", LoopbackAnswer::text(std::string("\0\1\2", 3)));
  EXPECT_EQ(run(loop, client->getBytes(url("/api/empty"))),
            (Response<Bytes>{Success<Bytes>{Status::SUCCESS, Bytes{}}}));
  const auto bin = run(loop, client->getBytes(url("/api/bin")));
  EXPECT_EQ(std::get<Success<Bytes>>(bin).data->size(), 3u);
  const auto partial = run(loop, client->getBytes(url("/api/partial")));
  EXPECT_EQ(
      partial,
      (Response<Bytes>{Error{Status::UNKNOWN, "unknown", "Error while getting bytes for url " + url("/api/partial")}}));
}

class RecordingConditioner final : public core::NetworkConditioner {
 public:
  void conditionDelete(const std::string& u, const std::optional<std::string>& b) override { add("DELETE", u, b); }
  void conditionGet(const std::string& u, const std::optional<std::string>& b) override { add("GET", u, b); }
  void conditionPost(const std::string& u, const std::optional<std::string>& b) override {
    add("POST", u, b);
    if (failPosts) throw std::runtime_error("conditioned failure");
  }
  void conditionPut(const std::string& u, const std::optional<std::string>& b) override { add("PUT", u, b); }
  void add(const std::string& m, const std::string& u, const std::optional<std::string>& b) {
    std::lock_guard lock(mutex);
    calls.push_back(m + " " + u + " " + b.value_or("<none>"));
  }
  std::mutex mutex;
  std::vector<std::string> calls;
  bool failPosts = false;
};

TEST_F(HttpClientTests, ConditionerSeesEveryRequestAndCanFailIt) {
  auto tool = std::make_shared<core::NetworkDevTool>();
  auto conditioner = std::make_shared<RecordingConditioner>();
  tool->installNetworkConditioner(conditioner);
  auto conditioned = makeClient({server.baseURL()}, tokens, MurraConfig::Network::LogLevel::NONE, tool);
  server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  const std::string u = url("/api/c");
  run(loop, conditioned->get(u, std::string("g")));
  run(loop, conditioned->getBytes(u));
  run(loop, conditioned->put(u, std::string("p")));
  run(loop, conditioned->del(u, std::nullopt));
  run(loop, conditioned->putBytes(u, Bytes{std::byte{1}}));
  EXPECT_EQ(conditioner->calls, (std::vector<std::string>{"GET " + u + " g", "GET " + u + " <none>", "PUT " + u + " p",
                                                          "DELETE " + u + " <none>", "POST " + u + " <none>"}));
  conditioner->failPosts = true;
  const auto failed = run(loop, conditioned->post(u, std::string("x")));
  EXPECT_EQ(failed, (Response<std::string>{Error{Status::UNKNOWN, "unknown", "conditioned failure"}}));
  EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(HttpClientTests, StreamedUploadSendsExactlyTheDeclaredBytes) {
  platform::test::TempDir dir;
  const std::string content(100000, 'q');
  { std::ofstream(dir / "big.bin", std::ios::binary) << content; }
  server.on("PUT", "/api/upload",
            [](const LoopbackRequest& r) { return LoopbackAnswer::text(std::to_string(r.body.size())); });

  const auto ok = run(loop,
                      client->putSource(url("/api/upload"), std::make_shared<FileByteSource>(dir / "big.bin"), 100000));
  EXPECT_EQ(ok, (Response<std::string>{Success<std::string>{Status::SUCCESS, "100000"}}));
  EXPECT_FALSE(server.requests().at(0).header("Content-Type").has_value());

  // A source shorter or longer than declared fails instead of storing a different body.
  for (std::int64_t declared : {100001, 99999}) {
    SCOPED_TRACE(declared);
    const auto bad = run(
        loop, client->putSource(url("/api/upload"), std::make_shared<FileByteSource>(dir / "big.bin"), declared));
    EXPECT_FALSE(isSuccess(bad)) << toString(bad);
  }
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTests, TrafficLogMasksCredentials) {
  struct Case {
    MurraConfig::Network::LogLevel level;
    bool logs;
    bool bodies;
  };
  for (const Case c : {Case{MurraConfig::Network::LogLevel::NONE, false, false},
                       Case{MurraConfig::Network::LogLevel::HEADERS, true, false},
                       Case{MurraConfig::Network::LogLevel::ALL, true, true}}) {
    SCOPED_TRACE(v2::config::toString(c.level));
    LogCapture capture;
    tokens->token = "very-secret-token";
    auto logged = makeClient({server.baseURL()}, tokens, c.level);
    server.on("POST", "/api/log", LoopbackAnswer::text(R"({"message":"no","kind":"denied"})", 403));
    run(loop, logged->post(url("/api/log"), std::string("body-text")));
    EXPECT_EQ(!capture.records("Network").empty(), c.logs);
    EXPECT_FALSE(capture.contains("very-secret-token"));
    EXPECT_EQ(capture.contains(MurraHttpClientImpl::kLogMask), c.logs);
    EXPECT_EQ(capture.contains("body-text"), c.bodies);
  }
}

}  // namespace
}  // namespace murra::test

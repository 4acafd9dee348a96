// Scripted answers: tests dictate the next answers of a route, or hold requests, to drive a
// client's error paths.
#include "ServicesFixture.h"

#include <Services/AttributionTokenModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>

namespace dotwell::services::test {
namespace {

using namespace std::chrono_literals;

const std::string kTokenPath = AttributionTokenModule::kPath;
const std::string kTokenBody = R"({"token":"t","device_type":"ios","app_key":"a","installation_id":"i"})";

class ScriptingTest : public ServicesFixture {};

TEST_F(ScriptingTest, AnswersTheNextRequestsAsScriptedThenServesNormally) {
  // Two scripts wait on one route. They are used in the order they were added, and the lower-case
  // method of the second must match too.
  server().script("POST", kTokenPath, {.status = 500, .body = R"({"error":"scripted"})", .times = 2});
  server().script("post", kTokenPath, {.status = 201, .body = "", .times = 1});

  std::vector<int> statuses;
  // Four posts use up both scripts: two get 500, one gets 201, and the fourth reaches the real
  // service.
  for (int i = 0; i < 4; ++i) statuses.push_back(client().postJson(kTokenPath, kTokenBody).status);
  EXPECT_EQ(statuses, (std::vector<int>{500, 500, 201, 200}));
  EXPECT_EQ(client().postJson(kTokenPath, kTokenBody).status, 200);

  // Scripted answers never reach the service, so only the two real posts were recorded.
  EXPECT_EQ(state().records(AttributionTokenModule::kRecordsFile).size(), 2u);
}

TEST_F(ScriptingTest, ScriptsMatchMethodAndPathAndCoverUnservedPaths) {
  server().script("GET", "/elsewhere/config.json", {.status = 200, .body = R"({"feature":true})", .times = 1});
  // The POST must neither match the GET script nor use it up, since its single answer is still
  // needed by the next request.
  EXPECT_EQ(client().postJson("/elsewhere/config.json", "{}").status, 404);
  // The query string plays no part in matching: the script names only the path.
  const HttpReply reply = client().get("/elsewhere/config.json?lang=fr");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("content-type"), "application/json");
  EXPECT_EQ(reply.json(), nlohmann::json({{"feature", true}}));
  // The one scripted answer is spent, so the path is unserved again.
  EXPECT_EQ(client().get("/elsewhere/config.json").status, 404);
}

TEST_F(ScriptingTest, ClearedScriptsAreForgotten) {
  // With five answers queued, the 200 below can only come from clearing them.
  server().script("GET", "/health", {.status = 503, .body = "{}", .times = 5});
  server().clearScripts();
  EXPECT_EQ(client().get("/health").status, 200);
}

TEST_F(ScriptingTest, AStalledRequestWaitsUntilReleased) {
  server().script("POST", kTokenPath, {.status = 504, .body = R"({"error":"late"})", .times = 1, .stall = true});
  // The request needs a thread of its own because it blocks until released. A deferred launch
  // would not start before get(), and waitForStalled would wait in vain.
  auto pending = std::async(std::launch::async,
                            [port = server().port()] { return TestHttpClient(port).postJson(kTokenPath, kTokenBody); });
  // Waiting for the request to arrive comes first. Otherwise the timeout on the next line could
  // merely mean that it had not been sent yet.
  ASSERT_TRUE(server().waitForStalled(1, 10s));
  EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout);
  // Other requests are still answered meanwhile.
  EXPECT_EQ(client().get("/health").status, 200);

  server().releaseStalled();
  const HttpReply reply = pending.get();
  EXPECT_EQ(reply.status, 504);
  EXPECT_EQ(reply.json(), nlohmann::json({{"error", "late"}}));
}

TEST_F(ScriptingTest, StoppingReleasesStalledRequests) {
  server().script("GET", "/health", {.status = 200, .body = "{}", .times = 1, .stall = true});
  auto pending = std::async(std::launch::async,
                            [port = server().port()] { return TestHttpClient(port).get("/health"); });
  ASSERT_TRUE(server().waitForStalled(1, 10s));
  // Stopping lets the held request go with its scripted answer. If it did not, pending.get() would
  // have no answer to return.
  server().stop();
  EXPECT_EQ(pending.get().status, 200);
}

TEST_F(ScriptingTest, RefusesUnusableScripts) {
  // Refused are a status outside the HTTP range, a script that would answer zero times, and a path
  // without its leading slash.
  EXPECT_THROW(server().script("GET", "/x", {.status = 42, .body = "", .times = 1}), std::invalid_argument);
  EXPECT_THROW(server().script("GET", "/x", {.status = 200, .body = "", .times = 0}), std::invalid_argument);
  EXPECT_THROW(server().script("GET", "x", {}), std::invalid_argument);
}

}  // namespace
}  // namespace dotwell::services::test

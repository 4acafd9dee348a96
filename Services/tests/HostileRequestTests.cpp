// Requests an outside test sent to break the services: bodies nested or wide beyond reason,
// records at the limit, large batches, forged and expired tokens on every user endpoint, links
// planted in the state folder, and error bodies that must not show where the state lives.
#include "ServicesFixture.h"

#include <Platform/Core/Clock.h>
#include <Services/DynamicScreenModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace dotwell::services::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string nested(std::size_t depth, std::string_view inner = "0") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

std::string wideObject(std::size_t members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

class HostileRequestTest : public ServicesFixture {
 protected:
  void SetUp() override {
    platform::Clock::setShared(clock_);
    ServicesFixture::SetUp();
    token_ = anonymousToken();
  }
  void TearDown() override {
    server().stop();
    platform::Clock::setShared(nullptr);
  }

  HttpReply call(const std::string& method, const std::string& path, std::string_view body, const std::string& token,
                 HeaderList headers = {}) {
    if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
    headers.emplace_back("Content-Type", "application/json");
    return client().send(method, path, headers, body);
  }
  HttpReply asUser(const std::string& method, const std::string& path, std::string_view body = "") {
    return call(method, path, body, token_);
  }

  std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
  std::string token_;
};

TEST_F(HostileRequestTest, DeepAndWideBodiesAreRefusedAndNothingIsStored) {
  const HttpReply created = asUser("POST", "/projects", R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"d"}})");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string project = created.json()["project_id"];
  const HeaderList appToken = {{"X-APP-TOKEN", "t"}};
  struct Case {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    HeaderList headers;
    int status;
  };
  const Case cases[] = {
      // Once a stack overflow of every service.
      {"a project 300,000 levels deep",
       "POST",
       "/projects",
       R"({"type":"t","data":{"a":)" + nested(300'000) + "}}",
       {},
       400},
      {"a patch with a deep matrix",
       "PUT",
       "/projects/" + project,
       R"({"data":{"pixel_drawing_id":"d","completion":0,"completion_status":"x","progression_matrix":)" +
           nested(100'000) + "}}",
       {},
       400},
      // Once stored whole and then unreadable for every later request.
      {"events just under the old parse limit", "POST", "/asset-events/event", "[{\"a\":" + nested(510) + "}]",
       appToken, 400},
      {"screen events too deep", "POST", "/dynamic-screen/performance-tracking", "[{\"a\":" + nested(100) + "}]",
       appToken, 400},
      {"feedback too deep", "POST", "/feedbacks/feedback", "{\"event_type\":" + nested(65) + "}", {}, 400},
      // Once a quadratic parse of many seconds.
      {"a project with 100,000 keys",
       "POST",
       "/projects",
       R"({"type":"t","data":)" + wideObject(100'000) + "}",
       {},
       400},
      // A route's own size limit, below the connection's.
      {"feedback over its size",
       "POST",
       "/feedbacks/feedback",
       R"({"event_type":"e","value":")" + std::string(1100 * 1024, 'v') + R"(","app_version":"1","local_ts_millis":1})",
       {},
       413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpReply reply = call(c.method, c.path, c.body, token_, c.headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_THAT(reply.body, HasSubstr("error")) << "a reason is given";
  }
  const HttpReply mine = asUser("GET", "/projects?size=20");
  ASSERT_EQ(mine.status, 200) << "every later read still works";
  EXPECT_EQ(mine.json()["total"], 1);
  EXPECT_TRUE(state().records(DynamicScreenModule::kAssetEventsFile).empty());
  EXPECT_TRUE(state().records(DynamicScreenModule::kScreenEventsFile).empty());
  EXPECT_TRUE(state().records("community_feedback.json").empty());
}

TEST_F(HostileRequestTest, ARecordAtTheLimitIsStoredAndReadBackByEveryone) {
  // The deepest body accepted: the events array, its event and the nesting inside.
  const std::string deepest = "[{\"a\":" + nested(62) + "}]";
  ASSERT_EQ(call("POST", "/asset-events/event", deepest, "", {{"X-APP-TOKEN", "t"}}).status, 204);
  EXPECT_EQ(state().records(DynamicScreenModule::kAssetEventsFile).size(), 1u);
  const std::string data = R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"d","deep":)" + nested(60) + "}}";
  ASSERT_EQ(asUser("POST", "/projects", data).status, 200);
  const HttpReply mine = asUser("GET", "/projects?size=20");
  ASSERT_EQ(mine.status, 200) << mine.body;
  server().stop();
  startServer();
  EXPECT_EQ(call("GET", "/projects?size=20", "", token_).status, 200) << "and after a restart";
}

TEST_F(HostileRequestTest, ABatchOfTwoThousandEventsIsKeptWithinItsBound) {
  std::string batch = "[";
  for (int i = 0; i < 2000; ++i) batch += i ? ",{}" : "{}";
  batch += "]";
  ASSERT_EQ(call("POST", "/asset-events/event", batch, "", {{"X-APP-TOKEN", "t"}}).status, 204);
  EXPECT_EQ(state().count(DynamicScreenModule::kAssetEventsFile), DynamicScreenModule::kMaxRecords);
}

TEST_F(HostileRequestTest, EveryUserEndpointRefusesForgedAndExpiredTokens) {
  struct Endpoint {
    const char* method;
    const char* path;
    const char* body;
  };
  const Endpoint endpoints[] = {
      {"GET", "/account/state", ""},
      {"POST", "/murra-files/file", R"({"mime_type":"image/png","name":"a.png","size":1,"expire_in":60})"},
      {"GET", "/murra-files/file/6b3c6a8e-2f43-4c5a-9d1e-3f1f0f3e2a10", ""},
      {"POST", "/img-gen/request", R"({"prompt":"p","use_dall_e":true,"use_gemini":false})"},
      {"GET", "/img-gen/request/some-id", ""},
      {"GET", "/summary/projects", ""},
      {"GET", "/projects", ""},
      {"POST", "/projects", R"({"type":"pixel_drawing","data":{}})"},
      {"POST", "/projects/from-ml-result/some-id", ""},
      {"GET", "/ledger/overview", ""},
      {"POST", "/ledger/wallet/purchase", R"({"amount":1,"currency":"dot_well_coin","purchase_name":"x"})"},
      {"GET", "/social/profiles/me", ""},
      {"GET", "/social/me/activities", ""},
      {"GET", "/social/bookmarks/posts", ""},
      {"GET", "/recommendation/posts/recent", ""},
      {"POST", "/feedbacks/feedback", R"({"event_type":"e","value":"v","app_version":"1","local_ts_millis":1})"},
  };
  // A token of the right form that the account service never issued, and a real one expired.
  const std::string forged = std::string(64, 'a');
  const std::string expiring = anonymousToken();
  clock_->advance(std::chrono::hours(25));
  const std::string live = anonymousToken();
  for (const auto& endpoint : endpoints) {
    SCOPED_TRACE(std::string(endpoint.method) + " " + endpoint.path);
    EXPECT_EQ(call(endpoint.method, endpoint.path, endpoint.body, forged).status, 401);
    EXPECT_EQ(call(endpoint.method, endpoint.path, endpoint.body, expiring).status, 401);
    EXPECT_EQ(call(endpoint.method, endpoint.path, endpoint.body, "").status, 401);
    EXPECT_NE(call(endpoint.method, endpoint.path, endpoint.body, live).status, 401) << "a live token is let in";
  }
}

TEST_F(HostileRequestTest, LinksInTheStateFolderAreNeverFollowed) {
  namespace fs = std::filesystem;
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  writeFile(outside / "secret", "SECRET-BYTES");
  auto upload = [&](const std::string& bytes) {
    const HttpReply made = call(
        "POST", "/murra-files/file",
        nlohmann::json{{"mime_type", "image/png"}, {"name", "a.png"}, {"size", bytes.size()}, {"expire_in", 60}}.dump(),
        token_, {{"Host", "127.0.0.1:" + std::to_string(server().port())}});
    EXPECT_EQ(made.status, 200) << made.body;
    const std::string url = made.json()["upload_url"];
    const std::string target = url.substr(url.find("/murra-storage/"));
    const std::string id = made.json()["id"];
    return std::pair{id, client().send("PUT", target, {}, bytes).status};
  };

  const auto [id, stored] = upload("PNG");
  ASSERT_EQ(stored, 200);
  const fs::path files = state().folder() / "murra_files";
  EXPECT_EQ(platform::test::modeOf(files) & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(client().get("/murra-storage/" + id).body, "PNG");

  // A stored file replaced by a link to a file outside is not served.
  fs::remove(files / id);
  fs::create_symlink(outside / "secret", files / id);
  const HttpReply linked = client().get("/murra-storage/" + id);
  EXPECT_EQ(linked.status, 404);
  EXPECT_THAT(linked.body, Not(HasSubstr("SECRET")));

  // The files' folder replaced by a link: uploads are refused, nothing lands outside.
  fs::remove_all(files);
  fs::create_symlink(outside, files);
  const auto [other, refused] = upload("MORE");
  EXPECT_NE(refused, 200);
  EXPECT_FALSE(fs::exists(outside / other));
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "secret");
}

TEST_F(HostileRequestTest, ErrorBodiesNameNoAbsolutePath) {
  writeFile(state().folder() / "abtest_tests.json", "{ broken");
  const HttpReply reply = call("POST", "/abtest/v1", R"({"installation_id":"i","abtest_key":"palette"})", "",
                               {{"X-App-Key", "k"}, {"X-App-Version", "1"}, {"X-Device-Type", "ios"}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_THAT(reply.body, HasSubstr("abtest_tests.json")) << "the file is named";
  EXPECT_THAT(reply.body, Not(HasSubstr(dir_.path().string())));
}

}  // namespace
}  // namespace dotwell::services::test

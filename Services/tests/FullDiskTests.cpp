// A state folder whose disk is full: every kind of write is refused (507 with the reason) rather
// than acknowledged, what is kept stays as it was, and nothing refused shows up later, in memory
// or after a restart.
#include "ServicesFixture.h"

#include <Services/Mailbox.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

const HeaderList kFullDiskAnalyticsHeaders = {{"X-Device-Type", "ios"}, {"X-App-Version", "1"}, {"X-App-Key", "k"}};
const HeaderList kFullDiskPingHeaders = {{"X-Installation-ID", "i"},
                                         {"X-Server-App-Key", "k"},
                                         {"X-Device-Type", "ios"},
                                         {"X-App-Version", "1.0"},
                                         {"X-Sdk-Version", "1"}};
constexpr const char* kFullDiskIdentity = R"("app_key":"dotwell-dev","device_type":"ios","installation_id":"i-1")";

class FullDiskTest : public ServicesFixture {
 protected:
  HttpReply call(const std::string& method, const std::string& path, const std::string& body, HeaderList headers,
                 const std::optional<std::string>& token = std::nullopt) {
    if (token) headers.emplace_back("Authorization", "Bearer " + *token);
    if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
    return client().send(method, path, headers, body);
  }

  void restart() {
    server_->stop();
    startServer();
  }
};

TEST_F(FullDiskTest, EveryKindOfWriteIsRefusedAndLeavesTheStoreAsItWas) {
  writeFile(dir_ / "state" / "abtest_tests.json", R"({"palette": {"variations": ["a", "b"]}})");
  const std::string token = anonymousToken();
  const HttpReply project = call("POST", "/projects", R"({"type":"pixel_drawing","data":{"w":1}})", {}, token);
  ASSERT_LT(project.status, 300) << project.body;
  const std::string projectId = project.json().at("project_id");
  const HttpReply post = call("POST", "/projects/" + projectId + "/publish", "", {}, token);
  ASSERT_EQ(post.status, 200) << post.body;
  const std::string postId = post.json().at("post_id");
  ASSERT_EQ(call("GET", "/ledger/wallet/balance", "", {}, token).status, 200) << "the wallet exists";
  const HttpReply comment = call("POST", "/social/posts/" + postId + "/comments",
                                 R"({"text":"first","tagged_profiles":[],"parent_comment_id":null})", {}, token);
  ASSERT_EQ(comment.status, 200) << comment.body;
  const std::string commentId = comment.json().at("post_comment_id");

  struct Case {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    HeaderList headers;
    bool signedIn;
    const char* collection;
  };
  const json events = {
      {"events",
       {{{"event_type", "e"}, {"value", "v"}, {"local_event_index", 1}, {"local_ts_millis", 1}, {"online", true}}}}};
  const Case cases[] = {
      {"anonymous sign-up",
       "POST",
       "/account/anonymous/register",
       std::string("{") + kFullDiskIdentity + "}",
       {},
       false,
       "account_entities.json"},
      {"analytics batch", "POST", "/analytics/p/ios/insert", events.dump(), kFullDiskAnalyticsHeaders, false,
       "analytics_events.json"},
      {"metric report",
       "POST",
       "/metrics/p/ios/insert",
       R"({"event_type":"mx_metric_payload","value":"{}","local_ts_millis":1,"os_version":"17.2","os_name":"iOS",)"
       R"("screen_density":"3","emitting_app_version":"2.4.0","installation_id":"i"})",
       {{"X-App-Version", "1"}, {"X-App-Key", "k"}},
       false,
       "metric_payloads.json"},
      {"attribution token",
       "POST",
       "/attribution/token",
       R"({"token":"t","device_type":"ios","app_key":"k","installation_id":"i"})",
       {},
       false,
       "attribution_tokens.json"},
      {"A/B assignment",
       "POST",
       "/abtest/v1",
       R"({"installation_id":"i","abtest_key":"palette"})",
       {{"X-App-Key", "k"}, {"X-App-Version", "1"}, {"X-Device-Type", "ios"}},
       false,
       "abtest_assignments.json"},
      {"ads tracking",
       "POST",
       "/ads-tracking/mediation/max/app/dotwell-dev/device-type/ios/events",
       R"([{"event_type":"loaded"}])",
       {},
       false,
       "ads_tracking_events.json"},
      {"screen events",
       "POST",
       "/dynamic-screen/performance-tracking",
       R"([{"event_name":"a"}])",
       {{"X-APP-TOKEN", "t"}},
       false,
       "dynamic_screen_events.json"},
      {"session ping", "POST", "/sessions/ping", "", kFullDiskPingHeaders, false, "session_pings.json"},
      {"generation",
       "POST",
       "/img-gen/request",
       R"({"prompt":"p","use_dall_e":true,"use_gemini":false})",
       {},
       true,
       "img_gen_requests.json"},
      {"purchase",
       "POST",
       "/ledger/wallet/purchase",
       R"({"amount":1,"currency":"dot_well_coin","purchase_name":"hint"})",
       {},
       true,
       "ledger_wallets.json"},
      {"new project", "POST", "/projects", R"({"type":"pixel_drawing","data":{}})", {}, true, "creation_projects.json"},
      {"publication", "POST", "/projects/" + projectId + "/publish", "", {}, true, "community_published_posts.json"},
      {"like", "POST", "/social/posts/" + postId + "/likes", "", {}, true, "community_users.json"},
      {"comment",
       "POST",
       "/social/posts/" + postId + "/comments",
       R"({"text":"hi","tagged_profiles":[],"parent_comment_id":null})",
       {},
       true,
       "community_comments.json"},
      {"comment removal",
       "DELETE",
       "/social/posts/" + postId + "/comments/" + commentId,
       "",
       {},
       true,
       "community_comments.json"},
      {"profile",
       "PUT",
       "/social/profiles/me",
       R"({"username":"u","display_name":"U","profile_picture_file_id":"","bio":"","preferred_language":"en"})",
       {},
       true,
       "community_profiles.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = state().read(c.collection);
    state().failCommitsForTesting(true);
    const HttpReply refused = call(c.method, c.path, c.body, c.headers,
                                   c.signedIn ? std::optional<std::string>(token) : std::nullopt);
    state().failCommitsForTesting(false);
    EXPECT_EQ(refused.status, 507) << refused.body;
    EXPECT_NE(refused.body.find("full"), std::string::npos) << "the answer says why: " << refused.body;
    EXPECT_EQ(refused.body.find("access_token"), std::string::npos) << "no tokens are handed out";
    EXPECT_EQ(state().read(c.collection), before) << "the refused write left nothing";
  }
}

TEST_F(FullDiskTest, RefusedAccountChangesAreForgottenInMemoryAndAfterARestart) {
  const HttpReply signUp = call(
      "POST", "/account/mail/register",
      std::string(R"({"email":"eve@example.com","password":"password-1",)") + kFullDiskIdentity + "}", {});
  ASSERT_EQ(signUp.status, 200) << signUp.body;
  const std::string access = signUp.json().at("access_token");
  const std::string refresh = signUp.json().at("refresh_token");
  const std::size_t mailsBefore = server().mailbox().mails().size();

  state().failCommitsForTesting(true);
  const HttpReply refreshed = call("POST", "/account/token/refresh", R"({"refresh_token":")" + refresh + R"("})", {});
  EXPECT_EQ(refreshed.status, 507) << refreshed.body;
  EXPECT_EQ(refreshed.json().at("kind"), "insufficient_storage");
  EXPECT_EQ(
      call("POST", "/account/mail/one-time-code/request", R"({"app_key":"k","email":"eve@example.com"})", {}).status,
      507);
  EXPECT_EQ(call("POST", "/account/logout", "", {}, access).status, 507);
  EXPECT_EQ(call("PUT", "/account/mail/password",
                 std::string(R"({"old_password":"password-1","password":"password-2",)") + kFullDiskIdentity + "}", {},
                 access)
                .status,
            507);
  state().failCommitsForTesting(false);

  EXPECT_EQ(server().mailbox().mails().size(), mailsBefore) << "no code is mailed that the store does not know";
  // Memory is what the store holds: the refused refresh and sign-out never happened.
  EXPECT_EQ(call("GET", "/account/state", "", {}, access).status, 200);
  for (bool restarted : {false, true}) {
    if (restarted) restart();
    SCOPED_TRACE(restarted ? "after a restart" : "before a restart");
    EXPECT_EQ(call("GET", "/account/state", "", {}, access).status, 200);
  }
  EXPECT_EQ(call("POST", "/account/token/refresh", R"({"refresh_token":")" + refresh + R"("})", {}).status, 200)
      << "the refresh token the refused call would have replaced still works";
  EXPECT_EQ(call("POST", "/account/mail/login",
                 std::string(R"({"email":"eve@example.com","password":"password-1",)") + kFullDiskIdentity + "}", {})
                .status,
            200)
      << "the refused password change never happened";
}

TEST_F(FullDiskTest, TokensOfRefusedSignUpsAreNeverHonoured) {
  state().failCommitsForTesting(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(call("POST", "/account/anonymous/register", std::string("{") + kFullDiskIdentity + "}", {}).status, 507);
  }
  state().failCommitsForTesting(false);
  EXPECT_EQ(state().count("account_entities.json"), 0u);
  // The store takes writes again: the next sign-up is kept and its token works after a restart.
  const std::string token = anonymousToken();
  restart();
  EXPECT_EQ(call("GET", "/account/state", "", {}, token).status, 200);
}

}  // namespace
}  // namespace dotwell::services::test

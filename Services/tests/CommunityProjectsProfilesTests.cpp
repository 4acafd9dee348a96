// The creation service's projects and the social service's profiles: each user's projects from
// creation to publication (the post served first), the summaries from the same records, profiles
// with their follows, searches and top list, and the refusals naming the member.
#include "ServicesFixture.h"

#include <Services/CommunityState.h>
#include <Services/CreationModule.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

constexpr const char* kProjectsManifest =
    R"({"posts_folder": "posts", "post_ids": ["p1"], "shortlist_post_ids": ["p1"]})";
constexpr const char* kPost = R"({"post_id":"p1","status":"published","type":"pixel_drawing",
  "data":{"title":"Cat","pixel_drawing_id":"d1","colors":{"1":"#FFFFFF"},"matrix":[[1]]},"created_at":5,"updated_at":5,
  "reported":false,"liked":false,"bookmarked":false,"nb_likes":3,"nb_comments":0,"nb_forked":0,
  "author":{"profile_id":"studio","username":"dotwell_studio","display_name":"Dotwell Studio",
  "profile_picture_file_id":"invalid_remote_id","bio":"","nb_follows":0,"nb_followers":1200,"nb_likes":0,
  "nb_posts":0,"followed":false,"reported":false,"is_me":false}})";

class ProjectsAndProfilesTest : public ServicesFixture {
 protected:
  void SetUp() override {
    writeFile(contentDir() / "manifest.json", kProjectsManifest);
    writeFile(contentDir() / "posts" / "p1.json", kPost);
    ServicesFixture::SetUp();
    alice_ = signUp("a");
    bob_ = signUp("b");
  }

  std::string signUp(const std::string& installation) {
    const HttpReply reply = client().postJson(
        "/account/anonymous/register",
        R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":")" + installation + R"("})");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().value("access_token", "");
  }

  HttpReply call(const std::string& token, const std::string& method, const std::string& target,
                 const std::string& body = "") {
    HeaderList headers{{"Authorization", "Bearer " + token}};
    if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
    return client().send(method, target, headers, body);
  }

  std::string alice_;
  std::string bob_;
};

TEST_F(ProjectsAndProfilesTest, AProjectGoesFromAPostThroughAPatchToAPublishedPost) {
  const HttpReply created = call(alice_, "POST", "/projects/from-post/p1");
  ASSERT_EQ(created.status, 200) << created.body;
  const json project = created.json();
  const std::string id = project["project_id"];
  EXPECT_EQ(project["original_post_id"], "p1");
  EXPECT_EQ(project["data"]["pixel_drawing_id"], "d1");

  const std::string patch =
      R"({"data":{"pixel_drawing_id":"d1","progression_matrix":[[1]],"completion":1.0,"completion_status":"done"}})";
  const HttpReply patched = call(alice_, "PUT", "/projects/" + id, patch);
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.json()["data"]["completion_status"], "done");
  EXPECT_EQ(patched.json()["data"]["progression"], json::parse("[[1]]"));

  // Only its owner sees it, in the page and in the summaries.
  EXPECT_EQ(call(alice_, "GET", "/projects?size=20").json()["data"].size(), 1u);
  EXPECT_EQ(call(bob_, "GET", "/projects?size=20").json()["data"].size(), 0u);
  EXPECT_EQ(call(bob_, "GET", "/projects/" + id).status, 404);
  EXPECT_EQ(call(alice_, "GET", CreationModule::kSummaryPath).json().size(), 1u);
  EXPECT_EQ(call(bob_, "GET", CreationModule::kSummaryPath).json().size(), 0u);

  const HttpReply published = call(alice_, "POST", "/projects/" + id + "/publish");
  ASSERT_EQ(published.status, 200) << published.body;
  const std::string post = published.json()["post_id"];
  EXPECT_EQ(call(bob_, "GET", "/recommendation/posts/recent?size=5").json()["data"][0]["post_id"], post);
  EXPECT_EQ(call(alice_, "GET", "/social/profiles/me/posts?size=5").json()["data"][0]["post_id"], post);

  ASSERT_EQ(call(alice_, "DELETE", "/projects/" + id).status, 204);
  EXPECT_EQ(call(alice_, "GET", "/projects?size=20").json()["data"].size(), 0u);
  EXPECT_EQ(call(alice_, "GET", CreationModule::kSummaryPath).json().size(), 0u);
}

TEST_F(ProjectsAndProfilesTest, BadProjectRequestsAreRefusedNamingTheMember) {
  const std::string id = call(alice_, "POST", "/projects",
                              R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"d"}})")
                             .json()["project_id"];
  struct Case {
    const char* name;
    std::string method;
    std::string target;
    std::string body;
    int status;
    std::string mentions;
  };
  const std::vector<Case> cases{
      {"data not an object", "POST", "/projects", R"({"type":"t","data":"{}"})", 400, "body.data"},
      {"no type", "POST", "/projects", R"({"data":{}})", 400, "body.type"},
      {"an unexpected member", "POST", "/projects", R"({"type":"t","data":{},"x":1})", 400, "body.x"},
      {"a patch for another drawing", "PUT", "/projects/" + id,
       R"({"data":{"pixel_drawing_id":"zz","progression_matrix":[],"completion":0,"completion_status":"x"}})", 400,
       "pixel_drawing_id"},
      {"a patch without completion", "PUT", "/projects/" + id,
       R"({"data":{"pixel_drawing_id":"d","progression_matrix":[],"completion_status":"x"}})", 400, "completion"},
      {"an unknown post", "POST", "/projects/from-post/nope", "", 404, ""},
      {"an unknown generation", "POST", "/projects/from-ml-result/nope", "", 404, ""},
      {"an overlong id", "GET", "/projects/" + std::string(200, 'x'), "", 400, "id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = call(alice_, c.method, c.target, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_NE(reply.body.find(c.mentions), std::string::npos) << reply.body;
  }
  EXPECT_EQ(client().send("GET", "/projects?size=5", {}, "").status, 401);
}

TEST_F(ProjectsAndProfilesTest, ProfilesFollowSearchAndRankTheStudioFirst) {
  const HttpReply unnamed = call(alice_, "GET", "/social/profiles/me");
  ASSERT_EQ(unnamed.status, 200) << "a new account's profile has no name yet";
  EXPECT_EQ(unnamed.json()["username"], "");
  EXPECT_EQ(unnamed.json()["is_me"], true);
  const std::string profile =
      R"({"username":"alice","display_name":"Alice","profile_picture_file_id":"","bio":"hi","preferred_language":"en"})";
  EXPECT_EQ(call(alice_, "PUT", "/social/profiles/me", profile).status, 201);
  EXPECT_EQ(call(alice_, "PUT", "/social/profiles/me", profile).status, 200);
  EXPECT_EQ(call(bob_, "PUT", "/social/profiles/me", std::string(profile)).status, 409) << "alice is taken";
  const HttpReply unknownPicture = call(
      bob_, "PUT", "/social/profiles/me",
      R"({"username":"bob","display_name":"","profile_picture_file_id":"0000","bio":"","preferred_language":"en"})");
  EXPECT_EQ(unknownPicture.status, 400);
  EXPECT_NE(unknownPicture.body.find("profile_picture_file_id"), std::string::npos);
  ASSERT_EQ(
      call(bob_, "PUT", "/social/profiles/me",
           R"({"username":"bob","display_name":"Bob","profile_picture_file_id":"","bio":"","preferred_language":"en"})")
          .status,
      201);

  const std::string aliceId = call(alice_, "GET", "/social/profiles/me").json()["profile_id"];
  EXPECT_EQ(call(bob_, "POST", "/social/profiles/" + aliceId + "/followers").status, 204);
  EXPECT_EQ(call(bob_, "POST", "/social/profiles/" + aliceId + "/followers").status, 409);
  EXPECT_EQ(call(bob_, "POST", "/social/profiles/studio/followers").status, 204);
  const json seen = call(bob_, "GET", "/social/profiles/" + aliceId).json();
  EXPECT_EQ(seen["nb_followers"], 1);
  EXPECT_EQ(seen["followed"], true);
  EXPECT_EQ(seen["is_me"], false);
  // Who follows whom and the names taken are read again from the store when the services start.
  server_.reset();
  startServer();
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/" + aliceId).json()["nb_followers"], 1) << "after a restart";
  EXPECT_EQ(call(bob_, "PUT", "/social/profiles/me", std::string(profile)).status, 409) << "alice is still taken";
  EXPECT_EQ(call(alice_, "GET", "/social/profiles/" + aliceId + "/followers?size=5").json()["data"][0]["username"],
            "bob");
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/me/follows?size=5").json()["data"].size(), 2u);

  const json found = call(bob_, "GET", "/social/profiles?query=ALI&size=5").json();
  ASSERT_EQ(found["data"].size(), 1u);
  EXPECT_EQ(found["data"][0]["username"], "alice");
  const json top = call(bob_, "GET", "/recommendation/profiles/top?size=1").json();
  EXPECT_EQ(top["data"][0]["display_name"], "Dotwell Studio");
  EXPECT_EQ(top["data"][0]["nb_followers"], 1201);
  const json next = call(
                        bob_, "GET",
                        "/recommendation/profiles/top?size=5&page_cursor=" + top["next_page_cursor"].get<std::string>())
                        .json();
  EXPECT_EQ(next["data"][0]["username"], "alice") << "then the users by followers";

  EXPECT_EQ(call(alice_, "DELETE", "/social/profiles/me").status, 204);
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/" + aliceId).status, 404);
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/me/follows?size=5").json()["data"].size(), 1u);
  EXPECT_EQ(call(bob_, "PUT", "/social/profiles/me", std::string(profile)).status, 200) << "alice's name is free";
}

}  // namespace
}  // namespace dotwell::services::test

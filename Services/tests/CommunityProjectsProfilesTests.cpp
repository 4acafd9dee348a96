// The creation service's projects and the social service's profiles: each user's projects from
// creation to publication (the post served first), the summaries from the same records, profiles
// with their follows, searches and top list, the refusals naming the member, and the deletion of a
// user's data with what a later provider sign-in then finds.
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

// Plays several signed-in users against the project, profile, post and account routes and checks
// what each of them sees afterwards. SetUp provides one studio post and two anonymous accounts,
// and the access token given to call decides who is asking. State builds up within a test, so the
// order of requests counts: list sizes, like counts and follower counts are the result of the
// steps before them. Restarts and refused commits are used to compare what is served with what the
// store kept.
constexpr const char* kProjectsManifest =
    R"({"posts_folder": "posts", "post_ids": ["p1"], "shortlist_post_ids": ["p1"]})";
// Later checks build on its counts: one follow raises the studio's 1200 followers to 1201, and the
// 3 likes must be back once a user who liked the post is deleted.
constexpr const char* kPost = R"({"post_id":"p1","status":"published","type":"pixel_drawing",
  "data":{"title":"Cat","pixel_drawing_id":"d1","colors":{"1":"#FFFFFF"},"matrix":[[1]]},"created_at":5,"updated_at":5,
  "reported":false,"liked":false,"bookmarked":false,"nb_likes":3,"nb_comments":0,"nb_forked":0,
  "author":{"profile_id":"studio","username":"dotwell_studio","display_name":"Dotwell Studio",
  "profile_picture_file_id":"invalid_remote_id","bio":"","nb_follows":0,"nb_followers":1200,"nb_likes":0,
  "nb_posts":0,"followed":false,"reported":false,"is_me":false}})";

class ProjectsAndProfilesTest : public ServicesFixture {
 protected:
  void SetUp() override {
    // The content is written before the base SetUp so that it is in place when the services start.
    // The sign-ups follow it because they need a server to answer them.
    writeFile(contentDir() / "manifest.json", kProjectsManifest);
    writeFile(contentDir() / "posts" / "p1.json", kPost);
    ServicesFixture::SetUp();
    alice_ = signUp("a");
    bob_ = signUp("b");
  }

  // The installation is joined into the JSON without escaping, so it must not contain quotes or
  // backslashes. A failed sign-up marks the test as failed but does not stop it here.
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
    // Requests without a body, such as publish or follow, go out without a content type.
    if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
    return client().send(method, target, headers, body);
  }

  /// The answer to a Google sign-in of the stand-in identity `subject` from `token`'s account.
  json googleSignIn(const std::string& token, const std::string& subject) {
    // The account being signed in from is named by access_token in the body, not by an
    // Authorization header.
    const json body = {{"app_key", "dotwell-dev"},
                       {"device_type", "ios"},
                       {"installation_id", "i-1"},
                       {"access_token", token},
                       {"provider_token", "local.google." + subject}};
    const HttpReply reply = client().postJson("/account/provider/google/token", body.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    // A conflict is also answered with 200, so a caller that may meet one has to look at the
    // conflict member before using the tokens.
    return reply.json();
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

  // The drawing id must be the project's own, here d1 as copied from the post; a different one is
  // refused with 400.
  const std::string patch =
      R"({"data":{"pixel_drawing_id":"d1","progression_matrix":[[1]],"completion":1.0,"completion_status":"done"}})";
  const HttpReply patched = call(alice_, "PUT", "/projects/" + id, patch);
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.json()["data"]["completion_status"], "done");
  // The matrix is sent as progression_matrix but served as progression.
  EXPECT_EQ(patched.json()["data"]["progression"], json::parse("[[1]]"));

  // Only its owner sees it, in the page and in the summaries.
  EXPECT_EQ(call(alice_, "GET", "/projects?size=20").json()["data"].size(), 1u);
  EXPECT_EQ(call(bob_, "GET", "/projects?size=20").json()["data"].size(), 0u);
  // A list leaves out another user's project without an error, while asking for it by id gets the
  // 404 of an id that does not exist.
  EXPECT_EQ(call(bob_, "GET", "/projects/" + id).status, 404);
  EXPECT_EQ(call(alice_, "GET", CreationModule::kSummaryPath).json().size(), 1u);
  EXPECT_EQ(call(bob_, "GET", CreationModule::kSummaryPath).json().size(), 0u);

  const HttpReply published = call(alice_, "POST", "/projects/" + id + "/publish");
  ASSERT_EQ(published.status, 200) << published.body;
  const std::string post = published.json()["post_id"];
  // The new post stands ahead of p1 for another user too, so the recent list puts the latest
  // publication first.
  EXPECT_EQ(call(bob_, "GET", "/recommendation/posts/recent?size=5").json()["data"][0]["post_id"], post);
  EXPECT_EQ(call(alice_, "GET", "/social/profiles/me/posts?size=5").json()["data"][0]["post_id"], post);

  // One deletion has to empty both views, the page and the summaries.
  ASSERT_EQ(call(alice_, "DELETE", "/projects/" + id).status, 204);
  EXPECT_EQ(call(alice_, "GET", "/projects?size=20").json()["data"].size(), 0u);
  EXPECT_EQ(call(alice_, "GET", CreationModule::kSummaryPath).json().size(), 0u);
}

TEST_F(ProjectsAndProfilesTest, BadProjectRequestsAreRefusedNamingTheMember) {
  // The two patch rows use this project. Its drawing is d, so zz is a mismatch, while the patch
  // that names d can fail only by its missing completion.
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
  // In the first row data is the text of an object, not an object. The 200-character id is refused
  // for its length with 400, before it could count as merely unknown.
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
  // Goes through the client directly because call adds an Authorization header to every request.
  EXPECT_EQ(client().send("GET", "/projects?size=5", {}, "").status, 401);
}

TEST_F(ProjectsAndProfilesTest, ProfilesFollowSearchAndRankTheStudioFirst) {
  const HttpReply unnamed = call(alice_, "GET", "/social/profiles/me");
  ASSERT_EQ(unnamed.status, 200) << "a new account's profile has no name yet";
  EXPECT_EQ(unnamed.json()["username"], "");
  EXPECT_EQ(unnamed.json()["is_me"], true);
  const std::string profile =
      R"({"username":"alice","display_name":"Alice","profile_picture_file_id":"","bio":"hi","preferred_language":"en"})";
  EXPECT_EQ(call(alice_, "PUT", "/social/profiles/me", profile).status, 200) << "created: 200, as the app accepts";
  // Saving the same profile again must not clash with the user's own name; only another user's
  // claim to it gets 409.
  EXPECT_EQ(call(alice_, "PUT", "/social/profiles/me", profile).status, 200);
  EXPECT_EQ(call(bob_, "PUT", "/social/profiles/me", std::string(profile)).status, 409) << "alice is taken";
  // The picture id matches no stored file, and the refusal has to say which member was wrong.
  const HttpReply unknownPicture = call(
      bob_, "PUT", "/social/profiles/me",
      R"({"username":"bob","display_name":"","profile_picture_file_id":"0000","bio":"","preferred_language":"en"})");
  EXPECT_EQ(unknownPicture.status, 400);
  EXPECT_NE(unknownPicture.body.find("profile_picture_file_id"), std::string::npos);
  ASSERT_EQ(
      call(bob_, "PUT", "/social/profiles/me",
           R"({"username":"bob","display_name":"Bob","profile_picture_file_id":"","bio":"","preferred_language":"en"})")
          .status,
      200);

  const std::string aliceId = call(alice_, "GET", "/social/profiles/me").json()["profile_id"];
  EXPECT_EQ(call(bob_, "POST", "/social/profiles/" + aliceId + "/followers").status, 204);
  // A repeated follow is refused and not counted twice: the profile read next shows one follower.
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
  // Bob's two follows are alice and the studio.
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/me/follows?size=5").json()["data"].size(), 2u);

  // The query is in capitals and only part of the name, so the search ignores case and accepts a
  // partial match.
  const json found = call(bob_, "GET", "/social/profiles?query=ALI&size=5").json();
  ASSERT_EQ(found["data"].size(), 1u);
  EXPECT_EQ(found["data"][0]["username"], "alice");
  // A page of one holds just the studio and leaves a cursor for the rest. Its count is the 1200
  // from the content plus Bob's follow.
  const json top = call(bob_, "GET", "/recommendation/profiles/top?size=1").json();
  EXPECT_EQ(top["data"][0]["display_name"], "Dotwell Studio");
  EXPECT_EQ(top["data"][0]["nb_followers"], 1201);
  // The cursor continues after the studio, where alice with one follower comes before bob with
  // none.
  const json next = call(
                        bob_, "GET",
                        "/recommendation/profiles/top?size=5&page_cursor=" + top["next_page_cursor"].get<std::string>())
                        .json();
  EXPECT_EQ(next["data"][0]["username"], "alice") << "then the users by followers";

  EXPECT_EQ(call(alice_, "DELETE", "/social/profiles/me").status, 204);
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/" + aliceId).status, 404);
  // Deleting the profile also ends the follows that pointed to it: of Bob's two, only the studio
  // is left.
  EXPECT_EQ(call(bob_, "GET", "/social/profiles/me/follows?size=5").json()["data"].size(), 1u);
  // Bob can rename himself to alice now, which got 409 twice while she held the name.
  EXPECT_EQ(call(bob_, "PUT", "/social/profiles/me", std::string(profile)).status, 200) << "alice's name is free";
}

}  // namespace
}  // namespace dotwell::services::test

namespace dotwell::services::test {
namespace {

TEST_F(ProjectsAndProfilesTest, DeletingMyProfileDeletesMyDataAndTheNextSignInIsANewAccount) {
  // Signing in turns Alice's anonymous account into one with an identity, which the second half of
  // the test signs in with again.
  const json signedIn = googleSignIn(alice_, "ada");
  const std::string ada = signedIn["access_token"];
  const std::string adaUser = signedIn["user_id"];
  ASSERT_EQ(call(ada, "PUT", "/social/profiles/me",
                 R"({"username":"ada","display_name":"Ada","profile_picture_file_id":"","bio":"",)"
                 R"("preferred_language":"en"})")
                .status,
            200);
  ASSERT_EQ(call(ada, "POST", "/social/bookmarks/posts/p1").status, 204);
  ASSERT_EQ(call(ada, "POST", "/social/posts/p1/likes").status, 204);
  // The user id serves as the profile id in the path.
  ASSERT_EQ(call(bob_, "POST", "/social/profiles/" + adaUser + "/followers").status, 204);
  const std::string project = call(ada, "POST", "/projects/from-post/p1").json()["project_id"];
  const std::string post = call(ada, "POST", "/projects/" + project + "/publish").json()["post_id"];
  // Another user's marks, project and post, published after Ada's, stay whatever Ada deletes.
  ASSERT_EQ(call(bob_, "POST", "/social/bookmarks/posts/p1").status, 204);
  const std::string bobsProject = call(bob_, "POST", "/projects/from-post/p1").json()["project_id"];
  const std::string bobsPost = call(bob_, "POST", "/projects/" + bobsProject + "/publish").json()["post_id"];

  ASSERT_EQ(call(ada, "DELETE", "/social/profiles/me").status, 204);

  // Nothing of it is served again, to the user or to anyone else, and nothing comes back with a
  // restart: each part was kept deleted before the answer.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      // Stopping and starting again leaves the second pass with only what the store kept, so a
      // deletion made just in memory would show up here.
      server_->stop();
      startServer();
    }
    // Ada's token still works after the deletion, and her lists are answered empty rather than
    // refused.
    EXPECT_EQ(call(ada, "GET", "/social/bookmarks/posts?size=10").json()["data"].size(), 0u);
    EXPECT_EQ(call(ada, "GET", "/projects?size=20").json()["data"].size(), 0u);
    EXPECT_EQ(call(ada, "GET", CreationModule::kSummaryPath).json().size(), 0u);
    const json recent = call(bob_, "GET", "/recommendation/posts/recent?size=10").json()["data"];
    std::vector<std::string> shown;
    for (const auto& each : recent) shown.push_back(each["post_id"]);
    // Newest first, with Ada's post gone from between the two that remain.
    EXPECT_THAT(shown, testing::ElementsAre(bobsPost, "p1"));
    // Asking for the deleted post by its id gives an empty list, not an error.
    EXPECT_EQ(call(bob_, "POST", "/social/posts", json({{"ids", {post}}}).dump()).json().size(), 0u);
    // The last entry is p1, whose own count is 3; Ada's like had been added on top of it.
    EXPECT_EQ(recent.back()["nb_likes"], 3) << "the like went with the user";
    EXPECT_EQ(call(bob_, "GET", "/social/profiles/" + adaUser).status, 404);
    EXPECT_EQ(call(bob_, "GET", "/social/profiles/me/follows?size=10").json()["data"].size(), 0u);
    // Bob's bookmark and project are the counterpart: the deletion must not reach beyond its user.
    EXPECT_EQ(call(bob_, "GET", "/social/bookmarks/posts?size=10").json()["data"].size(), 1u);
    EXPECT_EQ(call(bob_, "GET", "/projects?size=20").json()["data"].size(), 1u);
  }
  EXPECT_EQ(call(ada, "DELETE", "/social/profiles/me").status, 204) << "asking again deletes nothing more";

  // Signed out, the device's next account meets no owner of the identity: a new account, with
  // no profile and no bookmarks, and no question.
  ASSERT_EQ(call(ada, "POST", "/account/logout").status, 200);
  const std::string device = signUp("after-deletion");
  const json again = googleSignIn(device, "ada");
  // The conflict member may be absent, which reads as false here.
  EXPECT_EQ(again.value("conflict", false), false);
  ASSERT_TRUE(again.contains("access_token")) << again.dump();
  const std::string fresh = again["access_token"];
  // The same identity gets a new user id, so the deleted account is not revived.
  EXPECT_NE(again["user_id"], adaUser);
  EXPECT_EQ(call(fresh, "GET", "/social/profiles/me").json()["username"], "");
  EXPECT_EQ(call(fresh, "GET", "/social/bookmarks/posts?size=10").json()["data"].size(), 0u);
}

TEST_F(ProjectsAndProfilesTest, ADeletionTheDiskRefusesIsAnsweredSoAndKeepsEverythingUntilAskedAgain) {
  struct Case {
    const char* name;
    bool withData;  // false: nothing but the sign-in identity, so only the account's part is refused
  };
  for (const Case& c : {Case{"a user with every kind of data", true}, Case{"a user with only an identity", false}}) {
    SCOPED_TRACE(c.name);
    // Each case has its own identity, so the second cannot meet an account left by the first.
    const std::string subject = c.withData ? "cy" : "dee";
    const json signedIn = googleSignIn(signUp(subject), subject);
    const std::string token = signedIn["access_token"];
    const std::string user = signedIn["user_id"];
    std::string post;
    if (c.withData) {
      ASSERT_EQ(call(token, "POST", "/social/bookmarks/posts/p1").status, 204);
      const std::string project = call(token, "POST", "/projects/from-post/p1").json()["project_id"];
      post = call(token, "POST", "/projects/" + project + "/publish").json()["post_id"];
    }

    // Commits fail for this one request only. The switch is turned off before anything is checked,
    // because the sign-ins and the second deletion below need to be stored.
    state().failCommitsForTesting(true);
    const HttpReply refused = call(token, "DELETE", "/social/profiles/me");
    state().failCommitsForTesting(false);
    // 507 is HTTP's Insufficient Storage, so the client can tell a store that failed from a
    // request that was wrong.
    EXPECT_EQ(refused.status, 507) << refused.body;

    // Memory is what the store holds: the data is served and the identity still signs in to it.
    if (c.withData) {
      // The deletion covers several kinds of data, and none of them may be gone when the answer
      // says that it failed.
      EXPECT_EQ(call(token, "GET", "/social/bookmarks/posts?size=10").json()["data"].size(), 1u);
      EXPECT_EQ(call(bob_, "POST", "/social/posts", json({{"ids", {post}}}).dump()).json().size(), 1u);
    }
    // Signs in from a newly made account, so getting the old user id back proves that the identity
    // still leads to it.
    EXPECT_EQ(googleSignIn(signUp(subject + "-2"), subject)["user_id"], user);

    // The same request succeeds once commits work again, and only then does the identity lead to a
    // new user.
    ASSERT_EQ(call(token, "DELETE", "/social/profiles/me").status, 204);
    EXPECT_NE(googleSignIn(signUp(subject + "-3"), subject)["user_id"], user);
    if (c.withData) {
      EXPECT_EQ(call(bob_, "POST", "/social/posts", json({{"ids", {post}}}).dump()).json().size(), 0u);
    }
  }
}

TEST_F(ProjectsAndProfilesTest, SigningBackInAsksOnlyWhenTheDeviceHoldsPicturesTheAccountLacks) {
  const json owner = googleSignIn(alice_, "ada");
  const std::string adaUser = owner["user_id"];
  // The account owns one picture, made from p1. The cases below differ in whether the device has
  // something that is not among its pictures.
  ASSERT_EQ(call(owner["access_token"], "POST", "/projects/from-post/p1").status, 200);
  ASSERT_EQ(call(owner["access_token"], "POST", "/account/logout").status, 200);

  // target and body describe the POST that makes the picture. With deletedSince it is deleted
  // again before the sign-in.
  struct Picture {
    std::string target;
    std::string body;
    bool deletedSince = false;
  };
  struct Case {
    const char* name;
    std::vector<Picture> devicePictures;
    bool asks;
  };
  const std::string ownDrawing = R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"mine"}})";
  // The second device's picture comes from the same post as the account's, so moving over loses
  // nothing. The third holds the drawing mine, which the account lacks, and is asked. The fourth
  // made the same drawing but deleted it, so there is nothing left to ask about.
  const std::vector<Case> cases = {
      {"a device without pictures", {}, false},
      {"a device holding the account's own picture", {{"/projects/from-post/p1", ""}}, false},
      {"a device holding a picture of its own", {{"/projects", ownDrawing}}, true},
      {"a device whose own picture was deleted", {{"/projects", ownDrawing, true}}, false},
  };
  // Numbers the installations device-1 to device-4, so each case starts from an account of its
  // own.
  int device = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string token = signUp("device-" + std::to_string(++device));
    for (const Picture& picture : c.devicePictures) {
      const HttpReply made = call(token, "POST", picture.target, picture.body);
      ASSERT_EQ(made.status, 200) << made.body;
      if (picture.deletedSince) {
        ASSERT_EQ(call(token, "DELETE", "/projects/" + made.json()["project_id"].get<std::string>()).status, 204);
      }
    }
    const json answer = googleSignIn(token, "ada");
    EXPECT_EQ(answer.value("conflict", false), c.asks) << answer.dump();
    if (!c.asks) {
      // Without a question the device is moved straight to the identity's existing account.
      EXPECT_EQ(answer["user_id"], adaUser);
    }
  }

  // A signed-in (not anonymous) account is always asked: moving would leave it behind.
  const json other = googleSignIn(bob_, "bea");
  EXPECT_EQ(googleSignIn(other["access_token"], "ada").value("conflict", false), true);
}

}  // namespace
}  // namespace dotwell::services::test

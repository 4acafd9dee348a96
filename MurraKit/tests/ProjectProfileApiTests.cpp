// The project and profile API clients: the URL, method and body of each operation (ids, query
// texts and cursors percent-encoded), and the strict decoding of the two wire models.
#include "ProjectProfileTestSupport.h"

#include <v2/profile/ProfileApi.h>
#include <v2/project/ProjectApi.h>

#include <gtest/gtest.h>

#include <functional>

namespace murra::v2::test {
namespace {

using models::RemoteId;

class ProjectProfileApis : public ProjectProfileStoreTest {
 protected:
  project::ProjectApiImpl projectApi{"http://creation.test", client};
  profile::ProfileApiImpl profileApi{"http://social.test", "http://recommendation.test", client};

  /// The one request `call` sent, as "METHOD url".
  template <class T>
  std::string requestOf(std::function<platform::Task<T>()> call) {
    client->requests.clear();
    (void)run(call());
    EXPECT_EQ(client->requests.size(), 1u);
    return client->requests.empty() ? "" : client->urls().front();
  }
};

TEST_F(ProjectProfileApis, EveryOperationAddressesItsEndpoint) {
  using ProjectCall = std::function<platform::Task<network::Response<project::RemoteProject>>()>;
  struct Case {
    std::string expected;
    std::function<std::string()> send;
  };
  const std::vector<Case> cases{
      {"GET http://creation.test/projects?size=20", [&] { return requestOf<network::Response<project::ProjectPage>>([&] { return projectApi.getMyProjects(20, std::nullopt); }); }},
      {"GET http://creation.test/projects?size=20&page_cursor=c2", [&] { return requestOf<network::Response<project::ProjectPage>>([&] { return projectApi.getMyProjects(20, "c2"); }); }},
      {"GET http://creation.test/projects?size=20&page_cursor=a%26size%3D1", [&] { return requestOf<network::Response<project::ProjectPage>>([&] { return projectApi.getMyProjects(20, "a&size=1"); }); }},
      {"POST http://creation.test/projects/p1/publish", [&] { return requestOf<network::Response<post::RemotePost>>([&] { return projectApi.publishProject(RemoteId{"p1"}); }); }},
      {"DELETE http://creation.test/projects/p%2F1", [&] { return requestOf<network::Response<network::Nothing>>([&] { return projectApi.archiveProject(RemoteId{"p/1"}); }); }},
      {"POST http://creation.test/projects/from-post/x1", [&] { return requestOf<network::Response<project::RemoteProject>>(ProjectCall([&] { return projectApi.createProjectFromPost(RemoteId{"x1"}); })); }},
      {"POST http://creation.test/projects/from-ml-result/m1", [&] { return requestOf<network::Response<project::RemoteProject>>(ProjectCall([&] { return projectApi.createProjectFromMlResult(RemoteId{"m1"}); })); }},
      {"GET http://creation.test/projects/p1", [&] { return requestOf<network::Response<project::RemoteProject>>(ProjectCall([&] { return projectApi.getProject(RemoteId{"p1"}); })); }},
      {"GET http://social.test/profiles/p1/followers?size=20&page_cursor=c2", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getFollowers(RemoteId{"p1"}, 20, "c2"); }); }},
      {"GET http://social.test/profiles/p1/follows?size=20&page_cursor=c2", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getFollowings(RemoteId{"p1"}, 20, "c2"); }); }},
      {"GET http://social.test/posts/q1/likes?size=5", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getPostLikers(RemoteId{"q1"}, 5, std::nullopt); }); }},
      {"GET http://recommendation.test/profiles/top?size=10", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getTopProfiles(10, std::nullopt); }); }},
      {"GET http://social.test/profiles?query=anna&size=20&next_page_cursor=c2", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getProfilesForQuery("anna", 20, "c2"); }); }},
      {"GET http://social.test/profiles?query=a%20b%26c%3Dd&size=20", [&] { return requestOf<network::Response<profile::ProfilePage>>([&] { return profileApi.getProfilesForQuery("a b&c=d", 20, std::nullopt); }); }},
      {"GET http://social.test/profiles/me", [&] { return requestOf<network::Response<profile::RemoteProfile>>([&] { return profileApi.getMyProfile(); }); }},
      {"POST http://social.test/profiles/p1/followers", [&] { return requestOf<network::Response<network::Nothing>>([&] { return profileApi.followProfile(RemoteId{"p1"}); }); }},
      {"DELETE http://social.test/profiles/p1/followers", [&] { return requestOf<network::Response<network::Nothing>>([&] { return profileApi.unfollowProfile(RemoteId{"p1"}); }); }},
      {"DELETE http://social.test/profiles/me", [&] { return requestOf<network::Response<network::Nothing>>([&] { return profileApi.deleteMyProfile(); }); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.send(), c.expected);
}

TEST_F(ProjectProfileApis, BodiesAreSentAsTheServiceReadsThem) {
  client->answer(projectJson("p1"));
  (void)run(projectApi.createProject("pixel_drawing", R"({"b":1,"a":2})"));
  EXPECT_EQ(client->requests.back().body, R"({"type":"pixel_drawing","data":{"b":1,"a":2}})");

  const std::string patch = R"([{"op":"replace", "path":"/x"}])";
  client->answer(projectJson("p1"));
  (void)run(projectApi.updateProject(RemoteId{"p1"}, patch));
  EXPECT_EQ(client->urls().back(), "PUT http://creation.test/projects/p1");
  EXPECT_EQ(client->requests.back().body, patch) << "the patch goes byte for byte";

  for (const auto& picture : {RemoteId::INVALID(), RemoteId{"f9"}}) {
    (void)run(profileApi.createUpdateProfile("u", "U", picture, "b", "fr"));
    const auto expected = picture == RemoteId::INVALID() ? "" : "f9";
    EXPECT_EQ(nlohmann::json::parse(*client->requests.back().body)["profile_picture_file_id"], expected);
  }
  EXPECT_EQ(*client->requests.back().body,
            R"({"username":"u","display_name":"U","profile_picture_file_id":"f9","bio":"b","preferred_language":"fr"})");

  // Data that is not a JSON object goes nowhere.
  const auto sent = client->requests.size();
  EXPECT_THROW(run(projectApi.createProject("t", "[1]")), network::DecodingError);
  EXPECT_THROW(run(projectApi.createProject("t", "{oops")), network::DecodingError);
  EXPECT_EQ(client->requests.size(), sent);
}

TEST(ProjectProfileWireModels, DecodeStrictly) {
  const auto project = projectJson("p1");
  struct Case {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> change;
    bool decodes;
  };
  const std::vector<Case> projectCases{
      {"as sent", [](auto&) {}, true},
      {"an extra member", [](auto& j) { j["extra"] = 1; }, true},
      {"no original post id", [](auto& j) { j.erase("original_post_id"); }, false},
      {"no profile id", [](auto& j) { j.erase("profile_id"); }, false},
      {"data as a string", [](auto& j) { j["data"] = "{}"; }, false},
      {"a real time stamp", [](auto& j) { j["created_at"] = 1.5; }, false},
      {"a null status", [](auto& j) { j["status"] = nullptr; }, false},
  };
  for (const auto& c : projectCases) {
    auto json = project;
    c.change(json);
    if (c.decodes) {
      EXPECT_NO_THROW(project::RemoteProject::fromJson(json)) << c.name;
    } else {
      EXPECT_THROW(project::RemoteProject::fromJson(json), std::exception) << c.name;
    }
  }
  auto withPost = project;
  withPost["original_post_id"] = "post-9";
  const auto raw = project::RemoteProject::fromJson(withPost).toRawProject(models::LocalId{"local"});
  EXPECT_EQ(raw.originalRemotePostId, RemoteId{"post-9"});
  EXPECT_EQ(raw.data, R"({"k":1})");
  EXPECT_EQ(raw.createdAt, 10);
  EXPECT_FALSE(project::RemoteProject::fromJson(project).toRawProject(models::LocalId{"l"}).originalRemotePostId);

  const std::vector<Case> profileCases{
      {"as sent", [](auto&) {}, true},
      {"no is_me", [](auto& j) { j.erase("is_me"); }, false},
      {"a null bio", [](auto& j) { j["bio"] = nullptr; }, false},
      {"a counter as text", [](auto& j) { j["nb_likes"] = "1"; }, false},
  };
  for (const auto& c : profileCases) {
    auto json = profileJson("r1");
    c.change(json);
    if (c.decodes) {
      EXPECT_NO_THROW(profile::RemoteProfile::fromJson(json)) << c.name;
    } else {
      EXPECT_THROW(profile::RemoteProfile::fromJson(json), std::exception) << c.name;
    }
  }
}

}  // namespace
}  // namespace murra::v2::test

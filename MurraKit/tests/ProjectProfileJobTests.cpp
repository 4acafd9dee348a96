// The project and profile jobs against a scripted service: my-projects paging, update patches,
// archive, publish, follow answered 409, my profile's update, and the paged lists' cursors.
#include "ProjectProfileTestSupport.h"

#include <v2/action/ActionJobFactoryImpl.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/network/NetworkException.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/ProfileAction.h>
#include <v2/profile/ProfileApi.h>
#include <v2/profile/ProfileJobFactories.h>
#include <v2/project/PatchGenerators.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectApi.h>
#include <v2/project/ProjectJobFactories.h>
#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteFileUploader.h>

#include <gtest/gtest.h>

#include <functional>

namespace murra::v2::test {
namespace {

namespace PJ = action::ProjectAction;
using PF = action::ProfileAction;
using models::LocalId;
using models::RemoteId;
using Strings = std::vector<std::string>;
using ProfileCollection = models::MurraEntityCollection::Profile;

/// Answers with the patches the test sets.
class ScriptedPatches final : public project::UpdatePatchGenerator {
 public:
  // Handed out as a copy on each call and kept until a test sets it again. An empty list makes an
  // update succeed without sending a request.
  std::vector<std::string> patches;
  std::vector<std::string> newData;
  std::vector<std::string> generateUpdatePatches(const std::string&, const std::string&,
                                                 const std::string& data) override {
    // Only the third argument is recorded, so a test can check which text reached the generator
    // but not which old data it was compared with.
    newData.push_back(data);
    return patches;
  }
};

// Jobs take actions as shared pointers to const, so every action is built through here. The
// arguments are forwarded to the constructor, and since a bare braced list cannot be deduced,
// callers spell the type out, as in LocalId{"p"}.
template <class A, class... Args>
action::ActionPtr make(Args&&... args) {
  return std::make_shared<const A>(std::forward<Args>(args)...);
}

// Items get the remote ids r<from> up to r<from + count - 1>: projectsPage(10, 10, "c2") holds r10
// to r19 and names c2 as the cursor of the page after it.
nlohmann::ordered_json projectsPage(int from, int count, const std::string& cursor) {
  std::vector<nlohmann::ordered_json> items;
  for (int i = from; i < from + count; ++i) items.push_back(projectJson("r" + std::to_string(i)));
  return socialPage(std::move(items), cursor);
}

// Members are initialised in the order they are declared, so the APIs, the uploader and the post
// writer have to stay above the job factory that receives them. The tests read the same
// repositories the jobs write to, which is how they see a job's effect.
class ProjectProfileJobs : public ProjectProfileStoreTest {
 protected:
  // Each API gets a host of its own, so a recorded URL also shows which service a job turned to.
  std::shared_ptr<project::ProjectApiImpl> projectApi = std::make_shared<project::ProjectApiImpl>(
      "http://creation.test", client);
  std::shared_ptr<profile::ProfileApiImpl> profileApi = std::make_shared<profile::ProfileApiImpl>(
      "http://social.test", "http://recommendation.test", client);
  std::shared_ptr<ScriptedPatches> patches = std::make_shared<ScriptedPatches>();
  std::shared_ptr<remote_file::RemoteFileUploader> uploader = std::make_shared<remote_file::RemoteFileUploader>(
      indexes, std::make_shared<remote_file::RemoteFileApiImpl>(client, "http://files.test"));
  std::shared_ptr<post::RemotePostWriterImpl> postWriter = std::make_shared<post::RemotePostWriterImpl>(
      post::RemotePostWriterDependencies{.database = database,
                                         .commentWriter = nullptr,
                                         .postRepository = posts,
                                         .profileRepository = profiles,
                                         .indexRepository = indexes,
                                         .remoteFileConfigurator = std::make_shared<NoRemoteFilesConfigurator>(),
                                         .uuidManager = uuids,
                                         .profileWriter = profileWriter});
  std::shared_ptr<action::ActionJobFactory> jobs = action::ActionJobFactoryModule::createActionJobFactory({
      .database = database,
      .postRepository = posts,
      .profileRepository = profiles,
      .remotePostWriter = postWriter,
      .indexRepository = indexes,
      .uuidManager = uuids,
      .remoteProfileWriter = profileWriter,
      .projectApi = projectApi,
      .projectRepository = projects,
      .updatePatchGenerator = patches,
      .remoteFileConfigurator = std::make_shared<NoRemoteFilesConfigurator>(),
      .remoteFileUploader = uploader,
      .profileApi = profileApi,
  });

  // The factory is asked again for every action, so whatever one call leaves for the next, such as
  // a page cursor, must outlive the job that wrote it.
  action::ActionStatus execute(const action::ActionPtr& action) { return runJob(jobs->createActionJob(action)); }
  // Asks for 20 projects. With append false the list starts over from the first page; with append
  // true it goes on from the kept cursor, and without one it sends nothing.
  action::ActionPtr myProjects(bool append) {
    return make<PJ::GetCollection>(models::MurraEntityCollection::Project::MyProjects{}, 20, append);
  }
};

// The page size is what is still missing, not a constant: 20 are wanted, the first page brings 10,
// so the second request asks for 20 - 10 = 10 and carries the first page's cursor.
TEST_F(ProjectProfileJobs, MyProjectsAskEachPageForWhatIsStillWanted) {
  // Scripted answers are used up in the order they are queued, so the first one meets the request
  // without a cursor and the second the one with c1.
  client->answer(projectsPage(0, 10, "c1"));
  client->answer(projectsPage(10, 10, "c2"));
  ASSERT_TRUE(succeeded(execute(myProjects(false))));
  EXPECT_EQ(client->urls(), (Strings{"GET http://creation.test/projects?size=20",
                                     "GET http://creation.test/projects?size=10&page_cursor=c1"}));
  // Local ids are listed in the order the service gave, across the page border. They are kept in a
  // variable because the end of the test compares against them.
  const auto listed = projects->readMyProjectIds();
  ASSERT_EQ(listed.size(), 20u);
  EXPECT_EQ(projects->readProject(listed.front())->remoteProjectId.value, "r0");
  EXPECT_EQ(projects->readProject(listed.back())->remoteProjectId.value, "r19");

  // The next page continues from c2; an empty cursor means the end.
  client->requests.clear();
  client->answer(projectsPage(20, 3, ""));
  // Three projects are fewer than the 20 wanted, yet the empty cursor stops the paging after one
  // request. They are added behind the first 20, giving 23.
  ASSERT_TRUE(succeeded(execute(myProjects(true))));
  EXPECT_EQ(client->urls(), (Strings{"GET http://creation.test/projects?size=20&page_cursor=c2"}));
  EXPECT_EQ(projects->readMyProjectIds().size(), 23u);
  // Clearing the log first makes the emptiness check speak for the next call alone.
  client->requests.clear();
  ASSERT_TRUE(succeeded(execute(myProjects(true))));
  EXPECT_TRUE(client->requests.empty()) << "exhausted: nothing more is asked";

  // Starting over keeps the local ids of projects already stored.
  client->answer(projectsPage(0, 2, ""));
  ASSERT_TRUE(succeeded(execute(myProjects(false))));
  // The first page replaces the list, which shrinks from 23 to 2, while r0 and r1 are found again
  // by remote id and keep the local ids they got at the start.
  EXPECT_EQ(projects->readMyProjectIds(), (std::vector<LocalId>{listed[0], listed[1]}));
}

TEST_F(ProjectProfileJobs, AFailingFirstPageFailsTheFetchAndALaterOneKeepsWhatCame) {
  // The first page failing: nothing written, and the cursor a fetch without append cleared
  // before asking stays cleared.
  client->answer(projectsPage(0, 20, "c1"));
  // One page holds all 20 wanted projects, so a single request is enough and c1 is left as the
  // kept cursor, the one the failing fetch below has to clear.
  ASSERT_TRUE(succeeded(execute(myProjects(false))));
  client->fail(network::Status::INTERNAL_SERVER_ERROR, "internal", "down");
  EXPECT_EQ(networkErrorOf(execute(myProjects(false))).httpCode(), 500);
  EXPECT_EQ(projects->readMyProjectIds().size(), 20u) << "the list is untouched";
  client->requests.clear();
  // Had c1 survived, this append would send a request with page_cursor=c1. It succeeds without
  // one, as an exhausted list does.
  EXPECT_TRUE(succeeded(execute(myProjects(true))));
  EXPECT_TRUE(client->requests.empty()) << "the cleared cursor stays cleared";

  // A later page answered with an error, or with a success without "data", stops paging: the
  // pages received are stored, and the cursor is the last received page's.
  struct Case {
    const char* name;
    // A function rather than a value, because the answer must be queued after the first page's,
    // and anew in each round of the loop.
    std::function<void()> secondAnswer;
    // The cursor the follow-up request must carry.
    std::string cursor;
  };
  // The error brings no cursor, so c1 from the first page stays. The body without "data" still
  // names c9, and that replaces c1 although the page brought no projects.
  const std::vector<Case> cases{
      {"an error", [&] { client->fail(network::Status::INTERNAL_SERVER_ERROR, "internal", "down"); }, "c1"},
      {"no data", [&] { client->answer(R"({"next_page_cursor":"c9","total":0})"); }, "c9"},
  };
  // The rounds share one store. The first leaves 10 + 1 = 11 projects, and the second begins with
  // a fetch without append, so its list is back to 10 instead of growing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client->answer(projectsPage(0, 10, "c1"));
    c.secondAnswer();
    EXPECT_TRUE(succeeded(execute(myProjects(false))));
    const auto listed = projects->readMyProjectIds();
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(projects->readProject(listed.back())->remoteProjectId.value, "r9");
    client->requests.clear();
    // The empty cursor ends the follow-up after one project, so exactly one URL is recorded to
    // compare.
    client->answer(projectsPage(10, 1, ""));
    EXPECT_TRUE(succeeded(execute(myProjects(true))));
    EXPECT_EQ(client->urls(), (Strings{"GET http://creation.test/projects?size=20&page_cursor=" + c.cursor}));
  }
}

// Patches go out one by one and each answer is stored before the next is sent. When the second
// fails, the job reports that failure, but what the first one stored is not undone.
TEST_F(ProjectProfileJobs, UpdatesSendEachPatchAndStoreEachAnswer) {
  // The row must exist beforehand: an update of a local id without a row fails before sending.
  projects->insertMyProject(rawProject("p", "rp"));
  patches->patches = {"patch-1", "patch-2"};
  // The answer says 1 while the action asks for 2, which lets the check below tell whether the
  // stored data came from the service or from the action.
  client->answer(projectJson("rp", {{"v", 1}}));
  client->fail(network::Status::INTERNAL_SERVER_ERROR, "internal", "down");
  const auto status = execute(make<PJ::Update>(LocalId{"p"}, R"({"v": 2})", PJ::RemoteFileEntryIds{}));
  EXPECT_EQ(networkErrorOf(status).httpCode(), 500);
  EXPECT_EQ(patches->newData, (Strings{R"({"v":2})"})) << "the new data as the library renders it";
  EXPECT_EQ(projects->readProject(LocalId{"p"})->data, R"({"v":1})") << "the first answer stays";

  struct Case {
    const char* name;
    action::ActionPtr action;
    // The beginning of the expected message; empty when the job must succeed.
    std::string failure;
  };
  // With no patches to hand out, even the valid update in the first case has nothing to send.
  patches->patches = {};
  client->requests.clear();
  // The two data failures differ: "[1]" parses but is an array, while "not json" does not parse at
  // all. Each has its own message.
  const std::vector<Case> cases{
      {"no patch", make<PJ::Update>(LocalId{"p"}, "{}", PJ::RemoteFileEntryIds{}), ""},
      {"unknown project", make<PJ::Update>(LocalId{"q"}, "{}", PJ::RemoteFileEntryIds{}),
       "No project known for local id LocalId(value=q)"},
      {"data not an object", make<PJ::Update>(LocalId{"p"}, "[1]", PJ::RemoteFileEntryIds{}),
       "project data is not a JSON object"},
      {"publishing an unknown project", make<PJ::Publish>(LocalId{"q"}, LocalId{"post"}),
       "No project known for local id LocalId(value=q)"},
      {"a creation from an unknown post",
       make<PJ::CreateFromPost>(LocalId{"x"}, LocalId{"n"}, PJ::RemoteFileEntryIds{}),
       "Unknown local post id: LocalId(value=x)"},
      {"a creation whose data is not an object",
       make<PJ::Create>("not json", "t", LocalId{"n"}, PJ::RemoteFileEntryIds{}), "project data is not JSON"},
  };
  for (const auto& c : cases) {
    const auto result = execute(c.action);
    if (c.failure.empty()) {
      EXPECT_TRUE(succeeded(result)) << c.name;
    } else {
      // Compares just as many characters as the case gives, so a message may go on with details
      // that the test does not fix.
      EXPECT_EQ(failureMessage(result).substr(0, c.failure.size()), c.failure) << c.name;
    }
  }
  // The log was cleared once before the loop, so this covers the successful case and the failing
  // ones together.
  EXPECT_TRUE(client->requests.empty()) << "none of these sends anything";
}

// While a creation is only a stored action there is no remote id to delete, so the archive drops
// that action instead. Once the creation has run, the same archive goes to the service.
TEST_F(ProjectProfileJobs, ArchivingAProjectNeverCreatedForgetsItsStoredCreation) {
  // Works on the same database as the job factory, so the actions written here are the ones the
  // archive job finds.
  action::ActionRepositoryImplDatabase stored(std::make_shared<core::RepositoryDevToolImpl>(), database);
  const PJ::Create create(R"({"a":1})", "pixel_drawing", LocalId{"n"}, PJ::RemoteFileEntryIds{});
  // Same data and type as the first creation, differing in the local id alone. It must survive,
  // which shows that the match is made on the local id and not on the content.
  const PJ::Create other(R"({"a":1})", "pixel_drawing", LocalId{"m"}, PJ::RemoteFileEntryIds{});
  stored.writeAction(create);
  stored.writeAction(other);
  EXPECT_TRUE(succeeded(execute(make<PJ::Archive>(LocalId{"n"}))));
  EXPECT_TRUE(client->requests.empty());
  const auto left = stored.readActions();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front()->id(), other.id());

  // A created project is archived on the service and leaves the list, its row kept.
  client->answer(projectJson("rn"));
  // Runs the creation directly, from a copy of the action. The answer's remote id rn is stored
  // under the local id n that the action had already chosen.
  ASSERT_TRUE(succeeded(execute(std::make_shared<const PJ::Create>(create))));
  EXPECT_EQ(values(projects->readMyProjectIds()), (Strings{"n"}));
  ASSERT_TRUE(succeeded(execute(make<PJ::Archive>(LocalId{"n"}))));
  // The URL carries the remote id rn, looked up from the local id n in the action.
  EXPECT_EQ(client->urls().back(), "DELETE http://creation.test/projects/rn");
  EXPECT_TRUE(projects->readMyProjectIds().empty());
  EXPECT_EQ(projects->readProject(LocalId{"n"})->status, "removed");
}

// The post gets the local id carried by the action, new-post, and not the service's post-9, so an
// id handed out before the answer stays valid afterwards.
TEST_F(ProjectProfileJobs, PublishingPutsThePostFirstAndCountsIt) {
  projects->insertMyProject(rawProject("p", "rp"));
  // The post count is kept on my profile's row, so that row has to be there for the publication to
  // be counted.
  profiles->updateProfile(rawProfile("my_profile_id", "me"));
  client->answer(socialPostJson("post-9"));
  ASSERT_TRUE(succeeded(execute(make<PJ::Publish>(LocalId{"p"}, LocalId{"new-post"}))));
  EXPECT_EQ(client->urls(), (Strings{"POST http://creation.test/projects/rp/publish"}));
  for (const auto& list : {post::PostListIdentifier(post::PostListIdentifier::MyPosts{}),
                           post::PostListIdentifier(post::PostListIdentifier::RecentPosts{})}) {
    EXPECT_EQ(values(posts->readPostsIds(list)), (Strings{"new-post"}));
  }
  // One publication raises the count by one, from the 0 of a fresh test profile.
  EXPECT_EQ(profiles->readProfile(models::MurraProfile::MY_PROFILE_LOCAL_ID())->nbPosts, 1);
}

// A 409 means the service is already in the wanted state, so the job succeeds and brings the store
// in line. Counters move only if the stored isFollowed differed from that state, so a repeated
// follow is not counted twice.
TEST_F(ProjectProfileJobs, AFollowAnswered409MirrorsTheServiceOnce) {
  struct Case {
    const char* name;
    // What the store believes before the job runs; the 409 tells what the service holds.
    bool storedFollowed;
    bool follow;
    int followers;
    int myFollows;
    Strings myFollowings;
  };
  // Both counters start at 5 followers and 3 follows. In the second case the store said not
  // followed, so the follow is applied now: 5 + 1 = 6, 3 + 1 = 4, and t joins my followings. In
  // the other two the store already agreed, so nothing moves, and the list stays empty because no
  // one wrote to it.
  const std::vector<Case> cases{
      {"follow of a followed profile", true, true, 5, 3, {}},
      {"follow the store did not know of", false, true, 6, 4, {"t"}},
      {"unfollow of a profile not followed", false, false, 5, 3, {}},
  };
  for (const auto& c : cases) {
    // The second case leaves t in my followings, which would spoil the empty list expected in the
    // third.
    profiles->clear();
    auto target = rawProfile("t", "rt");
    target.isFollowed = c.storedFollowed;
    target.nbFollowers = 5;
    auto mine = rawProfile("my_profile_id", "rme");
    mine.nbFollows = 3;
    profiles->updateProfile(target);
    profiles->updateProfile(mine);
    client->fail(network::Status::CONFLICT, "conflict", "already so");
    action::ActionPtr action = c.follow ? make<PF::Follow>(LocalId{"t"}) : make<PF::Unfollow>(LocalId{"t"});
    EXPECT_TRUE(succeeded(execute(action))) << c.name;
    EXPECT_EQ(profiles->readProfile(LocalId{"t"})->nbFollowers, c.followers) << c.name;
    EXPECT_EQ(profiles->readProfile(LocalId{"my_profile_id"})->nbFollows, c.myFollows) << c.name;
    EXPECT_EQ(values(profiles->readProfileIds(
                  {profile::ProfileRepository::ListIdentifier::Followings{LocalId{"my_profile_id"}}})),
              c.myFollowings)
        << c.name;
  }
  // A second accepted follow lists the profile once.
  ASSERT_TRUE(succeeded(execute(make<PF::Follow>(LocalId{"t"}))));
  // The last case left t not followed, so the first follow adds me to its followers. The second
  // meets a profile already followed and must not add me again.
  ASSERT_TRUE(succeeded(execute(make<PF::Follow>(LocalId{"t"}))));
  EXPECT_EQ(values(profiles->readProfileIds({profile::ProfileRepository::ListIdentifier::Followers{LocalId{"t"}}})),
            (Strings{"my_profile_id"}));

  // The job needs my own row as well as the target's. Without it the job fails before sending, so
  // the service is not changed when the store could not follow.
  profiles->deleteProfile(LocalId{"my_profile_id"});
  client->requests.clear();
  EXPECT_EQ(failureMessage(execute(make<PF::Unfollow>(LocalId{"t"}))), "No profile found for current user.");
  EXPECT_TRUE(client->requests.empty());
}

TEST_F(ProjectProfileJobs, MyProfileUpdateKeepsCountersAndNeverLosesThePicture) {
  auto mine = rawProfile("my_profile_id", "rme");
  // The service's answer below has no follower count, so 7 can only survive if the job merges the
  // answer into the stored row instead of replacing it.
  mine.nbFollowers = 7;
  mine.pictureFileId = RemoteId{"old-pic"};
  profiles->updateProfile(mine);

  // A picture that cannot be uploaded: nothing is sent, the old picture stays.
  const auto failed = execute(
      make<PF::UpdateMyProfile>("u", "U", std::optional<LocalId>(LocalId{"no-entry"}), "b", "fr"));
  // The upload comes before the profile request, and the local id no-entry has no file entry
  // behind it, so the job stops there.
  EXPECT_EQ(failureMessage(failed), "Failed to upload remote file.");
  EXPECT_TRUE(client->requests.empty());
  EXPECT_EQ(profiles->readProfile(LocalId{"my_profile_id"})->pictureFileId, RemoteId{"old-pic"});

  // Only a 200 is accepted: a 201 (status UNKNOWN) with a body fails and stores nothing.
  const std::string body =
      R"({"profile_id":"rme","username":"u2","display_name":"U2","profile_picture_file_id":"f9","bio":"b2"})";
  client->answer(body, network::Status::UNKNOWN);
  // The same body is sent twice and only the status differs, so the refusal is due to the status
  // and not to the content.
  EXPECT_EQ(failureMessage(execute(make<PF::UpdateMyProfile>("u2", "U2", std::nullopt, "b2", "fr"))),
            "Error with status UNKNOWN");
  EXPECT_EQ(profiles->readProfile(LocalId{"my_profile_id"})->username, mine.username);
  // The answer's picture must not be indexed either: a refused answer leaves neither a profile
  // change nor an index entry.
  EXPECT_FALSE(indexes->readIndexFromRemoteId(RemoteId{"f9"}));
  client->answer(body);
  // No picture is given, so nothing is uploaded and the picture id is taken from the answer, which
  // moves it from old-pic to f9.
  ASSERT_TRUE(succeeded(execute(make<PF::UpdateMyProfile>("u2", "U2", std::nullopt, "b2", "fr"))));
  const auto stored = profiles->readProfile(LocalId{"my_profile_id"});
  EXPECT_EQ(stored->username, "u2");
  EXPECT_EQ(stored->nbFollowers, 7);
  EXPECT_EQ(stored->pictureFileId, RemoteId{"f9"});
  // Indexing the new remote file gives it a local entry, which is what a profile state shows as
  // the picture.
  EXPECT_TRUE(indexes->readIndexFromRemoteId(RemoteId{"f9"}));
}

// Fetching by my local id uses the path "me" and stores the answer under that same id, whatever
// remote id comes back. Fetching by remote id has to find or make a local id.
TEST_F(ProjectProfileJobs, ProfileFetchesChooseTheLocalId) {
  client->answer(profileJson("rme"));
  ASSERT_TRUE(succeeded(execute(make<PF::GetProfileForLocalId>(models::MurraProfile::MY_PROFILE_LOCAL_ID()))));
  EXPECT_EQ(client->urls().back(), "GET http://social.test/profiles/me");
  EXPECT_EQ(profiles->readProfile(LocalId{"my_profile_id"})->remoteProfileId, RemoteId{"rme"});

  client->answer(profileJson("other"));
  ASSERT_TRUE(succeeded(execute(make<PF::GetProfileForRemoteId>(RemoteId{"other"}))));
  // The local id made by the first fetch. Lists refer to profiles by local id, so a second fetch
  // that made a new one would leave them pointing at another row.
  const auto generated = profiles->readProfileForRemoteId(RemoteId{"other"})->profileId;
  client->answer(profileJson("other"));
  ASSERT_TRUE(succeeded(execute(make<PF::GetProfileForRemoteId>(RemoteId{"other"}))));
  EXPECT_EQ(profiles->readProfileForRemoteId(RemoteId{"other"})->profileId, generated) << "a second fetch keeps it";

  // The request succeeds but its body holds no profile, and the job must report that as a failure.
  client->answer("null");
  EXPECT_FALSE(succeeded(execute(make<PF::GetProfileForRemoteId>(RemoteId{"x"}))));
}

TEST_F(ProjectProfileJobs, SearchPagesKeepACursorPerQuery) {
  auto search = [&](const std::string& query, bool append) {
    return execute(make<PF::GetCollection>(ProfileCollection::Query{query}, 20, append));
  };
  client->answer(socialPage({profileJson("a1")}, "ca"));
  ASSERT_TRUE(succeeded(search("anna", false)));
  client->answer(socialPage({profileJson("b1")}, "cb"));
  ASSERT_TRUE(succeeded(search("bob", false)));
  client->requests.clear();
  client->answer(socialPage({profileJson("a2")}, ""));
  // Bob's search came last, yet this request carries ca and not cb. One cursor shared by all
  // searches would fail here.
  ASSERT_TRUE(succeeded(search("anna", true)));
  EXPECT_EQ(client->urls(), (Strings{"GET http://social.test/profiles?query=anna&size=20&next_page_cursor=ca"}));
  // The appended page joins the first one under the same query: a1 and a2.
  EXPECT_EQ(profiles->readProfileIds({profile::ProfileRepository::ListIdentifier::QueryProfiles{"anna"}}).size(), 2u);

  // A page without data writes nothing and keeps the cursor.
  client->requests.clear();
  client->answer(R"({"next_page_cursor":"x","total":0})");
  // Unlike the my-projects paging, which takes over the cursor of a page without data, the search
  // drops the "x" it was given and fails.
  EXPECT_EQ(failureMessage(search("bob", true)), "Success response but null data.");
  client->answer(socialPage({}, ""));
  ASSERT_TRUE(succeeded(search("bob", true)));
  // The failed request and its repeat both carry cb, so the page that brought nothing can be asked
  // for again.
  EXPECT_EQ(client->urls(), (Strings{"GET http://social.test/profiles?query=bob&size=20&next_page_cursor=cb",
                                     "GET http://social.test/profiles?query=bob&size=20&next_page_cursor=cb"}));

  // Right after start an appended page of followers asks nothing.
  client->requests.clear();
  // No first page was fetched, so no cursor exists for this list. The job succeeds without looking
  // for profile a, which is not stored here.
  EXPECT_TRUE(succeeded(execute(make<PF::GetCollection>(ProfileCollection::Followers{LocalId{"a"}}, 20, true))));
  EXPECT_TRUE(client->requests.empty());
}

// Each profile's followers have their own cursor. A fetch without append removes it before
// anything that can fail, so a later append cannot go on from a list that was being started over.
TEST_F(ProjectProfileJobs, AFirstPageOfFollowersRemovesItsKeptCursorFirst) {
  // The requests need the remote ids ra and rb, which come from these rows.
  profiles->updateProfile(rawProfile("a", "ra"));
  profiles->updateProfile(rawProfile("b", "rb"));
  auto page = [&](const char* id, bool append) {
    return execute(make<PF::GetCollection>(ProfileCollection::Followers{LocalId{id}}, 20, append));
  };
  client->answer(socialPage({profileJson("f1")}, "ca"));
  ASSERT_TRUE(succeeded(page("a", false)));
  client->answer(socialPage({profileJson("f2")}, "cb"));
  ASSERT_TRUE(succeeded(page("b", false)));

  // A's first page fails: its cursor is gone all the same, B's is untouched.
  client->fail(network::Status::INTERNAL_SERVER_ERROR, "internal", "down");
  EXPECT_EQ(networkErrorOf(page("a", false)).httpCode(), 500);
  client->requests.clear();
  // With ca still kept this would send a request for the second page.
  EXPECT_TRUE(succeeded(page("a", true)));
  EXPECT_TRUE(client->requests.empty()) << "no cursor kept for A";
  client->answer(socialPage({}, ""));
  EXPECT_TRUE(succeeded(page("b", true)));
  // The URL names B by its remote id rb and continues from cb, so the failure on A's list did not
  // reach B's cursor.
  EXPECT_EQ(client->urls(), (Strings{"GET http://social.test/profiles/rb/followers?size=20&page_cursor=cb"}));

  // Without a stored profile the cursor is removed before the failure too.
  client->answer(socialPage({profileJson("f1")}, "ca"));
  ASSERT_TRUE(succeeded(page("a", false)));
  profiles->deleteProfile(LocalId{"a"});
  // The missing row stops the job before any request, but after the cursor was removed, as the
  // append below shows.
  EXPECT_EQ(failureMessage(page("a", false)), "No profile found for profile id LocalId(value=a)");
  // The row is put back so that the silence of the next append can come only from the missing
  // cursor and not from the missing profile.
  profiles->updateProfile(rawProfile("a", "ra"));
  client->requests.clear();
  EXPECT_TRUE(succeeded(page("a", true)));
  EXPECT_TRUE(client->requests.empty());
}

}  // namespace
}  // namespace murra::v2::test

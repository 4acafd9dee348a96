// Projects and profiles end to end: the executor, the job dispatch, the clients over loopback
// against the local services (sample posts, projects, profiles, file storage) and the database.
#include "MurraNetTestSupport.h"
#include "PostTestSupport.h"
#include "ProjectProfileTestSupport.h"
#include "RemoteFileTestSupport.h"

#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionJobFactoryImpl.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/ActivitiesApi.h>
#include <v2/activity/ActivitiesRepositoryImplDatabase.h>
#include <v2/comment/CommentAction.h>
#include <v2/comment/CommentApi.h>
#include <v2/comment/CommentRepositoryImplDatabase.h>
#include <v2/comment/RemoteCommentWriter.h>
#include <v2/report/ReportApi.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostApi.h>
#include <v2/profile/ProfileAction.h>
#include <v2/profile/ProfileApi.h>
#include <v2/project/PatchGenerators.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectApi.h>
#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteFileUploader.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PJ = action::ProjectAction;
using PF = action::ProfileAction;
using models::LocalId;

/// One patch per call: the new data's drawing with its progress, as the app sends it.
class DrawingPatches final : public project::UpdatePatchGenerator {
 public:
  // Reads the new data alone and ignores the other two arguments. The matrix is stored as
  // "progression" but sent as "progression_matrix". Members missing from the data are sent with
  // defaults, so data without a completion resets it to 0.0.
  std::vector<std::string> generateUpdatePatches(const std::string&, const std::string&,
                                                 const std::string& newData) override {
    const auto data = nlohmann::json::parse(newData);
    nlohmann::json patch;
    patch["data"] = {{"pixel_drawing_id", data.value("pixel_drawing_id", "")},
                     {"progression_matrix", data.value("progression", nlohmann::json::array())},
                     {"completion", data.value("completion", 0.0)},
                     {"completion_status", data.value("completion_status", "not_started")}};
    // The result is a list because the interface allows several patches; this one holds a single
    // patch with the whole progress.
    return {patch.dump()};
  }
};

class ProjectProfileEndToEndTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, because the repositories and the action executor are
  // built on its executor.
  platform::test::TestLoop t;
  // Must stay above `services`, which keeps its state in this folder: the folder is then made
  // before the server and removed after it.
  platform::test::TempDir servicesState;
  // Port 0 lets the system pick a free port, so the address is known only once the server has
  // started. The content is found relative to this source file, and the state folder is new for
  // each test, so no accounts or posts carry over.
  dotwell::services::ServicesServer services{
      {.port = 0,
       .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / "Resources" / "content",
       .stateDir = servicesState / "state"}};
  // The client holds this same provider, so a test changes the acting user by replacing the token
  // in it.
  std::shared_ptr<murra::test::FakeTokenProvider> tokens = std::make_shared<murra::test::FakeTokenProvider>();
  std::unique_ptr<murra::test::RemoteFileHarness> files;
  std::shared_ptr<post::PostRepositoryImplDatabase> posts;
  std::shared_ptr<project::ProjectRepositoryImpDatabase> projects;
  std::shared_ptr<profile::ProfileRepositoryImplDatabase> profiles;
  std::shared_ptr<comment::CommentRepositoryImplDatabase> comments;
  std::shared_ptr<activities::ActivitiesRepositoryImplDatabase> activityStore;
  std::shared_ptr<action::ActionExecutorImpl> executor;

  /// A new anonymous account's access token.
  std::string signUp(const std::string& installation) {
    platform::net::HTTPClient plain;
    platform::net::URLRequest request(*platform::net::URL::parse(services.baseUrl() + "/account/anonymous/register"),
                                      "POST");
    request.headers.set("Content-Type", "application/json");
    request.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":")" +
                   installation + R"("})";
    const auto registered = murra::test::run(t, plain.data(std::move(request)));
    // Not fatal, so a refused sign-up still goes on to the return below, which gives an empty text
    // when there is no body or no token in it. A caller that needs the account has to check for
    // that.
    EXPECT_EQ(registered.statusCode(), 200) << registered.body;
    const std::optional<std::string> body = registered.body;
    return body ? nlohmann::json::parse(*body).value("access_token", "") : "";
  }

  // The order is fixed by what each step needs: the server's address exists after the start,
  // signing up needs the address, and the stores are built over the database that the file harness
  // creates.
  void SetUp() override {
    services.start();
    const std::string base = services.baseUrl();
    const std::string social = base + "/social";
    const std::string recommendation = base + "/recommendation";
    const std::string fileService = base + "/murra-files";
    // The client is made before there is a token. It shares the provider, which gets its token
    // from the sign-up that follows.
    auto client = murra::test::makeClient({base, social, recommendation, fileService}, tokens);
    // Signing up is the account service's, outside the library: a plain JSON request.
    tokens->token = signUp("e2e-projects");
    // A fatal failure in the set-up keeps the test body from running, so the tests don't go on
    // without an account.
    ASSERT_TRUE(tokens->token && !tokens->token->empty());

    // The harness and the uploader below share this API, and the uploader works on the harness's
    // index.
    auto fileApi = std::make_shared<remote_file::RemoteFileApiImpl>(client, fileService);
    files = std::make_unique<murra::test::RemoteFileHarness>(fileApi);
    auto database = files->database;
    auto devTool = std::make_shared<core::RepositoryDevToolImpl>();
    // The stores share one database and the loop's executor, so what one writer saves can be read
    // through the stores the tests hold.
    posts = std::make_shared<post::PostRepositoryImplDatabase>(devTool, database, t.executor());
    projects = std::make_shared<project::ProjectRepositoryImpDatabase>(devTool, database, t.executor());
    profiles = std::make_shared<profile::ProfileRepositoryImplDatabase>(devTool, database, t.executor());
    comments = std::make_shared<comment::CommentRepositoryImplDatabase>(devTool, database, t.executor());
    activityStore = std::make_shared<activities::ActivitiesRepositoryImplDatabase>(devTool, database, t.executor());
    auto uuids = std::make_shared<core::UuidManagerImpl>();
    auto profileWriter = std::make_shared<profile::RemoteProfileWriterImpl>(uuids, profiles, files->index);
    // Takes the post store and the profile writer as well as the comments. The post writer gets
    // this comment writer in turn, so comments that arrive with posts end up in the same store.
    auto commentWriter = std::make_shared<comment::RemoteCommentWriter>(comments, posts, uuids, profileWriter);
    auto jobs = action::ActionJobFactoryModule::createActionJobFactory({
        .database = database,
        .postApi = std::make_shared<post::PostApiImpl>(social, recommendation, client),
        .postRepository = posts,
        .profileRepository = profiles,
        .remotePostWriter = makePostWriter(database, posts, profiles, files->index, uuids, commentWriter),
        .indexRepository = files->index,
        .uuidManager = uuids,
        .commentApi = std::make_shared<comment::CommentApiImpl>(social, client),
        .commentRepository = comments,
        .remoteCommentWriter = commentWriter,
        .remoteProfileWriter = profileWriter,
        .activitiesApi = std::make_shared<activities::ActivitiesApiImpl>(social, client),
        .activitiesRepository = activityStore,
        .reportApi = std::make_shared<report::ReportApiImpl>(social, client),
        .projectApi = std::make_shared<project::ProjectApiImpl>(base, client),
        .projectRepository = projects,
        .updatePatchGenerator = std::make_shared<DrawingPatches>(),
        .remoteFileConfigurator = std::make_shared<NoRemoteFilesConfigurator>(),
        .remoteFileUploader = std::make_shared<remote_file::RemoteFileUploader>(files->index, fileApi),
        .profileApi = std::make_shared<profile::ProfileApiImpl>(social, recommendation, client),
    });
    executor = std::make_shared<action::ActionExecutorImpl>(
        std::make_shared<action::ActionRepositoryImplDatabase>(devTool, database), jobs, nullptr, t.executor());
  }
  // The executor goes first, then the loop runs what is still queued while the server, the
  // database and the stores exist. Leaving that work until the members are destroyed could run it
  // against objects already gone.
  void TearDown() override {
    executor.reset();
    t.runUntilIdle();
  }

  // Observing starts before the action does, so that its status can be followed from the
  // beginning. The loop then runs until the action has succeeded or failed; other states count as
  // still going on.
  action::ActionStatus execute(action::ActionPtr action) {
    auto status = executor->observeStatus(action);
    executor->execute(action);
    t.runUntil([&] {
      const auto s = status.value();
      return std::holds_alternative<action::ActionStatusSucceeded>(s) ||
             std::holds_alternative<action::ActionStatusFailed>(s);
    });
    return status.value();
  }
  // The message names the action and its final status, since many calls in a test share this one
  // check.
  void expectSucceeded(action::ActionPtr action) {
    const auto status = execute(action);
    EXPECT_TRUE(succeeded(status)) << action->toString() << ": " << action::toString(status);
  }
};

// Follows one project through its life, with each step building on what the step before left in
// the store and on the server.
TEST_F(ProjectProfileEndToEndTest, AProjectFromASamplePostIsColouredThenPublished) {
  // The samples must be in the store first, because creating a project refers to its post by local
  // id.
  expectSucceeded(
      std::make_shared<action::PostAction::GetCollection>(models::MurraEntityCollection::Post::ForYou{}, 3, false));
  const auto samples = posts->readPostsIds(post::PostListIdentifier::ForYouPosts{});
  ASSERT_FALSE(samples.empty());

  // The local id is chosen here, before the service has given the project an id of its own.
  expectSucceeded(
      std::make_shared<PJ::CreateFromPost>(samples.front(), LocalId{"my-project"}, PJ::RemoteFileEntryIds{}));
  EXPECT_EQ(projects->readMyProjectIds(), std::vector<LocalId>{LocalId{"my-project"}});
  const auto created = projects->readProject(LocalId{"my-project"});
  ASSERT_TRUE(created);
  // The project refers to its post by remote id, the one the service knows.
  EXPECT_EQ(created->originalRemotePostId, posts->readPost(samples.front())->remotePostId);

  // Keeps the order of the members and changes just the progress. The completion is set by hand to
  // go with the matrix, in which two of four cells are 1; nothing here computes it.
  auto data = nlohmann::ordered_json::parse(created->data);
  data["progression"] = nlohmann::json::parse("[[1, 0], [0, 1]]");
  data["completion"] = 0.5;
  data["completion_status"] = "in_progress";
  expectSucceeded(std::make_shared<PJ::Update>(LocalId{"my-project"}, data.dump(), PJ::RemoteFileEntryIds{}));
  const auto updated = nlohmann::json::parse(projects->readProject(LocalId{"my-project"})->data);
  EXPECT_EQ(updated["completion_status"], "in_progress") << "the service's answer is stored";
  // The matrix left as "progression_matrix" in the patch and has to be found under "progression"
  // again.
  EXPECT_EQ(updated["progression"], nlohmann::json::parse("[[1, 0], [0, 1]]"));

  // The publication gets its local id from the caller too, and must come first among the user's
  // own posts.
  expectSucceeded(std::make_shared<PJ::Publish>(LocalId{"my-project"}, LocalId{"my-post"}));
  EXPECT_EQ(posts->readPostsIds(post::PostListIdentifier::MyPosts{}).front(), LocalId{"my-post"});
  // The service knows the post by its remote id, so finding "my-post" in the fetched list shows
  // that the answer was matched with the post already stored and not saved as a new one.
  expectSucceeded(
      std::make_shared<action::PostAction::GetCollection>(models::MurraEntityCollection::Post::Recent{}, 3, false));
  EXPECT_EQ(posts->readPostsIds(post::PostListIdentifier::RecentPosts{}).front(), LocalId{"my-post"})
      << "the service serves the publication first";

  // A fetch of my projects finds the project under the id the app gave it.
  expectSucceeded(std::make_shared<PJ::GetCollection>(models::MurraEntityCollection::Project::MyProjects{}, 20, false));
  // Compares the whole list: a project stored a second time under a new local id would make it two
  // entries long.
  EXPECT_EQ(projects->readMyProjectIds(), std::vector<LocalId>{LocalId{"my-project"}});
}

TEST_F(ProjectProfileEndToEndTest, MyProfileWithAnAvatarThenAFollowAnswered409) {
  // 2048 equal bytes under a .jpg name are enough, because the test follows the upload and the ids
  // and doesn't look at the picture.
  murra::test::writeFixture(files->dir / "avatar.jpg", std::string(2048, '\x7f'));
  // The file has just a local id so far. Updating the profile has to upload it first and send the
  // remote id that comes back.
  const auto avatar = files->files->createFileEntry((files->dir / "avatar.jpg").string(), "jpg", std::nullopt);
  expectSucceeded(
      std::make_shared<PF::UpdateMyProfile>("e2e_user", "E2E", std::optional<LocalId>(avatar.localId), "hello", "en"));
  // The user's own profile has a fixed local id, so it can be read without knowing what id the
  // service gave it.
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  const auto mine = profiles->readProfile(me);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->username, "e2e_user");
  EXPECT_EQ(files->index->readIndex(avatar.localId)->remoteOrvikFileId, mine->pictureFileId) << "the uploaded avatar";
  // Fetches the profile again, so that the picture id compared next is the one the service has
  // kept and not just what the update wrote.
  expectSucceeded(std::make_shared<PF::GetProfileForLocalId>(me));
  EXPECT_EQ(profiles->readProfile(me)->pictureFileId, mine->pictureFileId);

  // The studio, author of the sample posts, is the first of the top profiles.
  expectSucceeded(std::make_shared<PF::GetCollection>(models::MurraEntityCollection::Profile::Top{}, 5, false));
  const auto top = profiles->readProfileIds({profile::ProfileRepository::ListIdentifier::TopProfiles{}});
  // Fatal, because the first entry is read right after.
  ASSERT_FALSE(top.empty());
  const auto studio = profiles->readProfile(top.front());
  ASSERT_TRUE(studio);
  EXPECT_EQ(studio->displayName, "Dotwell Studio");

  expectSucceeded(std::make_shared<PF::Follow>(top.front()));
  EXPECT_TRUE(profiles->readProfile(top.front())->isFollowed);
  // Read after the first follow, so that follow is already counted and the second one must leave
  // the number as it is.
  const auto followers = profiles->readProfile(top.front())->nbFollowers;
  // An answer of 409 has to end as a success, since the profile is followed as asked.
  expectSucceeded(std::make_shared<PF::Follow>(top.front()));  // the service answers 409
  EXPECT_EQ(profiles->readProfile(top.front())->nbFollowers, followers) << "nothing counted twice";
  // Exactly one entry, so the repeated follow didn't add the profile to the list again.
  EXPECT_EQ(profiles->readProfileIds({profile::ProfileRepository::ListIdentifier::Followings{me}}),
            std::vector<LocalId>{top.front()});
}

// Two accounts take turns over one store and one executor. Changing the token changes who the
// service sees, while the local data stays shared.
TEST_F(ProjectProfileEndToEndTest, SocialActionsReachTheCommunityServiceAndShowInTheStore) {
  const std::string reader = tokens->token.value_or("");
  // Another installation id gives a second account; the provider still holds the reader's token.
  const std::string author = signUp("e2e-author");
  expectSucceeded(
      std::make_shared<action::PostAction::GetCollection>(models::MurraEntityCollection::Post::ForYou{}, 3, false));
  const auto forYou = posts->readPostsIds(post::PostListIdentifier::ForYouPosts{});
  ASSERT_FALSE(forYou.empty());
  const auto post = forYou.front();

  expectSucceeded(std::make_shared<action::PostAction::Bookmark>(post));
  EXPECT_TRUE(posts->readPost(post)->isBookmarked);

  // Another user comments; the reader replies to it, which is an activity of the author's.
  tokens->token = author;
  // Without a parent this is a comment on the post itself. Its local id "root" is what the reply
  // below refers to, so it must be stored before the reply is sent.
  expectSucceeded(std::make_shared<action::CommentAction::Create>(LocalId{"root"}, post, "nice", std::vector<LocalId>{},
                                                                  std::nullopt));
  // The reply must come from the other account, as the activity looked for below is somebody
  // else's answer to the author's comment.
  tokens->token = reader;
  expectSucceeded(std::make_shared<action::CommentAction::Create>(
      LocalId{"reply"}, post, "thanks", std::vector<LocalId>{}, std::optional<LocalId>(LocalId{"root"})));
  EXPECT_EQ(comments->readCommentIdsForParentComment(LocalId{"root"}), std::vector<LocalId>{LocalId{"reply"}});

  // Activities are fetched for the account whose token is set, so the author's has to be back in
  // place before the request.
  tokens->token = author;
  expectSucceeded(std::make_shared<action::ActivitiesAction::GetCollection>(
      models::MurraEntityCollection::Activity::MyActivities{}, 10, false));
  const auto activityIds = activityStore->readActivityIds();
  ASSERT_FALSE(activityIds.empty());
  // Checked before marking, so that the later check can't pass on an activity that was read from
  // the start.
  EXPECT_FALSE(activityStore->readActivity(activityIds.front())->isRead);
  expectSucceeded(std::make_shared<action::ActivitiesAction::MarkAsRead>(activityIds.front()));
  EXPECT_TRUE(activityStore->readActivity(activityIds.front())->isRead);

  // The report is made as the reader again; the post's flag is then read from the shared store.
  tokens->token = reader;
  expectSucceeded(std::make_shared<action::PostAction::ReportPost>(post, "spam", "not a drawing"));
  EXPECT_TRUE(posts->readPost(post)->isReported);
}

}  // namespace
}  // namespace murra::v2::test

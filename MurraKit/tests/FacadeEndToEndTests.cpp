// The app's whole path through the exported facade alone, against the local community services
// over loopback: install the dispatchers, configure, create the graph, get the manager, fetch,
// observe and read posts, like one, replay a like that failed in an earlier "process", use the
// remote file system and image URLs, and wipe.
#include "MurraNetTestSupport.h"

#include <core/Dispatchers.h>
#include <v2/ios/MurraKitMurraAsyncTokenProvider.h>
#include <v2/ios/MurraKitMurraConfig.h>
#include <v2/ios/MurraKitMurraGraph.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace murra::test {
namespace {

namespace models = murra::v2::models;

// Answers on the calling thread, before the method returns, with the token that SetUp obtained and
// no error. The same object serves each graph a test opens, so a later "process" continues as the
// same account.
class FacadeTokens final : public MurraKitMurraAsyncTokenProvider {
 public:
  std::string token;
  void getTokenAsyncWithCompletionHandler(CompletionHandler handler) override {
    handler(MurraKitMurraConfigNetworkAccessToken(token, "Bearer"), nullptr);
  }
  // A refresh hands out the same token again, so it cannot rescue a request that the services
  // rejected for its token.
  void refreshTokenAsyncWithCompletionHandler(CompletionHandler handler) override {
    handler(MurraKitMurraConfigNetworkAccessToken(token, "Bearer"), nullptr);
  }
};

/// The services' address can move: a later "process" talks to a restarted server.
class MovingUrls final : public MurraKitMurraConfigNetworkUrlProvider {
 public:
  // Locked because the library may ask for an address on one of its own threads while the test
  // moves it.
  void moveTo(std::string base) {
    std::lock_guard lock(mutex_);
    base_ = std::move(base);
  }
  // Returns a copy made under the lock, so the caller never holds a reference to text that moveTo
  // may replace. The getters below all go through here, which makes one move change every address
  // together.
  std::string base() {
    std::lock_guard lock(mutex_);
    return base_;
  }
  std::string getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment&) override { return base(); }
  std::string getFeedbacksBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment&) override {
    return base() + "/feedbacks";
  }
  std::string getPerformanceTrackingBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment&) override {
    return base() + "/performance";
  }
  std::string getRecommendationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment&) override {
    return base() + "/recommendation";
  }
  std::string getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment&) override {
    return base() + "/social";
  }

 private:
  std::mutex mutex_;
  std::string base_;
};

// With no remote file named for any project or post type, the entities these tests fetch give the
// mapper nothing to look up.
class NoFiles final : public MurraKitRemoteFileConfigurator {
 public:
  ConfigMap getProjectConfigProjectType(const std::string&) override { return {}; }
  ConfigMap getPostConfigPostType(const std::string&) override { return {}; }
};

// A "process" is one openProcess and closeProcess pair. The graph and facade are made anew each
// time, while the folder, token provider and address provider stay, which is what lets a test
// restart the app and find its earlier data.
class FacadeEndToEndTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  platform::test::TempDir dir;
  std::shared_ptr<FacadeTokens> tokens = std::make_shared<FacadeTokens>();
  std::shared_ptr<MovingUrls> urls = std::make_shared<MovingUrls>();
  std::unique_ptr<dotwell::services::ServicesServer> services;
  std::shared_ptr<MurraKitMurraGraph> graph;
  std::unique_ptr<MurraKitMurraManagerWrapper> facade;

  // The steps depend on each other: the sign-up needs the address that startServices sets, and the
  // token must be in place before a test opens a graph. A fatal failure here makes the test
  // framework skip the test body but still run TearDown.
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    startServices();
    // Signing up belongs to the account service, outside the library.
    platform::net::HTTPClient plain;
    platform::net::URLRequest signUp(*platform::net::URL::parse(urls->base() + "/account/anonymous/register"), "POST");
    signUp.headers.set("Content-Type", "application/json");
    signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":"facade"})";
    const auto registered = run(t, plain.data(std::move(signUp)));
    ASSERT_EQ(registered.statusCode(), 200) << registered.body;
    const std::optional<std::string> body = registered.body;
    tokens->token = nlohmann::json::parse(*body).at("access_token").get<std::string>();
    // The dispatchers are shared by the whole program, so they are installed before any graph is
    // created and reset in TearDown for the next test.
    MurraKitMurraDispatchers::shared().installLimitingParallelismDispatchers();
  }
  // The facade and graph go first, so the library is closed while its services can still answer.
  // Only then do the services stop, and the dispatchers are reset last.
  void TearDown() override {
    closeProcess();
    if (services) services->stop();
    murra::core::MurraDispatchers::shared().reset();
  }

  // Port 0 lets the system pick a free port, so the address can change with each start and has to
  // be passed on through moveTo. The state folder is the same each time, so a restarted server
  // continues from what the previous one stored.
  void startServices() {
    services = std::make_unique<dotwell::services::ServicesServer>(dotwell::services::ServicesOptions{
        .port = 0,
        .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / "Resources" / "content",
        .stateDir = dir / "services-state"});
    services->start();
    urls->moveTo(services->baseUrl());
  }

  /// What the app does at start-up, through the facade alone.
  void openProcess() {
    // The storage folder is the same for every "process" of a test, so a newly opened graph finds
    // the posts and unsent actions that an earlier one left behind.
    const MurraKitMurraConfig config(
        MurraKitMurraConfigApp(MurraKitMurraConfigAppBuildType::release_(), MurraKitMurraConfigAppDeviceType::ios(),
                               MurraKitMurraConfigAppEnvironment::development(), "dotwell-dev", "1.0.0"),
        MurraKitMurraConfigData(std::make_shared<NoFiles>(), nullptr),
        MurraKitMurraConfigNetwork(MurraKitMurraConfigNetworkLogLevel::none(), tokens, urls),
        MurraKitMurraConfigStorage((dir / "murra-kit").string()));
    graph = MurraKitMurraGraphCompanion::shared().createMurraConfig(config);
    // The manager call reports failure through this pointer. The ASSERT below leaves this helper
    // only, not the test, which is why callers wrap openProcess in ASSERT_NO_FATAL_FAILURE.
    std::exception_ptr error;
    auto manager = graph->getMurraManagerOrThrowAndReturnError(&error);
    ASSERT_FALSE(error);
    facade = std::make_unique<MurraKitMurraManagerWrapper>(manager);
  }
  // The facade wraps a manager obtained from the graph, so it is released first. Running the loop
  // until idle lets callbacks already queued finish before another process opens. Calling this
  // twice does no harm: resetting an empty pointer does nothing.
  void closeProcess() {
    facade.reset();
    graph.reset();
    t.runUntilIdle();
  }

  /// Executes through the facade and waits, on the main loop, for the final status's text.
  std::string execute(const MurraKitAction& action) {
    std::string final;
    // Observing starts before the action is executed, so even a status that comes at once is seen.
    auto observing = facade->actionExecutor()->statusForAction(action)->observeBlock(
        [&final](const std::shared_ptr<const MurraActionStatus>& status) {
          const auto text = status->description();
          // Statuses in between are ignored. The full text is kept, and callers look at how it
          // begins.
          if (text.starts_with("Succeeded") || text.starts_with("Failed")) final = text;
        });
    facade->actionExecutor()->executeAction(action);
    t.runUntil([&] { return !final.empty(); }, true);
    // The observer writes to a local variable by reference, so it has to be closed before this
    // function returns.
    observing->close();
    return final;
  }
};

// One long scenario in which each step uses the state left by the previous one: fetched posts are
// liked, a like is carried over a restart, and the wipe at the end must remove what came before.
TEST_F(FacadeEndToEndTest, FetchObserveLikeReplayFilesAndWipeThroughTheFacade) {
  ASSERT_NO_FATAL_FAILURE(openProcess());
  const auto& forYou = MurraKitMurraEntityCollectionPostForYou::shared();
  // Empty until the observer is first called, which keeps "not called yet" apart from "called with
  // an empty list".
  std::optional<MurraKitStateLocalIdArray> observed;
  auto observing = facade->stateObservers()->idsCollection(forYou)->observeBlock(
      [&observed](const MurraKitStateLocalIdArray& ids) { observed = ids; });

  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the text begins with "Succeeded".
  EXPECT_EQ(execute(MurraKitActionPostActionGetCollection(forYou, 5, false)).rfind("Succeeded", 0), 0u);
  const auto ids = facade->stateReaders()->idsCollection(forYou).ids();
  // Fatal when it fails, because ids[0] and ids[1] are read below.
  ASSERT_EQ(ids.size(), 5u);
  // The observer is told separately from the reader, so the test waits until both show the same
  // ids in the same order.
  t.runUntil([&] { return observed && observed->ids() == ids; }, true);

  const auto first = facade->stateReaders()->postPostId(ids[0]).data();
  EXPECT_EQ(facade->stateReaders()->postPostId(first.remoteId()).data().postId(), ids[0]) << "read by remote id";
  EXPECT_EQ(execute(MurraKitActionPostActionLike(ids[0])).rfind("Succeeded", 0), 0u);
  EXPECT_TRUE(facade->stateReaders()->postPostId(ids[0]).data().isLiked());

  // A like made while the service is down fails, stays stored, and the next process replays it.
  services->stop();
  // The address still points at the stopped server, so the request cannot get through, and execute
  // waits for the failure to be reported.
  EXPECT_EQ(execute(MurraKitActionPostActionLike(ids[1])).rfind("Failed", 0), 0u);
  observing->close();
  closeProcess();
  // The server must be up and its new address set before the process opens, because the replay
  // starts without any further call from the test.
  startServices();
  ASSERT_NO_FATAL_FAILURE(openProcess());
  // Nothing in this process executes a like for ids[1], so it can only become liked through the
  // stored action.
  t.runUntil([&] { return facade->stateReaders()->postPostId(ids[1]).data().isLiked(); }, true);

  // Remote files: a local entry, and no image URL for a file the service never received.
  const auto picture = dir / "picture.png";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the entry is made from it.
  std::ofstream(picture) << "png bytes";
  const auto entry = facade->remoteFileSystem()->createFileEntryLocalPath(picture.string(), "png");
  EXPECT_TRUE(facade->remoteFileSystem()->peekFileEntryLocalId(entry.localId()).has_value());
  // The entry has a local file but no remote id yet, and the URL is built from the remote id.
  EXPECT_FALSE(facade->remoteImageUrlProvider()->getUrlRemoteFileEntry(entry).has_value());

  // Uploaded through the facade's uploader to these services (the development address of the file
  // service is a setting): the entry then holds its remote id, the bytes are on the services, and
  // its image URL names the same services.
  std::mutex uploadMutex;
  // The outer optional tells whether the handler has run, the inner one whether it brought a
  // remote id. A failed upload therefore ends the wait and is then reported by the ASSERT.
  std::optional<std::optional<models::RemoteId>> uploaded;
  facade->advancedFeatures()->remoteFileUploader()->uploadRemoteFileEntryFileEntryId(
      entry.localId(), "picture.png", "image/png", [&](std::optional<models::RemoteId> remoteId, std::exception_ptr) {
        // The handler may run on a library thread, so the lock is shared with the condition that
        // the main loop polls.
        std::lock_guard lock(uploadMutex);
        uploaded = std::move(remoteId);
      });
  t.runUntil(
      [&] {
        std::lock_guard lock(uploadMutex);
        return uploaded.has_value();
      },
      true);
  ASSERT_TRUE(*uploaded) << "not uploaded";
  const auto remoteId = **uploaded;
  // The earlier entry is a value taken before the upload and does not change, so the entry is read
  // again to see its remote id.
  const auto stored = facade->remoteFileSystem()->peekFileEntryLocalId(entry.localId());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->remoteId(), remoteId);
  // The services keep the bytes in a file named after the remote id, so this checks the content
  // that arrived and not just the answer.
  EXPECT_EQ(platform::test::fileText(dir / "services-state" / "murra_files" / remoteId.value), "png bytes");
  EXPECT_EQ(facade->remoteImageUrlProvider()->getUrlRemoteFileEntry(*stored),
            services->baseUrl() + "/raw_files/" + remoteId.value);

  // The wipe must be complete when the call returns, as the loop is not run before the checks. It
  // covers both the list of posts and the remote file entries.
  facade->deleteAllLocalData();
  EXPECT_TRUE(facade->stateReaders()->idsCollection(forYou).ids().empty());
  EXPECT_FALSE(facade->remoteFileSystem()->peekFileEntryLocalId(entry.localId()).has_value());
}

// The writing side of the facade: a project, a published post, a profile with a picture, and a
// follow. The app chooses the local ids of the project and post itself, so the test can look them
// up by those ids.
TEST_F(FacadeEndToEndTest, CreatePublishAndEditTheProfileThroughTheFacade) {
  ASSERT_NO_FATAL_FAILURE(openProcess());
  const auto succeeded = [this](const MurraKitAction& action) { return execute(action).rfind("Succeeded", 0) == 0; };
  ASSERT_TRUE(
      succeeded(MurraKitActionPostActionGetCollection(MurraKitMurraEntityCollectionPostForYou::shared(), 3, false)));
  const auto samples = facade->stateReaders()->idsCollection(MurraKitMurraEntityCollectionPostForYou::shared()).ids();
  ASSERT_FALSE(samples.empty());

  // A project from a sample post, then published as a post of mine.
  const MurraLocalId project("facade-project");
  const auto& myProjects = MurraKitMurraEntityCollectionProjectMyProjects::shared();
  std::optional<MurraKitStateLocalIdArray> observedProjects;
  auto observing = facade->stateObservers()
                       ->idsCollection(myProjects)
                       ->observeBlock(
                           [&observedProjects](const MurraKitStateLocalIdArray& ids) { observedProjects = ids; });
  ASSERT_TRUE(succeeded(MurraKitActionProjectActionCreateFromPost(samples.front(), project, {})));
  EXPECT_EQ(facade->stateReaders()->idsCollection(myProjects).ids(), std::vector<MurraLocalId>{project});
  t.runUntil([&] { return observedProjects && observedProjects->ids() == std::vector<MurraLocalId>{project}; }, true);
  observing->close();
  // The project was created under a local id, so a valid remote id shows that the service has
  // answered with its own.
  EXPECT_NE(facade->stateReaders()->projectProjectId(project).data().remoteId().remoteId(), models::RemoteId::INVALID())
      << "the service's project";
  ASSERT_TRUE(succeeded(MurraKitActionProjectActionPublish(project, MurraLocalId("facade-post"))));
  EXPECT_EQ(facade->stateReaders()->idsCollection(MurraKitMurraEntityCollectionPostMyPosts::shared()).ids().front(),
            MurraLocalId("facade-post"));

  // My profile edited with an avatar the update uploads first, then a follow of the studio, twice
  // (the service answers 409 the second time).
  const auto avatarFile = dir / "avatar.jpg";
  std::ofstream(avatarFile) << "jpeg bytes";
  const auto avatar = facade->remoteFileSystem()->createFileEntryLocalPath(avatarFile.string(), "jpg");
  // The user's own profile has a fixed local id, so it can be addressed without fetching it first.
  const MurraLocalId me(models::MurraProfile::MY_PROFILE_LOCAL_ID());
  // The avatar is passed as a local file entry that has no remote id yet; the upload is part of
  // the action.
  ASSERT_TRUE(succeeded(
      MurraKitActionProfileActionUpdateMyProfile("facade_user", "Facade", MurraLocalId(avatar.localId()), "hi", "en")));
  const auto mine = facade->stateReaders()->profileProfileId(me).data();
  EXPECT_EQ(mine.displayName(), "Facade");
  const auto uploadedAvatar = facade->remoteFileSystem()->peekFileEntryLocalId(avatar.localId());
  ASSERT_TRUE(uploadedAvatar && uploadedAvatar->remoteId()) << "the update uploaded the avatar";
  EXPECT_EQ(platform::test::fileText(dir / "services-state" / "murra_files" / uploadedAvatar->remoteId()->value),
            "jpeg bytes");
  // The profile may name a different local entry from the one passed in, so the comparison goes by
  // remote id: two entries for the same file still match.
  ASSERT_TRUE(mine.jpgPictureRemoteFileEntryId());
  const auto pictureEntry = facade->remoteFileSystem()->peekFileEntryLocalId(
      models::LocalId{mine.jpgPictureRemoteFileEntryId()->value_()});
  ASSERT_TRUE(pictureEntry);
  EXPECT_EQ(pictureEntry->remoteId(), uploadedAvatar->remoteId()) << "the profile names the uploaded picture";
  ASSERT_TRUE(
      succeeded(MurraKitActionProfileActionGetCollection(MurraKitMurraEntityCollectionProfileTop::shared(), 5, false)));
  const auto top = facade->stateReaders()->idsCollection(MurraKitMurraEntityCollectionProfileTop::shared()).ids();
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(facade->stateReaders()->profileProfileId(top.front()).data().displayName(), "Dotwell Studio");
  EXPECT_TRUE(succeeded(MurraKitActionProfileActionFollow(top.front())));
  // Following someone already followed must also count as success, and the check below expects the
  // profile to be listed once, not twice.
  EXPECT_TRUE(succeeded(MurraKitActionProfileActionFollow(top.front())));
  EXPECT_EQ(facade->stateReaders()->idsCollection(MurraKitMurraEntityCollectionProfileFollowings(me)).ids(),
            std::vector<MurraLocalId>{top.front()});
}

}  // namespace
}  // namespace murra::test

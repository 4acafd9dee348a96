// The bridge over the community library against the in-process local services on loopback:
// bootstrap once, fetch a sample collection, fetch posts by their remote ids, create a project
// from a post, report a post, and a feedback event the service records, with the breadcrumbs
// each leaves.
#include <Community/MurraBridgeImpl.h>
#include <Community/PixelMurraProviders.h>
#include <MurraKitExtension/MurraStateReaders.h>

#include <v2/ios/MurraKitMurraConfigApp.h>

#include <Content/AccountManager.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/CrashReporter.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <AppContext/CrashContext.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/Storage/StorageFull.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <span>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

// Hands the library whatever token is current, at once and on the caller's thread. A refresh gives
// the same token back, so replacing the field is how a test switches to another account.
class EndToEndTokens final : public AccountManager {
 public:
  std::string token;
  void accessToken(Completion completion) override { completion(token, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(token, nullptr); }
};

// Each test gets its own container, crash reporter, settings and running services, all kept under
// one temporary folder, plus a freshly registered anonymous user. The bridge itself is left for
// the test to bootstrap.
class BridgeEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    reporter = std::make_shared<platform::vendors::CrashReporter>(dir / "crash-report.json");
    platform::vendors::CrashReporter::setShared(reporter);
    // Port 0 lets the system choose a free port, so tests can run side by side; that is why
    // baseUrl() is read after start() and never assumed. The content folder is found relative to
    // this source file.
    services = std::make_unique<services::ServicesServer>(services::ServicesOptions{
        .port = 0,
        .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "content",
        .stateDir = dir / "services-state"});
    services->start();
    platform::net::HTTPClient plain;
    platform::net::URLRequest signUp(*platform::net::URL::parse(services->baseUrl() + "/account/anonymous/register"),
                                     "POST");
    signUp.headers.set("Content-Type", "application/json");
    signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":"bridge"})";
    const auto registered = loop.await(plain.data(std::move(signUp)));
    // A fatal failure in SetUp skips the test body but still runs TearDown, which therefore has to
    // cope with a half-built fixture.
    ASSERT_EQ(registered.statusCode(), 200);
    // The token is stored before the manager is shared, so nothing can ask the shared manager and
    // get an empty one.
    tokens->token = nlohmann::json::parse(registered.body).at("access_token").get<std::string>();
    AccountManager::setShared(tokens);
  }
  void TearDown() override {
    // The bridge goes first, while the token source and the services still exist, and the loop is
    // then drained so that work it left behind can finish before they are taken away.
    MurraBridgeImpl::releaseShared();
    loop.runUntilIdle();
    AccountManager::setShared(nullptr);
    // Null when SetUp threw before the services were made.
    if (services) services->stop();
    platform::vendors::CrashReporter::setShared(nullptr);
  }

  // Points the library at the local services and returns the shared bridge. A call while a bridge
  // exists returns that same one; a failing bootstrap throws, so current() is not reached.
  std::shared_ptr<MurraBridgeImpl> bootstrap() {
    auto settings = std::make_shared<CommunityServiceSettings>();
    settings->developmentServicesBaseUrl = services->baseUrl();
    // The settings store is passed as a plain pointer to a fixture member; TearDown releases the
    // bridge before that member is destroyed.
    MurraBridgeImpl::bootstrap({.documentsPath = std::nullopt, .defaults = &defaults, .services = settings});
    return MurraBridgeImpl::current();
  }

  /// Runs `task` with the virtual clock paced to real time (about twice as fast) while the
  /// library and the services, which work in real time, wait for something; it stands while they
  /// work, so the bridge's polls and time limits never run out on a loaded machine before the
  /// library could answer.
  template <typename T>
  T paced(platform::Task<T> task) {
    auto handle = platform::spawn(loop.executor(), std::move(task));
    // Measured on the real clock: the virtual one stands still while other threads work, so a
    // limit set on it might never be reached.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!handle.isDone()) {
      // Each round waits up to 10 ms of real time and then moves the virtual clock by 20 ms, which
      // is where the factor of two comes from. A 100 ms sleep inside the task takes about five
      // rounds.
      loop.loop().waitAndRun(10ms);
      loop.runUntilIdle();
      if (platform::test::TestLoop::otherThreadsAreBlocked()) loop.advance(20ms);
      if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("the bridge never answered");
    }
    // The task has finished by now, so this just collects its result.
    return loop.await(handle.value());
  }

  /// A request to the services as the signed-in user, outside the library; the HTTP status.
  int callServices(const std::string& method, const std::string& path) {
    platform::net::HTTPClient plain;
    platform::net::URLRequest request(*platform::net::URL::parse(services->baseUrl() + path), method);
    // The token is read at each call, so the request is made as whichever user is current.
    request.headers.set("Authorization", "Bearer " + tokens->token);
    return loop.await(plain.data(std::move(request))).statusCode();
  }

  // A key that is missing or holds something other than text reads as empty, so a wrong value
  // shows up as a failed comparison and not as an exception.
  std::string crashKey(const std::string& key) const {
    const auto value = reporter->customValue(key);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
  }

  platform::test::TestLoop loop;
  // Must stay above defaults, whose initializer uses this folder: members are initialized in the
  // order they are declared.
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"bridge-tests", dir / "defaults"};
  std::shared_ptr<platform::vendors::CrashReporter> reporter;
  std::unique_ptr<services::ServicesServer> services;
  std::shared_ptr<EndToEndTokens> tokens = std::make_shared<EndToEndTokens>();
};

// One long session, because the later steps need what the earlier ones fetched: the posts supply
// the ids for the lookup, the project, the report and the feedback event.
TEST_F(BridgeEndToEndTest, BootstrapFetchCreateReportAndFeedbackOverLoopback) {
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(MurraBridge::shared(), bridge);
  // A copy taken now, so that its size can be compared with the reporter's after the second
  // bootstrap.
  const auto lines = reporter->logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[MURRA] action=bootstrap phase=started error=none"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[MURRA] action=bootstrap phase=succeeded error=none"), lines.end());
  bootstrap();
  EXPECT_EQ(MurraBridgeImpl::current(), bridge) << "a second bootstrap changes nothing";
  EXPECT_EQ(reporter->logLines().size(), lines.size()) << "and records no breadcrumb";

  const auto posts = paced(bridge->fetchPostCollection(MurraCollection::Post::forYou(), 5, false, 10));
  // Fatal, since posts[3] is indexed further down.
  ASSERT_EQ(posts.size(), 5u);
  EXPECT_EQ(crashKey("murra_last_action"), "MurraKitActionPostActionGetCollection");
  EXPECT_EQ(crashKey("murra_last_read"), "post_local");
  for (const auto& post : posts) EXPECT_FALSE(post.drawings.empty());
  // Reads what the library already holds, both directly and through the asynchronous variant; the
  // two must agree with the fetch.
  EXPECT_EQ(bridge->loadedPosts(MurraCollection::Post::forYou()).size(), 5u);
  EXPECT_EQ(loop.await(bridge->loadedPostsAsync(MurraCollection::Post::forYou())).size(), 5u);

  // By remote ids, in the asked order, each once per mention.
  const std::vector<std::string> wanted{posts[3].remoteId, posts[1].remoteId, posts[3].remoteId};
  const auto byIds = paced(bridge->fetchPostsByRemoteIds(wanted, 10));
  // Three results for two different posts: posts[3] is asked for twice and must come back twice,
  // so the answer lines up with the request by position.
  ASSERT_EQ(byIds.size(), 3u);
  EXPECT_EQ(byIds[0].remoteId, posts[3].remoteId);
  EXPECT_EQ(byIds[1].remoteId, posts[1].remoteId);
  EXPECT_EQ(loop.await(bridge->loadedPostsForRemoteIds(wanted)).size(), 3u) << "stored for that list: nothing fetched";

  // A project from a post: remembered at once, stored with its drawing once the service answered.
  const auto projectId = bridge->createProjectFromPost(posts[0].localId);
  // Checked before the loop runs, so the id is known to be remembered without waiting for the
  // service.
  EXPECT_TRUE(bridge->nativeCreatedProjectIds().contains(projectId));
  EXPECT_TRUE(defaults.array(MurraBridgeImpl::kNativeCreatedProjectIdsKey));
  // The bridge and the id are parameters because a coroutine copies those into its own frame,
  // while captures would live in the closure object. It polls every 100 ms of virtual time until
  // the drawing arrives.
  paced([](std::shared_ptr<MurraBridgeImpl> b, std::string id) -> platform::Task<void> {
    while (b->projectByLocalId(id).drawings.empty()) co_await platform::sleep(100ms);
  }(bridge, projectId));
  const auto project = bridge->projectByLocalId(projectId);
  // The project was made from the post's local id but names its parent by the remote one.
  EXPECT_EQ(project.parentPostId, posts[0].remoteId);
  EXPECT_FALSE(project.drawings.empty());
  EXPECT_EQ(crashKey("murra_last_read"), "project");

  EXPECT_TRUE(paced(bridge->reportPost(posts[1].localId, "spam", "copied picture")));
  EXPECT_EQ(crashKey("murra_action_phase"), "succeeded");
  EXPECT_FALSE(paced(bridge->reportPost("no-such-post", "spam", ""))) << "a failed report answers false";

  bridge->sendColoringStartedFeedback(posts[0].remoteId);
  // Looks at what the services stored, not at what the bridge claims to have sent.
  const auto feedback = [this] { return services->state().records("community_feedback.json"); };
  // Sending the event returns nothing to wait on, so the stored records are polled until the event
  // turns up.
  paced([](std::function<nlohmann::json()> read) -> platform::Task<void> {
    while (read().dump().find("coloring_started") == std::string::npos) co_await platform::sleep(100ms);
  }(feedback));
  const auto recorded = feedback();
  const auto text = recorded.dump();
  // The event's payload is stored as a text that itself holds JSON, so the dump escapes its
  // quotes. For a post "p7" the search is for {\"post_id\":\"p7\"}, backslashes included.
  EXPECT_NE(text.find(R"({\"post_id\":\")" + posts[0].remoteId + R"(\"})"), std::string::npos) << text;
  // The user's access token must not end up in the stored feedback.
  EXPECT_EQ(text.find(tokens->token), std::string::npos);
}

// Two pages of each: the user's projects and bookmarks are made on the services directly (23 and 25,
// pages of 20), then the bridge pages through both, and the id publishers follow what arrives.
TEST_F(BridgeEndToEndTest, ProjectAndBookmarkPagesAreFetchedToTheEndAndTheIdPublishersFollow) {
  std::vector<std::string> postIds;
  const auto postsFolder = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "content" /
                           "posts";
  for (const auto& entry : std::filesystem::directory_iterator(postsFolder))
    postIds.push_back(entry.path().stem().string());
  // A directory is listed in no fixed order; sorting makes postIds[0] to postIds[24] the same
  // posts on every run.
  std::sort(postIds.begin(), postIds.end());
  ASSERT_GE(postIds.size(), 25u);
  // Bookmarks 25 posts and makes projects from the first 23, one after another. With pages of 20
  // this leaves a second page of 5 and one of 3, both short, so paging has a clear end.
  for (std::size_t i = 0; i < 25; ++i) {
    ASSERT_EQ(callServices("POST", "/social/bookmarks/posts/" + postIds[i]), 204);
    if (i < 23) {
      ASSERT_EQ(callServices("POST", "/projects/from-post/" + postIds[i]), 200);
    }
  }

  // Bootstrapped after the records exist, so everything the bridge shows of them had to be
  // fetched.
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  std::vector<std::string> projectIds;
  std::vector<std::string> bookmarkIds;
  // Both sinks write into locals by reference; the subscriptions are cancelled at the end, before
  // those locals go out of scope.
  auto projectsSubscription = bridge->myProjectIdsPublisher().sink(
      [&](std::vector<std::string> ids) { projectIds = std::move(ids); });
  auto bookmarksSubscription = bridge->postCollectionIdsPublisher(MurraCollection::Post::bookmarked())
                                   .sink([&](std::vector<std::string> ids) { bookmarkIds = std::move(ids); });

  paced(bridge->fetchAllMyProjects(false));
  const auto projects = bridge->allProjects();
  EXPECT_EQ(projects.size(), 23u) << "a full first page asks for the next one, a short page ends";
  std::set<std::string> parents;
  // A project without a parent would add an empty text to the set and break the comparison below.
  for (const auto& project : projects) parents.insert(project.parentPostId.value_or(""));
  // Compared as sets, since the order of the projects is not what is tested here.
  EXPECT_EQ(parents, std::set<std::string>(postIds.begin(), postIds.begin() + 23));

  paced(bridge->refreshBookmarkedPosts());
  const auto bookmarked = bridge->loadedPosts(MurraCollection::Post::bookmarked());
  ASSERT_EQ(bookmarked.size(), 25u);
  // The bookmarks were made in the order of postIds, so the last one made, index 24, leads the
  // list and index 0 closes it.
  EXPECT_EQ(bookmarked.front().remoteId, postIds[24]) << "the newest bookmark first";
  EXPECT_EQ(bookmarked.back().remoteId, postIds[0]);

  // Takes references, unlike the poll for the project, because it has to watch the very vectors
  // the sinks replace. They outlive the task, as paced() returns after it is done.
  paced([](std::vector<std::string>& a, std::vector<std::string>& b) -> platform::Task<void> {
    while (a.size() != 23 || b.size() != 25) co_await platform::sleep(50ms);
  }(projectIds, bookmarkIds));
  // The publisher tells local ids, in the same order as the loaded posts.
  EXPECT_EQ(bookmarkIds.front(), bookmarked.front().localId);
  projectsSubscription.cancel();
  bookmarksSubscription.cancel();
}

// Every read goes through the bridge's one reader and one publisher object; an entity the library
// holds none of reads as absent; a publisher starts with the value current when it was obtained.
TEST_F(BridgeEndToEndTest, ReadsGoThroughOneReaderAndOnePublisherAndNoneHeldIsAbsent) {
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  // Addresses are compared, so handing out a new but equal object on each call would fail.
  EXPECT_EQ(&bridge->readers(), &bridge->readers());
  EXPECT_EQ(&bridge->publishers(), &bridge->publishers());

  // Looked up by local id and by remote id, which are separate types and separate lookups.
  EXPECT_FALSE(bridge->readers().post(MurraLocalId("no-such-post")).data);
  EXPECT_FALSE(bridge->readers().post(MurraKitMurraRemoteId("no-such-post")).data);
  EXPECT_FALSE(bridge->readers().project(MurraLocalId("no-such-project")).data);
  // A missing post is an empty optional, while a missing project is a default-built one; callers
  // have to test for each in its own way.
  EXPECT_FALSE(bridge->postByLocalId("no-such-post"));
  const auto none = bridge->projectByLocalId("no-such-project");
  EXPECT_EQ(none, DotwellProject{}) << "every text empty, every number 0, dated 1970";
  EXPECT_EQ(none.updatedAt, std::chrono::system_clock::time_point{});
  EXPECT_EQ(bridge->myProfile(), DotwellProfile{}) << "never fetched";

  // Obtained while For You is empty, subscribed once it holds posts: the empty list comes first.
  auto publisher = bridge->postCollectionIdsPublisher(MurraCollection::Post::forYou());
  ASSERT_EQ(paced(bridge->fetchPostCollection(MurraCollection::Post::forYou(), 5, false, 10)).size(), 5u);
  // Collects every list told, because both the first and the last one matter.
  std::vector<std::vector<std::string>> told;
  auto subscription = publisher.sink([&](std::vector<std::string> ids) { told.push_back(std::move(ids)); });
  // The empty check has to come first: back() on an empty vector is undefined.
  paced([](std::vector<std::vector<std::string>>& values) -> platform::Task<void> {
    while (values.empty() || values.back().size() != 5) co_await platform::sleep(50ms);
  }(told));
  // The five posts were already stored when the sink was attached, so an empty first list shows
  // that the starting value was taken when the publisher was obtained.
  EXPECT_TRUE(told.front().empty());
  subscription.cancel();
}

// Needs no fixture, since the configuration is built by static functions. The build type is
// expected to be debug whatever the build; just the environment follows isProductionEnvironment().
TEST(BridgeConfigurationTest, TheAppPartIsADebugBuildOfTheAppInEveryBuild) {
  const auto app = MurraBridgeImpl::appConfiguration();
  EXPECT_EQ(app.buildType(), MurraKitMurraConfigAppBuildType::debug());
  EXPECT_EQ(app.deviceType(), MurraKitMurraConfigAppDeviceType::ios());
  EXPECT_EQ(app.environment(), isProductionEnvironment() ? MurraKitMurraConfigAppEnvironment::production()
                                                         : MurraKitMurraConfigAppEnvironment::development());
  EXPECT_EQ(app.id(), "dot_well");
  EXPECT_EQ(app.version(), MurraBridgeImpl::appVersion());
}

TEST_F(BridgeEndToEndTest, AFailedBootstrapLeavesNoBridgeAndTheNextOneBuildsAnew) {
  // The documents folder cannot be made: a file stands where it would be.
  std::filesystem::create_directories(dir / "blocked");
  { std::ofstream(dir / "blocked" / "Documents") << "not a folder"; }
  // No service settings are needed here, as the bootstrap is expected to fail at the documents
  // folder.
  EXPECT_ANY_THROW(MurraBridgeImpl::bootstrap(
      {.documentsPath = (dir / "blocked" / "Documents").string(), .defaults = &defaults, .services = nullptr}));
  EXPECT_FALSE(MurraBridge::shared());
  ASSERT_TRUE(bootstrap());
  const auto lines = reporter->logLines();
  // Two starts and one success: the failed attempt leaves its started line with no succeeded line
  // to match, and the retry writes both.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[MURRA] action=bootstrap phase=started error=none"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[MURRA] action=bootstrap phase=succeeded error=none"), 1);
}

// A first launch on a disk without room for the library's first fill fails as a full disk, so the
// start-up's recovery runs (the bootstrap succeeded and the catalog stayed grey, with no word);
// with room it goes on, and a library already filled starts whatever the room left.
TEST_F(BridgeEndToEndTest, AFirstFillWithoutRoomFailsAsAFullDiskAndAFilledLibraryStarts) {
  // Makes the storage check believe that 64 KiB are free, without filling a real disk.
  platform::StorageFull::setAvailableBytesForTesting(64 * 1024);
  try {
    bootstrap();
    // Reached if nothing was thrown. It records a failure without leaving the test, so the steps
    // below still run and restore the setting.
    ADD_FAILURE() << "the bootstrap went on without room";
  } catch (const platform::StorageError& e) {
    EXPECT_EQ(e.code(), std::errc::no_space_on_device);
    const auto reported = ReportedError::from(e);
    EXPECT_EQ(reported.domain, "NSPOSIXErrorDomain");
    // 28 is ENOSPC, the same condition as no_space_on_device above, in the form used for reported
    // errors.
    EXPECT_EQ(reported.code, 28);
  }
  EXPECT_FALSE(MurraBridge::shared());

  platform::StorageFull::setAvailableBytesForTesting(std::nullopt);
  ASSERT_TRUE(bootstrap());
  // Drops the bridge but keeps the container, so the next bootstrap is a real one over a library
  // that is already filled.
  MurraBridgeImpl::releaseShared();
  platform::StorageFull::setAvailableBytesForTesting(64 * 1024);
  EXPECT_TRUE(bootstrap()) << "the library's database is there";
  // The setting is process-wide; left in place, it would make the bootstrap of later tests fail.
  platform::StorageFull::setAvailableBytesForTesting(std::nullopt);
}

// Follows one account from no profile to a named one. The empty profile read at the start is a
// local default; "missing" is the answer of the fetch.
TEST_F(BridgeEndToEndTest, MyProfileIsMissingUntilMadeAndThenFound) {
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->myProfile(), DotwellProfile{}) << "the empty profile before any fetch";
  EXPECT_EQ(paced(bridge->fetchMyProfile()), MyProfileFetchResult::missing);
  EXPECT_EQ(crashKey("murra_last_read"), "my_profile");
  EXPECT_EQ(paced(bridge->updateMyProfile("ada_lovelace", std::nullopt, "")), ProfileUpdateResult::updated);
  EXPECT_EQ(paced(bridge->fetchMyProfile()), MyProfileFetchResult::found);
  const auto mine = bridge->myProfile();
  EXPECT_EQ(mine.username, "ada_lovelace");
  EXPECT_EQ(mine.displayName, "ada_lovelace") << "the display name is the user name";
}

// First checks the file rules by themselves, with no bridge, then shows that uploadAvatar applies
// them and what an accepted upload leads to.
TEST_F(BridgeEndToEndTest, AvatarFilesAreRegularFilesOfAtMostTenMegabytesInsideTheContainer) {
  namespace fs = std::filesystem;
  const auto inside = platform::Container::shared().tmp() / "avatar.jpg";
  { std::ofstream(inside) << "jpeg bytes"; }
  // One byte over the limit, the smallest size that has to be refused.
  const auto big = platform::Container::shared().tmp() / "big.jpg";
  { std::ofstream(big, std::ios::binary) << std::string(MurraBridgeImpl::kMaxAvatarBytes + 1, 'x'); }
  const auto outside = dir / "outside.jpg";
  { std::ofstream(outside) << "jpeg bytes"; }
  // The link lies inside the container but its target does not, so a check of the path's text
  // alone would let it through.
  const auto link = platform::Container::shared().tmp() / "link.jpg";
  fs::create_symlink(outside, link);
  struct Case {
    fs::path path;
    bool accepted;
  };
  // One accepted file and six refusals: too big, outside, a link, a folder, a path that climbs out
  // with "..", and a file that does not exist.
  const Case cases[] = {{inside, true},
                        {big, false},
                        {outside, false},
                        {link, false},
                        {platform::Container::shared().tmp(), false},
                        {platform::Container::shared().tmp() / ".." / ".." / "outside.jpg", false},
                        {platform::Container::shared().tmp() / "missing.jpg", false}};
  for (const auto& c : cases) EXPECT_EQ(MurraBridgeImpl::isAcceptableAvatarFile(c.path.string()), c.accepted) << c.path;
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(paced(bridge->uploadAvatar(outside.string())), std::nullopt) << "refused before the library sees it";

  // An accepted file reaches these services (not the library's default address), and its entry
  // names where the picture can be read: the image host of the same services.
  const auto entryId = paced(bridge->uploadAvatar(inside.string()));
  ASSERT_TRUE(entryId);
  const auto url = paced(bridge->profilePictureURL(*entryId));
  ASSERT_TRUE(url);
  // The address must begin with the base of the services started for this test, whose port changes
  // from run to run.
  EXPECT_TRUE(url->starts_with(services->baseUrl() + "/raw_files/")) << *url;
  EXPECT_EQ(paced(bridge->profilePictureURL("no-such-entry")), std::nullopt) << "an unknown entry answers none in time";
}

// Goes through the making of a profile with a picture, then returns as a second user to claim the
// same name.
TEST_F(BridgeEndToEndTest, AProfileWithAnAvatarIsMadeAndItsNameIsTakenForTheNextAccount) {
  auto bridge = bootstrap();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(paced(bridge->fetchMyProfile()), MyProfileFetchResult::missing) << "a new account's profile has no name";

  const auto avatar = platform::Container::shared().tmp() / "avatar.jpg";
  // A properly encoded picture, unlike the plain text that served as a file in the avatar rules
  // test.
  const auto jpeg = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 1024, 768);
  platform::writeFileAtomically(avatar, std::as_bytes(std::span(jpeg)));
  const auto entry = paced(bridge->uploadAvatar(avatar.string()));
  ASSERT_TRUE(entry);
  ASSERT_EQ(paced(bridge->updateMyProfile("PixelFox", entry, "")), ProfileUpdateResult::updated);
  EXPECT_EQ(paced(bridge->fetchMyProfile()), MyProfileFetchResult::found);
  const auto mine = bridge->myProfile();
  EXPECT_EQ(mine.username, "PixelFox");
  ASSERT_TRUE(mine.pictureFileId);

  // The picture is served by the development image host as it was uploaded.
  const auto url = paced(bridge->profilePictureURL(*mine.pictureFileId));
  ASSERT_TRUE(url);
  // Fetched with a plain client, outside the library, so the bytes come from the image host and
  // not from anything the bridge kept.
  platform::net::HTTPClient plain;
  const auto served = loop.await(plain.data(platform::net::URLRequest(*platform::net::URL::parse(*url))));
  EXPECT_EQ(served.statusCode(), 200);
  EXPECT_EQ(served.body, std::string(jpeg.begin(), jpeg.end()));

  // Another account asks for the same name, in another case.
  platform::net::URLRequest signUp(*platform::net::URL::parse(services->baseUrl() + "/account/anonymous/register"),
                                   "POST");
  signUp.headers.set("Content-Type", "application/json");
  // Another installation id than in SetUp, so that the services register a second account.
  signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":"second"})";
  const auto registered = loop.await(plain.data(std::move(signUp)));
  ASSERT_EQ(registered.statusCode(), 200);
  // Changes the token inside the shared manager; from here on the same bridge acts as the second
  // account, with no new bootstrap.
  tokens->token = nlohmann::json::parse(registered.body).at("access_token").get<std::string>();
  // "pixelfox" differs from "PixelFox" in case alone, so names are expected to be compared without
  // regard to it.
  EXPECT_EQ(paced(bridge->updateMyProfile("pixelfox", std::nullopt, "")), ProfileUpdateResult::usernameTaken);
}

// Pins exact ids, "cl_" and eight hex digits, so that a list keeps its id from one build to the
// next. The empty list has an id as well and is no special case for callers.
TEST(BridgeValuesTest, CustomListIdsHashTheJoinedIds) {
  struct Case {
    std::vector<std::string> ids;
    std::string expected;
  };
  const Case cases[] = {
      {{"p1", "p2"}, "cl_a974c26c"},
      {{"a"}, "cl_e40c292c"},
      {{"post-9", "post-10", "post-11"}, "cl_f0f7c13a"},
      {{}, "cl_811c9dc5"},
  };
  for (const auto& c : cases) EXPECT_EQ(MurraBridge::customListId(c.ids), c.expected);
  EXPECT_NE(MurraBridge::customListId({"p1", "p2"}), MurraBridge::customListId({"p2", "p1"}))
      << "another order is another list";
}

}  // namespace
}  // namespace dotwell

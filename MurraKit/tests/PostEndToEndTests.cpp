// Post actions end to end: the executor, the job dispatch, the post client over loopback against
// the local community service with the sample posts, and the database.
#include "MurraNetTestSupport.h"
#include "PostTestSupport.h"

#include <v2/post/PostAction.h>

#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionJobFactoryImpl.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/action/ActionTest.h>
#include <v2/post/PostObservableStates.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PA = action::PostAction;
using PostCollection = models::MurraEntityCollection::Post;
using L = post::PostListIdentifier;

// Wires real parts together: a local service on loopback, a network client, the database, the job
// factory and the executor. SetUp() starts the service, registers an account for a token and
// builds the executor last, from all the rest; tests then run actions through execute() and read
// the effects from posts.
class PostEndToEndTest : public PostDatabaseTest {
 protected:
  // Declared before services, so the directory is removed only after the server that writes to it
  // is gone.
  platform::test::TempDir servicesState;
  // Port 0 lets the system choose a free port, so baseUrl() is read only after start().
  dotwell::services::ServicesServer services{
      {.port = 0,
       .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / "Resources" / "content",
       .stateDir = servicesState / "state"}};
  std::shared_ptr<murra::test::FakeTokenProvider> tokens = std::make_shared<murra::test::FakeTokenProvider>();
  std::shared_ptr<InMemoryProfileRepository> profiles = std::make_shared<InMemoryProfileRepository>();
  std::shared_ptr<action::ActionExecutorImpl> executor;

  void SetUp() override {
    services.start();
    const std::string social = services.baseUrl() + "/social";
    const std::string recommendation = services.baseUrl() + "/recommendation";
    // The client is built while the token is still unset. It shares the provider, so the token
    // stored there after registration is the one its later requests can use.
    auto client = murra::test::makeClient({social, recommendation}, tokens);
    // Signing up is the account service's, outside the library: a plain JSON request. Real network
    // waits: virtual time stands still meanwhile.
    platform::net::HTTPClient plain;
    platform::net::URLRequest signUp(*platform::net::URL::parse(services.baseUrl() + "/account/anonymous/register"),
                                     "POST");
    signUp.headers.set("Content-Type", "application/json");
    signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":"e2e"})";
    const auto registered = murra::test::run(t, plain.data(std::move(signUp)));
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on without a
    // token.
    ASSERT_EQ(registered.statusCode(), 200) << registered.body;
    const std::optional<std::string> body = registered.body;
    tokens->token = nlohmann::json::parse(*body).at("access_token").get<std::string>();

    auto indexes = std::make_shared<remote_file::IndexRepositoryImplDatabase>(
        std::make_shared<core::RepositoryDevToolImpl>(), database, t.executor());
    auto uuids = std::make_shared<core::UuidManagerImpl>();
    // The writer gets the same database, posts, profiles and indexes objects as the jobs below;
    // with separate repositories the tests could not see in posts what the writer stored.
    auto writer = makePostWriter(database, posts, profiles, indexes, uuids);
    auto jobs = action::ActionJobFactoryModule::createActionJobFactory({
        .database = database,
        .postApi = std::make_shared<post::PostApiImpl>(social, recommendation, client),
        .postRepository = posts,
        .profileRepository = profiles,
        .remotePostWriter = writer,
        .indexRepository = indexes,
        .uuidManager = uuids,
    });
    executor = std::make_shared<action::ActionExecutorImpl>(
        std::make_shared<action::ActionRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                               database),
        jobs, nullptr, t.executor());
  }
  void TearDown() override {
    // The executor is released first, then the loop runs what is left over, while the repositories
    // and the service still exist.
    executor.reset();
    t.runUntilIdle();
  }

  action::ActionStatus execute(action::ActionPtr action) {
    // The status is observed before the action starts, so that even an action that finishes at
    // once is noticed.
    auto status = executor->observeStatus(action);
    executor->execute(action);
    // Waits for a final status, success or failure, since the answer comes over a real socket. The
    // value returned is thus never an intermediate one.
    t.runUntil([&] {
      const auto s = status.value();
      return std::holds_alternative<action::ActionStatusSucceeded>(s) ||
             std::holds_alternative<action::ActionStatusFailed>(s);
    });
    return status.value();
  }
};

TEST_F(PostEndToEndTest, ForYouFillsTheListThenBookmarksAndLikesReachTheService) {
  platform::CoroutineScope scope(t.executor());
  post::ForYouPostsObservableState forYou(posts, executor, scope);
  auto observer = platform::spawn(
      t.executor(), forYou.observe().collect([](post::PostIdsState) -> platform::Task<void> { co_return; }));

  ASSERT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(
      execute(std::make_shared<PA::GetCollection>(PostCollection::ForYou{}, 5, false))));
  // Keeps the first page, whose front post serves for the bookmark and like steps below.
  const auto firstPage = posts->readPostsIds(L::ForYouPosts{});
  ASSERT_EQ(firstPage.size(), 5u);
  ASSERT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(
      execute(std::make_shared<PA::GetCollection>(PostCollection::ForYou{}, 5, true))));
  // The second fetch is made with true and appends: 5 stored ids plus 5 new ones give 10, where a
  // replacing fetch would leave 5.
  EXPECT_EQ(posts->readPostsIds(L::ForYouPosts{}).size(), 10u) << "the next page, after the first";
  // The repository already has the ten ids, but the observable state may follow later, so the test
  // waits for it.
  t.runUntil([&] { return forYou.observe().value().data.size() == 10; }, true);

  const auto post = firstPage.front();
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(execute(std::make_shared<PA::Bookmark>(post))));
  EXPECT_TRUE(posts->readPost(post)->isBookmarked);
  EXPECT_EQ(posts->readPostsIds(L::BookmarkedPosts{}), std::vector<models::LocalId>{post});
  // For a bookmark, a 409 answer makes the action fail and its code shows up in the error text. A
  // like treats the same code as success, as checked below.
  EXPECT_NE(errorTextOf(execute(std::make_shared<PA::Bookmark>(post))).find("code 409"), std::string::npos)
      << "bookmarking twice is refused";

  const auto likesBefore = posts->readPost(post)->nbLikes;
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(execute(std::make_shared<PA::Like>(post))));
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(execute(std::make_shared<PA::Like>(post))))
      << "a second like answered 409 still succeeds";
  // Two successful likes raise the count by one, not two: the repeated one must not be counted
  // again locally.
  EXPECT_EQ(posts->readPost(post)->nbLikes, likesBefore + 1);

  EXPECT_EQ(errorTextOf(execute(std::make_shared<action::ActionTest::Wait>(0, false))), "An error occurred.");
  // The collector is cancelled before the scope is joined, and both end before forYou and scope
  // are destroyed at the end of the test.
  observer.cancel();
  scope.cancelAndJoin();
}

}  // namespace
}  // namespace murra::v2::test

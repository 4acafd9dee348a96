// The manager over a whole graph: which states are shared, cached and evicted, what the observers
// and readers show, and the wipe (queued actions stopped first, stores cleared in order, live
// states showing the emptied stores).
#include "GraphTestSupport.h"
#include "CommunityTestSupport.h"
#include "LocalIdSupport.h"

#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>
#include <v2/action/ActionTest.h>
#include <v2/action/ObservableState.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostRepositoryImplDatabase.h>

#include <Platform/Core/CoroutineScope.h>

#include <chrono>
#include <functional>
#include <thread>

namespace murra::v2::test {
namespace {

using C = models::MurraEntityCollection;
using namespace std::chrono_literals;

// Gives each test a fresh graph, its manager, and a post repository over the same database.
// Writing through `posts` puts rows straight into the store, so a test can see how the manager's
// states and readers pick up a change they did not make themselves.
class ManagerStateTest : public GraphTest {
 protected:
  std::shared_ptr<MurraManager> manager;
  std::shared_ptr<post::PostRepositoryImplDatabase> posts;

  void SetUp() override {
    GraphTest::SetUp();
    graph = create(makeConfig(false));
    manager = graph->getMurraManagerOrThrow();
    posts = std::make_shared<post::PostRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                               graph->database(), t.executor());
  }
  // The fixture drops its own references first, so that it no longer holds the manager or the
  // repository when the base class tears down the graph.
  void TearDown() override {
    posts.reset();
    manager.reset();
    GraphTest::TearDown();
  }

  /// Collects `state` on the test loop into `latest` until the returned handle is cancelled.
  template <class T>
  platform::TaskHandle<void> follow(const ObservableStatePtr<T>& state, std::optional<models::State<T>>& latest) {
    // The collector writes through a reference to the caller's `latest`, so that variable must
    // outlive the collection. Tests therefore cancel the handle and run the loop until idle before
    // they return.
    platform::FlowCollector<models::State<T>> keep = [&latest](models::State<T> value) -> platform::Task<void> {
      latest = std::move(value);
      co_return;
    };
    return platform::spawn(t.executor(), state->observe().collect(std::move(keep)));
  }

  // Runs the loop until the action has succeeded or failed; any other status keeps it waiting. The
  // `true` lets virtual time advance, so delayed work can come due.
  action::ActionStatus awaitFinal(const platform::StateFlow<action::ActionStatus>& status) {
    t.runUntil(
        [&] {
          const auto s = status.value();
          return std::holds_alternative<action::ActionStatusSucceeded>(s) ||
                 std::holds_alternative<action::ActionStatusFailed>(s);
        },
        true);
    return status.value();
  }
};

TEST_F(ManagerStateTest, SharedStatesAreTheSameObjectAndOthersAreNewPerCall) {
  auto& observe = *manager->stateObservers();
  // These comparisons are of object identity, not content. Both pointers stay alive through the
  // comparison, so a new state cannot reuse the address of a freed one and pass for the same
  // object.
  EXPECT_EQ(observe.post(action::L("p1")), observe.post(action::L("p1")));
  // A post asked for by remote id is not shared, in contrast to one asked for by local id above.
  EXPECT_NE(observe.post(models::RemoteId{"r1"}), observe.post(models::RemoteId{"r1"}));
  EXPECT_NE(observe.profile(action::L("x")), observe.profile(models::RemoteId{"x"}))
      << "a local and a remote id: two entries";
  EXPECT_EQ(observe.collection(C::Post::Category{models::RemoteId{"a"}}),
            observe.collection(C::Post::Category{models::RemoteId{"a"}}));
  EXPECT_EQ(observe.collection(C::Post::Bookmarked{}), observe.collection(C::Post::Bookmarked{}));
  // Only the unfiltered bookmarks are shared; with a search text, equal arguments still give a new
  // state on each call.
  EXPECT_NE(observe.collection(C::Post::Bookmarked{"drawing", std::nullopt}),
            observe.collection(C::Post::Bookmarked{"drawing", std::nullopt}));
  for (const C& prebuilt : std::vector<C>{C::Post::DailyPosts{}, C::Post::ForYou{}, C::Post::MyPosts{},
                                          C::Post::Recent{}, C::Post::FromMyFollows{}, C::Project::MyProjects{}}) {
    EXPECT_EQ(observe.collection(prebuilt), observe.collection(prebuilt)) << models::toString(prebuilt);
  }
  for (const C& fresh :
       std::vector<C>{C::Post::MostLiked{}, C::Post::UserMightLike{}, C::Comment::ForPost{action::L("p")},
                      C::Activity::MyActivities{}, C::Profile::Top{}}) {
    EXPECT_NE(observe.collection(fresh), observe.collection(fresh)) << models::toString(fresh);
  }
  EXPECT_NE(observe.comment(action::L("c")), observe.comment(action::L("c")));
}

TEST_F(ManagerStateTest, EachCacheKeepsItsCapacityAndDropsTheLeastRecentKey) {
  auto& observe = *manager->stateObservers();
  struct Case {
    const char* kind;
    int capacity;
    // Erasing the state type lets one loop test caches of different entities, while equality still
    // compares object addresses.
    std::function<std::shared_ptr<const void>(int)> ask;
  };
  const auto id = [](int i) { return action::L("id-" + std::to_string(i)); };
  const std::vector<Case> cases = {
      {"profile", 20, [&](int i) { return std::shared_ptr<const void>(observe.profile(id(i))); }},
      {"post", 20, [&](int i) { return std::shared_ptr<const void>(observe.post(id(i))); }},
      {"project", 20, [&](int i) { return std::shared_ptr<const void>(observe.project(id(i))); }},
      {"activity", 20, [&](int i) { return std::shared_ptr<const void>(observe.activity(id(i))); }},
      {"category", 20,
       [&](int i) {
         return std::shared_ptr<const void>(
             observe.collection(C::Post::Category{models::RemoteId{"cat-" + std::to_string(i)}}));
       }},
      {"similar posts", 5,
       [&](int i) { return std::shared_ptr<const void>(observe.collection(C::Post::SimilarPosts{id(i)})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Holding `first` keeps the old state alive after its eviction, so its address cannot be taken
    // by the replacement and the final inequality is reliable.
    const auto first = c.ask(0);
    for (int i = 1; i < c.capacity; ++i) c.ask(i);
    // This request also makes key 0 the most recently used. With capacity 20, keys 1 to 19 are now
    // older than it.
    EXPECT_EQ(c.ask(0), first) << "still cached with the cache full";
    // A full capacity of new keys is needed to push out key 0. For 20, keys 20 to 38 displace 1 to
    // 19, and key 39 displaces 0; for 5, keys 5 to 8 displace 1 to 4, and key 9 displaces 0.
    for (int i = c.capacity; i < 2 * c.capacity; ++i) c.ask(i);
    EXPECT_NE(c.ask(0), first) << "evicted once as many newer keys came";
  }
}

TEST_F(ManagerStateTest, AnAbsentPostShowsAtOnceAndItsStoredRowWithinTheDebounce) {
  auto state = manager->stateObservers()->post(action::L("p1"));
  std::optional<models::State<models::MurraPost>> latest;
  auto following = follow(state, latest);
  // Virtual time is not advanced here, so the first value has to arrive without waiting for any
  // debounce.
  t.runUntil([&] { return latest.has_value(); });
  // With no row stored, the state still carries the requested local id, but not the remote id that
  // the row will bring.
  EXPECT_EQ(latest->data.postId, action::L("p1"));
  EXPECT_NE(latest->data.remoteId, models::RemoteId{"r-p1"});

  const auto writtenAt = t.clock().now();
  posts->writePost(rawPost("p1"));
  t.runUntil([&] { return latest->data.remoteId == models::RemoteId{"r-p1"}; }, true);
  // Measured on the virtual clock, so the bound does not depend on how fast the test machine is.
  EXPECT_LE(t.clock().now() - writtenAt, action::kPendingActionsDebounce);
  following.cancel();
  t.runUntilIdle();
}

TEST_F(ManagerStateTest, ReadersAnswerStoredRowsAndTheInvalidIdForAnUnknownRemoteId) {
  auto& read = *manager->stateReaders();
  // An unknown remote id has no local id to show, hence INVALID. An unknown local id is echoed
  // back instead, as the project read at the end shows.
  EXPECT_EQ(read.post(models::RemoteId{"r-x"}).data.postId, models::LocalId::INVALID());
  posts->writePost(rawPost("x"));
  EXPECT_EQ(read.post(models::RemoteId{"r-x"}).data.postId, action::L("x"));
  EXPECT_EQ(read.post(action::L("x")).data.remoteId, models::RemoteId{"r-x"});

  posts->writePosts(post::PostListIdentifier::MyPosts{}, {rawPost("a"), rawPost("b")}, false);
  EXPECT_EQ(read.collection(C::Post::MyPosts{}).data, (std::vector<models::LocalId>{action::L("a"), action::L("b")}));
  // A collection with nothing to read answers as an empty, SYNCED state and not as an error.
  const auto top = read.collection(C::Profile::Top{});
  EXPECT_TRUE(top.data.empty());
  EXPECT_EQ(top.status, models::StateStatus::SYNCED);
  EXPECT_EQ(read.profile(models::MurraProfile::MY_PROFILE_LOCAL_ID()).data.profileId,
            models::MurraProfile::MY_PROFILE_LOCAL_ID());
  EXPECT_EQ(read.project(action::L("nothing")).data.projectId, action::L("nothing"));
}

TEST_F(ManagerStateTest, TheWipeStopsQueuedActionsThenClearsEveryStoreInOrder) {
  posts->writePosts(post::PostListIdentifier::MyPosts{}, {rawPost("a"), rawPost("b")}, false);
  std::optional<models::State<std::vector<models::LocalId>>> mine;
  auto following = follow(manager->stateObservers()->collection(C::Post::MyPosts{}), mine);
  // The live collection must show both posts before the wipe; otherwise finding it empty later
  // would prove nothing.
  t.runUntil([&] { return mine && mine->data.size() == 2; }, true);

  // Queued under the old account; none of their jobs has started.
  auto executor = manager->actionExecutor();
  const auto like = std::make_shared<action::PostAction::Like>(action::L("a"));
  const auto wait = std::make_shared<action::ActionTest::Wait>(0, true);
  // The statuses are observed before execution, so the outcome of each action can be followed
  // across the wipe.
  auto likeStatus = executor->observeStatus(like);
  auto waitStatus = executor->observeStatus(wait);
  executor->execute(like);
  executor->execute(wait);

  std::vector<std::string> cleared;
  std::vector<std::shared_ptr<database::QueryListener>> listeners;
  for (const char* table : {"storedAction", "storedActivity", "storedComment", "storedPost", "storedProfile",
                            "storedProject", "storedRemoteFileIndex"}) {
    // Each listener records its table's name when that table changes. They are added after the
    // posts were written, so those earlier writes do not appear in the list.
    listeners.push_back(database::makeQueryListener([&cleared, table] { cleared.emplace_back(table); }));
    graph->database()->driver().addListener({table}, listeners.back());
  }
  manager->deleteAllLocalData();
  // The list is read without running the loop, so the notifications must arrive within the call
  // itself. The order is exact and includes the second storedAction, between storedPost and
  // storedProfile.
  EXPECT_EQ(cleared,
            (std::vector<std::string>{"storedAction", "storedActivity", "storedComment", "storedPost", "storedAction",
                                      "storedProfile", "storedProject", "storedRemoteFileIndex"}));

  for (auto* status : {&likeStatus, &waitStatus}) {
    const auto final = awaitFinal(*status);
    // A fatal assertion, because `std::get` on the next line would throw if the action had ended
    // any other way.
    ASSERT_TRUE(std::holds_alternative<action::ActionStatusFailed>(final)) << action::toString(final);
    EXPECT_NE(action::errorText(std::get<action::ActionStatusFailed>(final).error).find("Stopped"), std::string::npos);
  }
  EXPECT_TRUE(graph->database()->actionQueries().selectAll().executeAsList().empty()) << "the stopped like is not kept";
  EXPECT_TRUE(manager->stateReaders()->collection(C::Post::MyPosts{}).data.empty());
  // The reader above sees the empty store at once, while the live state needs the loop to run
  // before the change reaches its observer.
  t.runUntil([&] { return mine->data.empty(); }, true);

  // Uses the same executor as the stopped actions: the wipe must end what was queued without
  // closing the executor to later work.
  const auto after = std::make_shared<action::ActionTest::Wait>(0, true);
  auto afterStatus = executor->observeStatus(after);
  executor->execute(after);
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(awaitFinal(afterStatus)))
      << "actions of the next account run";
  following.cancel();
  t.runUntilIdle();
}

TEST_F(ManagerStateTest, AWipeBesideRequestsForCachedStatesLeavesEachCacheConsistent) {
  // Cycles through 30 keys, more than the 20 post states the cache holds, so evictions happen
  // alongside the wipes on the main thread.
  std::thread asker([&] {
    for (int i = 0; i < 400; ++i) manager->stateObservers()->post(action::L("p" + std::to_string(i % 30)));
  });
  for (int i = 0; i < 5; ++i) manager->deleteAllLocalData();
  // Joining first means that no other request can evict or replace p1 between the two calls
  // compared below.
  asker.join();
  auto& observe = *manager->stateObservers();
  EXPECT_EQ(observe.post(action::L("p1")), observe.post(action::L("p1"))) << "one state per key after the race";
}

TEST(LiveStateUpstream, AFailingStoreLeavesTheStateAtItsLastValue) {
  platform::test::TestLoop t;
  auto executor = std::make_shared<PendingActionsExecutor>();
  // One stored value, then, on the next change, the store fails.
  platform::Flow<int> failing([](platform::FlowCollector<int> down) -> platform::Task<void> {
    // Emits 7, stays quiet for one second of virtual time, then throws, so the failure comes after
    // a good value has been delivered.
    co_await down(7);
    co_await platform::sleep(std::chrono::seconds(1));
    throw std::runtime_error("disk I/O error");
  });
  platform::CoroutineScope scope(t.executor());
  // The projection ignores pending actions, which leaves the stored number as the state's value; 0
  // is what the state holds until the store delivers.
  auto state =
      action::stateWithPendingActions(*executor, failing, [](int stored, const std::vector<action::ActionPtr>&) {
        return stored;
      }).stateIn(scope, action::ObservableStateWhileSubscribed(), 0);
  std::vector<int> seen;
  platform::FlowCollector<int> keep = [&seen](int v) -> platform::Task<void> {
    seen.push_back(v);
    co_return;
  };
  auto following = platform::spawn(t.executor(), state.collect(std::move(keep)));
  // The initial 0 may be seen first, so the wait is for the latest value to be 7, not for the
  // first one.
  t.runUntil([&] { return !seen.empty() && seen.back() == 7; }, true);
  // Two seconds take the loop past the one-second sleep, so the store has already failed when the
  // checks below run.
  t.advance(2s);
  EXPECT_EQ(state.value(), 7);
  EXPECT_FALSE(following.isDone()) << "the observer is not failed by the store";
  // The collection is still running, as the check above shows, so it is cancelled explicitly
  // before the scope that feeds the state is cancelled and joined.
  following.cancel();
  scope.cancelAndJoin();
}

}  // namespace
}  // namespace murra::v2::test

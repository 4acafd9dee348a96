// The event tier store: binding, collecting, and the settling of ended events (finished count,
// stored tiers, admin switch, event state and the reward fetch's outcome to grants, bookmark and
// the keys left behind), on fake services and a user-defaults suite of the test's own.
#include <Rewards/EventTierStore.h>

#include <Platform/Core/Random.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using platform::DefaultsValue;

// Runs the event tier store against services faked over one shared world object and a fixed time.
// A test fills the world with events, finished pictures and failures, seeds the user defaults,
// then builds the store and awaits its clean-up. The results are read from the world's grants,
// toggles and request counts, and from the keys left in the defaults. The rows also pin down the
// tiers: 5 finished pictures give 2 units, 10 give 5 more, and 20 bookmark the reward picture.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));

// The three outcomes of the reward fetch. An empty answer is final and a failure is not, so they
// leave different keys behind.
enum class Fetch { posts, empty, fails };

// Holds both what the fakes answer and what they were asked. The service functions keep a shared
// pointer to it, so a change made after the store is built is still seen.
struct FakeWorld {
  std::vector<ShortEvent> events;
  bool listFails = false;
  Fetch fetch = Fetch::posts;
  std::set<std::string> complete;
  std::vector<std::int64_t> grants;
  std::set<std::string> bookmarked;
  int toggles = 0;
  int fetches = 0;
  int listRequests = 0;
  bool shortThresholds = false;
};

// The start is set 30 days before the end, so a test has to choose just the end to make an event
// running or over.
ShortEvent event(std::string id, std::chrono::system_clock::time_point end, std::vector<std::string> postIds,
                 std::string rewardPostId = "reward") {
  ShortEvent e;
  e.id = std::move(id);
  e.title = "Event " + e.id;
  e.postIds = std::move(postIds);
  e.rewardPostId = std::move(rewardPostId);
  e.startDate = end - 24h * 30;
  e.endDate = end;
  return e;
}

// Numbers from 0, so pictures("w", 3) gives w0, w1 and w2; the prefix keeps two events' pictures
// apart.
std::vector<std::string> pictures(const std::string& prefix, int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

class EventTierStoreTest : public ::testing::Test {
 protected:
  EventTierStoreTest() {
    platform::Container::setUp(dir / "container");
    // A fixed seed makes random choices the same in every run.
    platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(7));
  }
  // The random source belongs to the whole process, so it is handed back after each test.
  ~EventTierStoreTest() override { platform::RandomSource::setShared(nullptr); }

  std::shared_ptr<EventTierStore> makeStore() {
    EventTierServices s;
    // The request is counted before it can fail, so a failed listing is counted too.
    s.shortEvents = [w = world]() -> platform::Task<std::vector<ShortEvent>> {
      ++w->listRequests;
      if (w->listFails) throw std::runtime_error("offline");
      co_return w->events;
    };
    // Answers with a post for the first id asked, with nothing, or with an error, as the world
    // says.
    s.fetchPosts = [w = world](std::vector<std::string> ids, double) -> platform::Task<std::vector<CatalogPost>> {
      ++w->fetches;
      if (w->fetch == Fetch::fails) throw std::runtime_error("timed out");
      std::vector<CatalogPost> found;
      if (w->fetch == Fetch::posts) {
        CatalogPost post;
        post.post_id = ids.front();
        post.local_id = "local-" + ids.front();
        found.push_back(post);
      }
      co_return found;
    };
    s.isDrawingComplete = [w = world](const std::string& id) { return w->complete.contains(id); };
    // Paint must not be granted as a bonus. Which other tool was picked is left open, and just the
    // amount is recorded.
    s.addBonus = [w = world](BoardTool tool, std::int64_t count) {
      EXPECT_NE(tool, BoardTool::paint);
      w->grants.push_back(count);
    };
    s.isBookmarked = [w = world](const std::string& id) { return w->bookmarked.contains(id); };
    // Records the bookmark as well as the toggle, so a second clean-up would find the picture
    // bookmarked already.
    s.toggleBookmark = [w = world](const CatalogPost& post) {
      ++w->toggles;
      w->bookmarked.insert(post.post_id);
    };
    s.shortThresholds = [w = world] { return w->shortThresholds; };
    s.now = [] { return kNow; };
    // The store gets a pointer to the fixture's defaults, so it must not outlive the fixture.
    s.defaults = &defaults;
    return std::make_shared<EventTierStore>(std::move(s));
  }

  // Writes raw values instead of going through the store, which also allows arrays that the store
  // would not write.
  void storeTiers(const std::string& id, DefaultsValue::Array tiers) {
    defaults.set("event_tiers_" + id, DefaultsValue(std::move(tiers)));
  }
  bool hasKey(const std::string& key) const { return defaults.object(key).has_value(); }
  // Waits on the loop until the clean-up has finished, so the checks can follow directly.
  void cleanUp(EventTierStore& store, std::optional<ShortEvent> current = std::nullopt) {
    loop.await(store.cleanUpEndedEvent(std::move(current)));
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"event-tiers-test", dir / "prefs"};
  std::shared_ptr<FakeWorld> world = std::make_shared<FakeWorld>();
};

TEST_F(EventTierStoreTest, BindingReadsStoredTiersAndTheSameIdAgainWritesNothing) {
  storeTiers("winter", {DefaultsValue(0), DefaultsValue(1)});
  auto store = makeStore();
  store->bindEvent("winter");
  EXPECT_EQ(store->collected.get(), (std::set<int>{0, 1}));
  EXPECT_EQ(defaults.string("event_last_played"), "winter");
  // Something else rewrites the key; binding the bound event again must not touch it.
  defaults.setString("event_last_played", "other");
  store->bindEvent("winter");
  EXPECT_EQ(defaults.string("event_last_played"), "other");

  store->markCollected(2);
  // A collected tier is added to the published set and to the stored one at once, so both must
  // agree.
  EXPECT_EQ(store->collected.get(), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(store->storedTiers("winter"), (std::set<int>{0, 1, 2}));
}

// One entry of the wrong type discards the whole array: the valid 0 is not kept either.
TEST_F(EventTierStoreTest, ATierArrayHoldingANonIntegerReadsAsEmpty) {
  storeTiers("winter", {DefaultsValue(0), DefaultsValue("1")});
  auto store = makeStore();
  store->bindEvent("winter");
  EXPECT_TRUE(store->collected.get().empty());
}

TEST_F(EventTierStoreTest, CleanUpOfTheLastPlayedEvent) {
  // The defaults describe an ended, listed event with a reward picture and a working fetch, so
  // each row names just what differs.
  struct Case {
    const char* name;
    int finished;
    DefaultsValue::Array stored = {};
    bool shortSwitch = false;
    // The event's end, from now.
    std::chrono::seconds endsIn = -1s;
    bool listed = true;
    bool listFails = false;
    Fetch fetch = Fetch::posts;
    std::string rewardPostId = "reward";
    bool alreadyBookmarked = false;
    // Expected.
    std::vector<std::int64_t> grants = {};
    int toggles = 0;
    bool keysRemain = false;
  };
  // With 12 finished, tiers 0 and 1 are reached; tier 0 is stored as collected, so 5 is granted
  // and not 2. The short thresholds reach all three tiers with 3 finished. An event must have
  // ended before now: an end equal to now still counts as running and leaves the keys alone.
  const Case cases[] = {
      {.name = "four finished grant nothing", .finished = 4, .grants = {}, .toggles = 0, .keysRemain = false},
      {.name = "twelve with tier 0 collected",
       .finished = 12,
       .stored = {DefaultsValue(0)},
       .grants = {5},
       .toggles = 0,
       .keysRemain = false},
      {.name = "twenty collect everything", .finished = 20, .grants = {2, 5}, .toggles = 1, .keysRemain = false},
      {.name = "short thresholds at three",
       .finished = 3,
       .shortSwitch = true,
       .grants = {2, 5},
       .toggles = 1,
       .keysRemain = false},
      {.name = "no reward picture",
       .finished = 20,
       .rewardPostId = "",
       .grants = {2, 5},
       .toggles = 0,
       .keysRemain = false},
      {.name = "already bookmarked",
       .finished = 20,
       .alreadyBookmarked = true,
       .grants = {2, 5},
       .toggles = 0,
       .keysRemain = false},
      {.name = "empty answer gives up",
       .finished = 20,
       .fetch = Fetch::empty,
       .grants = {2, 5},
       .toggles = 0,
       .keysRemain = false},
      {.name = "failed fetch keeps the keys",
       .finished = 20,
       .fetch = Fetch::fails,
       .grants = {2, 5},
       .toggles = 0,
       .keysRemain = true},
      {.name = "bad stored tiers count as none",
       .finished = 10,
       .stored = {DefaultsValue(0.5)},
       .grants = {2, 5},
       .toggles = 0,
       .keysRemain = false},
      {.name = "still running", .finished = 20, .endsIn = 1h, .grants = {}, .toggles = 0, .keysRemain = true},
      {.name = "ending this very moment", .finished = 20, .endsIn = 0s, .grants = {}, .toggles = 0, .keysRemain = true},
      {.name = "not in the list", .finished = 20, .listed = false, .grants = {}, .toggles = 0, .keysRemain = true},
      {.name = "list failed", .finished = 20, .listFails = true, .grants = {}, .toggles = 0, .keysRemain = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one suite, so keys kept by the previous row have to go first.
    defaults.removeDomain();
    *world = FakeWorld{};
    // 25 pictures are more than any row finishes, so the count comes from the finished ones and
    // not from the event's size.
    auto ids = pictures("w", 25);
    for (int i = 0; i < c.finished; ++i) world->complete.insert(ids[static_cast<std::size_t>(i)]);
    world->shortThresholds = c.shortSwitch;
    world->listFails = c.listFails;
    world->fetch = c.fetch;
    // The same id as the default reward picture of the rows.
    if (c.alreadyBookmarked) world->bookmarked.insert("reward");
    if (c.listed) world->events.push_back(event("winter", kNow + c.endsIn, ids, c.rewardPostId));
    defaults.setString("event_last_played", "winter");
    storeTiers("winter", c.stored);

    // A new store for each row, built after the keys are in place, so no tiers are carried over in
    // memory.
    auto store = makeStore();
    cleanUp(*store);
    EXPECT_EQ(world->grants, c.grants);
    EXPECT_EQ(world->toggles, c.toggles);
    // Both keys go or stay together: the last played id is what leads a later clean-up back to the
    // stored tiers.
    EXPECT_EQ(hasKey("event_last_played"), c.keysRemain);
    EXPECT_EQ(hasKey("event_tiers_winter"), c.keysRemain);
    // Without a reward picture there is nothing to ask for, so the fetch is skipped altogether.
    if (c.rewardPostId.empty()) {
      EXPECT_EQ(world->fetches, 0);
    }
  }
}

TEST_F(EventTierStoreTest, TheRunningEventIsNotSettledAndNotEvenListed) {
  // Ended and fully finished, this event would be settled if it were not passed in as the current
  // one.
  const auto winter = event("winter", kNow - 1s, pictures("w", 20));
  world->events = {winter};
  for (const auto& id : winter.postIds) world->complete.insert(id);
  defaults.setString("event_last_played", "winter");
  auto store = makeStore();
  cleanUp(*store, winter);
  EXPECT_EQ(world->listRequests, 0);
  EXPECT_TRUE(world->grants.empty());
  EXPECT_TRUE(hasKey("event_last_played"));
}

TEST_F(EventTierStoreTest, AFailedRewardFetchIsRetriedWithoutGrantingTheToolsAgain) {
  world->events = {event("winter", kNow - 1s, pictures("w", 20))};
  for (const auto& id : world->events.front().postIds) world->complete.insert(id);
  world->fetch = Fetch::fails;
  defaults.setString("event_last_played", "winter");
  auto store = makeStore();
  cleanUp(*store);
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{2, 5}));
  // Tier 2 is not stored, because its reward has not arrived. Tiers 0 and 1 are, and that is what
  // stops a second grant.
  EXPECT_EQ(store->storedTiers("winter"), (std::set<int>{0, 1}));

  world->fetch = Fetch::posts;
  cleanUp(*store);
  // The list is the same as after the first run; the second run added the bookmark alone and then
  // removed the keys.
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(world->toggles, 1);
  EXPECT_FALSE(hasKey("event_tiers_winter"));
  EXPECT_FALSE(hasKey("event_last_played"));
}

TEST_F(EventTierStoreTest, AReplacedEventIsSettledOnceItHasEnded) {
  auto store = makeStore();
  store->bindEvent("autumn");
  store->markCollected(0);
  // Binding another event moves the last played id on, but autumn's tiers stay stored until it is
  // settled.
  store->bindEvent("winter");
  EXPECT_EQ(defaults.string("event_last_played"), "winter");

  // 12 finished pictures reach tiers 0 and 1. Autumn ended a day ago while winter runs for another
  // day, so one of the two can be settled.
  const auto autumn = event("autumn", kNow - 24h, pictures("a", 12));
  const auto winter = event("winter", kNow + 24h, pictures("w", 6));
  world->events = {autumn, winter};
  for (const auto& id : autumn.postIds) world->complete.insert(id);
  cleanUp(*store, winter);
  // Tier 0 was collected while autumn ran: only tier 1 is still owed.
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{5}));
  EXPECT_FALSE(hasKey("event_tiers_autumn"));
  // Settling autumn must leave the key alone, as it now names the running event.
  EXPECT_EQ(defaults.string("event_last_played"), "winter");
  // The list of played events is how autumn was still found; once settled it is dropped and winter
  // remains.
  const auto played = defaults.array("event_played_ids");
  ASSERT_TRUE(played);
  ASSERT_EQ(played->size(), 1U);
  EXPECT_EQ(played->front().stringValue(), "winter");
}

TEST_F(EventTierStoreTest, APictureListedTwiceCountsTwice) {
  struct Case {
    std::vector<std::string> ids;
    std::int64_t finished;
  };
  // In the second row a and b each appear twice and c is unfinished, so 4 of the 5 entries count.
  const Case cases[] = {
      {{"a", "b", "c"}, 2},
      {{"a", "a", "b", "b", "c"}, 4},
      {{"c", "c"}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(event_tiers::finishedCount(c.ids, [](const std::string& id) { return id != "c"; }), c.finished);

  // Four distinct finished pictures, one of them listed twice: five count, so tier 0 is reached.
  auto ids = pictures("w", 4);
  // Without this repeat the count would be 4, one short of the first tier.
  ids.push_back("w0");
  world->events = {event("winter", kNow - 1s, ids)};
  for (const auto& id : ids) world->complete.insert(id);
  defaults.setString("event_last_played", "winter");
  auto store = makeStore();
  cleanUp(*store);
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{2}));
}

}  // namespace
}  // namespace dotwell::test

// The catalog model over a scripted bridge and content client on the virtual clock: the two
// stages of a load, the shortlist, selection races, paging to the end, the retry schedule, gift
// pins, the For You filter, the profile reset, titles and the first-page wait.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogPostHelpers.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace dotwell::catalog_test {
namespace {

using namespace std::chrono_literals;

// Tests script the fake first and then call start(), because the model begins loading as soon as
// the loop runs. Cases in a loop put a new fake in place before starting the next model.
class CatalogModelTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeCatalogSources> fake = std::make_shared<FakeCatalogSources>();
  std::shared_ptr<CatalogModel> model;

  // Some tests have already shut their model down, so shutdown() has to bear a second call. The
  // pointer is null in tests that keep a model of their own.
  void TearDown() override {
    if (model) model->shutdown();
  }
  // Draining the loop does not move the virtual clock: loads without a delay are finished on
  // return, while delayed or hanging ones are still under way. A model from an earlier call is
  // replaced, so shut it down first.
  CatalogModel& start() {
    model = CatalogModel::create(fake);
    t.runUntilIdle();
    return *model;
  }
  std::vector<std::string> shown() const { return postIds(model->posts.get()); }
  // Each fetch is recorded with its category and whether it appends, so loads from scratch, resets
  // and retries count here and further pages do not.
  std::size_t firstPageFetches(const std::string& key) const {
    std::size_t n = 0;
    for (const auto& [k, append] : fake->fetches) n += (k == key && !append) ? 1 : 0;
    return n;
  }
  std::size_t reportsOf(const std::string& kind) const {
    return static_cast<std::size_t>(
        std::count_if(fake->reports.begin(), fake->reports.end(), [&](const auto& r) { return r.first == kind; }));
  }
};

TEST_F(CatalogModelTest, CategoriesFollowTheUABuildFlag) {
  struct Case {
    bool ua;
    std::size_t count;
    std::string second;
  };
  // The flag puts one more category straight after For You, which raises the count from 15 to 16
  // and leaves the community category last.
  for (const auto& c : {Case{false, 15, "category_cute_v2_20240808"}, Case{true, 16, "category_ua_images_v2"}}) {
    fake->uaBuild = c.ua;
    auto m = CatalogModel::create(fake);
    t.runUntilIdle();
    const auto& ids = m->categories.get();
    ASSERT_EQ(ids.size(), c.count) << c.ua;
    EXPECT_EQ(ids[0], "__for_you__");
    EXPECT_EQ(ids[1], c.second);
    EXPECT_EQ(ids.back(), "category_community");
    m->shutdown();
  }
}

TEST_F(CatalogModelTest, DevicePostsShowFirstThenTheFreshPageReplacesThem) {
  fake->device["__for_you__"] = communityPosts("d", 3);
  fake->remote["__for_you__"] = communityPosts("r", 20);
  // The delay keeps the fresh page back for a second, so the device's posts can be seen on their
  // own.
  fake->fetchDelay["__for_you__"] = 1s;
  start();
  EXPECT_EQ(shown(), (std::vector<std::string>{"d0", "d1", "d2"}));
  // Posts from the device already end the loading state, although the fetch is still running.
  EXPECT_FALSE(model->loading.get());
  t.advance(1s);
  // Exactly 20 and not 23: the fresh page replaces the three device posts and is not added to
  // them.
  ASSERT_EQ(model->posts.get().size(), 20u);
  EXPECT_EQ(shown().front(), "r0");
  EXPECT_EQ(model->backendCount(), 20);
  EXPECT_EQ(postIds(model->resultForYouPosts()), shown());
  // The profile publisher's value at subscription ran the reset, which loaded For You again; a
  // full first page asks for no further one.
  EXPECT_EQ(firstPageFetches("__for_you__"), 2u);
  EXPECT_EQ(fake->fetches.size(), 2u);
}

// A shortlisted post that is also in the collection moves up and is not shown twice: s0 and r1
// lead, then r0 and r2 follow without a second r1.
TEST_F(CatalogModelTest, ShortlistLeadsForYouAndFailuresFallBackToTheCollection) {
  struct Case {
    const char* name;
    bool configured;
    bool contentFails;
    std::vector<std::string> expectedFront;
  };
  const std::vector<Case> cases = {
      {"shortlist first, no repeats", true, false, {"s0", "r1", "r0", "r2"}},
      {"no configuration", false, false, {"r0", "r1", "r2"}},
      {"shortlist fetch fails", true, true, {"r0", "r1", "r2"}},
  };
  for (const auto& c : cases) {
    fake = std::make_shared<FakeCatalogSources>();
    fake->remote["__for_you__"] = communityPosts("r", 20);  // a full page: no second page reorders it
    if (c.configured) fake->config = ContentClient::CatalogConfig{.shortlist = {"s0", "r1"}, .categories = {}};
    // The posts are available in every case, so only the configuration and the failure switch
    // decide the outcome.
    fake->contentPosts = {{"s0", catalogPost("s0")}, {"r1", catalogPost("r1")}};
    fake->contentFails = c.contentFails;
    start();
    auto ids = shown();
    // Only the front is compared. The minimum keeps resize() from padding a short list with empty
    // ids.
    ids.resize(std::min(ids.size(), c.expectedFront.size()));
    EXPECT_EQ(ids, c.expectedFront) << c.name;
    model->shutdown();
  }
}

TEST_F(CatalogModelTest, DevicePostsOfForYouAreLedByTheShortlistTheLibraryHolds) {
  // The library holds s0 but not s9, and an id it lacks is left out without disturbing the others.
  fake->config = ContentClient::CatalogConfig{.shortlist = {"s0", "s9"}, .categories = {}};
  fake->byRemoteId["s0"] = communityPost("s0");
  fake->device["__for_you__"] = communityPosts("d", 2);
  // The fetch never answers, so what is shown can only come from the device stage.
  fake->fetchHangs = true;
  start();
  EXPECT_EQ(shown(), (std::vector<std::string>{"s0", "d0", "d1"}));
}

TEST_F(CatalogModelTest, ASelectionTakenOverByAnotherNeverWritesTheOldCategory) {
  fake->remote["__for_you__"] = communityPosts("f", 20);
  fake->remote["category_food_v2_20240808"] = communityPosts("food", 20);
  fake->remote["category_cute_v2_20240808"] = communityPosts("cute", 20);
  fake->fetchDelay["category_food_v2_20240808"] = 2s;
  start();
  model->select("category_food_v2_20240808");
  // Loading is set within select() itself, before the loop has run any of the load.
  EXPECT_TRUE(model->loading.get());
  model->select("category_cute_v2_20240808");
  t.runUntilIdle();
  EXPECT_EQ(shown().front(), "cute0");
  // Food's answer was due after 2 s, so by now it would have had its chance to overwrite the list.
  t.advance(3s);
  EXPECT_EQ(model->selected.get(), "category_cute_v2_20240808");
  EXPECT_EQ(shown().front(), "cute0");
  // The abandoned load leaves no cache entry either, so a later selection cannot be served from
  // it.
  EXPECT_FALSE(model->cachedFeed("category_food_v2_20240808").has_value());
  // Both selections are recorded in order, even the one taken over. For You, selected from the
  // start and not through select(), is absent.
  EXPECT_EQ(model->observedCategoryOrder(),
            (std::vector<std::string>{"category_food_v2_20240808", "category_cute_v2_20240808"}));

  // Back to a loaded category: served from the cache without a fetch.
  const auto before = fake->fetches.size();
  model->select("__for_you__");
  // The loop has not run since the selection, so cached posts are put up within the call.
  EXPECT_EQ(shown().front(), "f0");
  EXPECT_FALSE(model->loading.get());
  EXPECT_EQ(fake->fetches.size(), before);
  // The empty id changes nothing.
  model->select("");
  EXPECT_EQ(model->selected.get(), "__for_you__");
}

TEST_F(CatalogModelTest, PagingGrowsTheListUntilTheCollectionStopsGrowing) {
  // 45 posts in pages of 20 give lists of 20, 40 and 45, and it takes one more request to learn
  // that nothing follows.
  fake->remote["category_books"] = communityPosts("b", 45);
  start();
  model->select("category_books");
  t.runUntilIdle();
  EXPECT_EQ(model->posts.get().size(), 20u);
  model->loadMore();
  EXPECT_TRUE(model->loadingMore.get());
  model->loadMore();  // ignored while a page loads
  t.runUntilIdle();
  EXPECT_EQ(model->posts.get().size(), 40u);
  model->loadMore();
  t.runUntilIdle();
  EXPECT_EQ(model->posts.get().size(), 45u);
  // The last page brought only five posts, but a short page does not end the paging. Only a
  // request that adds nothing does.
  EXPECT_TRUE(model->hasMore());
  model->loadMore();
  t.runUntilIdle();
  EXPECT_FALSE(model->hasMore());
  EXPECT_EQ(model->posts.get().size(), 45u);
  // The end is reported by the request that finds it, once, and not again by the ignored call
  // below.
  EXPECT_EQ(reportsOf("end_of_collection_reached"), 1u);
  EXPECT_EQ(fake->reports.back().second, R"({"category_id":"category_books"})");
  const auto fetches = fake->fetches.size();
  model->loadMore();  // no further page
  t.runUntilIdle();
  EXPECT_EQ(fake->fetches.size(), fetches);
  // The cache holds the grown list and not just the first page, so coming back to the category
  // shows all 45.
  EXPECT_EQ(model->cachedFeed("category_books")->size(), 45u);
}

TEST_F(CatalogModelTest, AShortFirstPageAsksForTheNextAtOnceAFullOneDoesNot) {
  // The second member of a recorded fetch marks an appended page. Seven posts fall short of a page
  // of 20 and trigger one without any loadMore() call.
  for (const int count : {7, 20}) {
    fake = std::make_shared<FakeCatalogSources>();
    fake->remote["__for_you__"] = communityPosts("p", count);
    start();
    const bool appended = std::any_of(fake->fetches.begin(), fake->fetches.end(),
                                      [](const auto& f) { return f.second; });
    EXPECT_EQ(appended, count == 7) << count;
    model->shutdown();
  }
}

TEST_F(CatalogModelTest, EmptyLoadsRetryAfterOneTwoFourEightEightSeconds) {
  // One load of For You at the start: a profile value on subscription would reset it into a
  // second one, and a second empty page, taking a delay of its own.
  fake->profileTellsOnSubscribe = false;
  start();  // For You is empty too: its retry shares the one delay
  model->select("category_nature_v2_20240808");
  t.runUntilIdle();
  EXPECT_EQ(model->error.get(), std::optional<std::string>("L:catalog_no_internet_subtitle"));
  const auto key = std::string("category_nature_v2_20240808");
  // For You's empty load took the first delay (1 s): the one delay is shared, so this category
  // waits 2, 4, 8, 8, 8 seconds.
  std::vector<int> fetchSeconds;
  // The first fetch has already happened, so counting from here records retries only.
  auto last = firstPageFetches(key);
  // One-second steps turn each change of the count into the second at which a retry ran. 40 steps
  // reach the retry at 38 and stop before the next, due at 46.
  for (int second = 1; second <= 40; ++second) {
    t.advance(1s);
    const auto now = firstPageFetches(key);
    if (now != last) fetchSeconds.push_back(second);
    last = now;
  }
  // The waits add up: 2, then 2 + 4 = 6, 6 + 8 = 14, and from there 8 more each time, as the delay
  // stops doubling at 8.
  EXPECT_EQ(fetchSeconds, (std::vector<int>{2, 6, 14, 22, 30, 38}));
  EXPECT_EQ(model->retryDelay(), 8u);

  // A fresh page with posts, in any category, resets the delay.
  fake->remote["category_food_v2_20240808"] = communityPosts("food", 20);
  model->select("category_food_v2_20240808");
  t.runUntilIdle();
  EXPECT_EQ(model->retryDelay(), 1u);
}

TEST_F(CatalogModelTest, RetryDelaysDoubleFromOneForASingleEmptyCategory) {
  fake->profileTellsOnSubscribe = false;  // one load at the start, as above
  fake->remote["__for_you__"] = {};
  start();
  std::vector<int> fetchSeconds;
  auto last = firstPageFetches("__for_you__");
  for (int second = 1; second <= 24; ++second) {
    t.advance(1s);
    const auto now = firstPageFetches("__for_you__");
    if (now != last) fetchSeconds.push_back(second);
    last = now;
  }
  // With the delay to itself the category waits 1, 2, 4, 8 and 8 seconds: 1, 1 + 2 = 3, 3 + 4 = 7,
  // 7 + 8 = 15 and 15 + 8 = 23. The next would be at 31, after the loop ends.
  EXPECT_EQ(fetchSeconds, (std::vector<int>{1, 3, 7, 15, 23}));
}

TEST_F(CatalogModelTest, GiftPinsGoFrontOnceAndShowOnlyOnForYou) {
  fake->remote["__for_you__"] = {communityPost("A"), communityPost("G2")};
  fake->remote["category_books"] = communityPosts("b", 20);
  start();
  // The second G1 is dropped, and G2 is already in the feed, so it keeps its place behind A and
  // does not move to the front.
  model->pinGiftPosts({catalogPost("G1"), catalogPost("G2"), catalogPost("G1")});
  EXPECT_EQ(shown(), (std::vector<std::string>{"G1", "A", "G2"}));
  // The pin is written to the cached feed as well, otherwise it would be lost on switching to
  // another category and back.
  EXPECT_EQ(postIds(*model->cachedFeed("__for_you__")), shown());

  model->select("category_books");
  t.runUntilIdle();
  // With another category on screen the pin changes only the For You list kept behind it, where
  // the newest pin goes ahead of the earlier G1.
  model->pinGiftPosts({catalogPost("G3")});
  EXPECT_EQ(shown().front(), "b0");
  EXPECT_EQ(postIds(model->resultForYouPosts()), (std::vector<std::string>{"G3", "G1", "A", "G2"}));
}

TEST_F(CatalogModelTest, FinishedPicturesLeaveForYouOnly) {
  fake->remote["__for_you__"] = {communityPost("A"), communityPost("B"), communityPost("C")};
  fake->remote["category_books"] = {communityPost("A"), communityPost("B")};
  // C is finished before the first load and never appears. B is only in progress, which does not
  // hide a post.
  fake->summaryTable = {{"C", SummaryStatus::done}, {"B", SummaryStatus::inProgress}};
  start();
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(model->backendCount(), 3);  // counted before hiding
  // A leaves the list while it is on screen, without a new load. C stays hidden although this call
  // names only A.
  fake->setSummaries({{"A", SummaryStatus::done}});
  t.runUntilIdle();
  EXPECT_EQ(shown(), (std::vector<std::string>{"B"}));

  model->select("category_books");
  t.runUntilIdle();
  // The same finished posts stay visible here, because the filter applies to For You and not to
  // other categories.
  fake->setSummaries({{"A", SummaryStatus::done}, {"B", SummaryStatus::done}});
  t.runUntilIdle();
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CatalogModelTest, AProfileChangeReloadsTheSelectedCategoryFromScratch) {
  fake->remote["__for_you__"] = communityPosts("f", 20);
  fake->remote["category_books"] = communityPosts("b", 20);
  start();
  // Two selections in a row give the order two entries, so the reset below has something to
  // forget.
  model->select("category_food_v2_20240808");
  model->select("category_books");
  t.runUntilIdle();
  const auto before = firstPageFetches("category_books");
  // The checks up to the next loop turn show that the reset happens inside send(): the order is
  // rebuilt and loading is set before it returns.
  fake->profileSubject.send(true);
  // The order is forgotten; selecting the category again records it afresh.
  EXPECT_EQ(model->observedCategoryOrder(), std::vector<std::string>{"category_books"});
  EXPECT_EQ(model->selected.get(), "category_books");
  EXPECT_TRUE(model->loading.get());
  t.runUntilIdle();
  // Exactly one new first page: reselecting the category during the reset must not launch a second
  // load.
  EXPECT_EQ(firstPageFetches("category_books"), before + 1);
  // The reset empties the whole cache but loads only the selected category, so For You has no feed
  // until it is chosen again.
  EXPECT_FALSE(model->cachedFeed("__for_you__").has_value());
}

TEST_F(CatalogModelTest, CategoryTitles) {
  // An id with a translation of its own serves as the key. One without, like category_community,
  // gets the category_ prefix in front, hence the doubled word in the expected title. The two
  // special pages have fixed keys.
  fake->translated = {"category_books"};
  start();
  struct Case {
    std::string id;
    std::string title;
  };
  for (const auto& c :
       {Case{"__for_you__", "L:category_for_you"}, Case{"__short_event__", "L:event_title"},
        Case{"category_books", "L:category_books"}, Case{"category_community", "L:category_category_community"}})
    EXPECT_EQ(model->categoryTitle(c.id), c.title) << c.id;
}

TEST_F(CatalogModelTest, WaitingForTheFirstPageEndsWithPostsOrAfterTheTime) {
  fake->remote["__for_you__"] = communityPosts("f", 20);
  start();
  const auto t0 = t.clock().now();
  t.await(model->waitForFirstPage(8));
  // Posts are already there, so the wait returns without using any virtual time.
  EXPECT_EQ(t.clock().now(), t0);
  model->shutdown();

  fake = std::make_shared<FakeCatalogSources>();
  fake->fetchHangs = true;
  start();
  const auto t1 = t.clock().now();
  t.await(model->waitForFirstPage(8));
  const auto waited = t.clock().now() - t1;
  // The wait may end up to 100 ms before its limit of eight seconds but must not run past it.
  EXPECT_GE(waited, 7900ms);
  EXPECT_LE(waited, 8s);
}

TEST_F(CatalogModelTest, APageThatNeverArrivesEndsTheLoadAfterItsTimeOut) {
  fake->fetchHangs = true;
  start();
  EXPECT_TRUE(model->loading.get());
  t.advance(12500ms);  // the bridge's 10 s and the guard's 2 s; the first retry follows at 13 s
  EXPECT_FALSE(model->loading.get());
  // A timed-out load ends like an empty one, with the error set for the screen to show.
  EXPECT_TRUE(model->error.get().has_value());
}

// The model owns its tasks: shut down and let go (the quit) with its first load waiting on the
// network, or launched in the same turn and not yet started (it reached the freed model when it
// first ran), the load has ended when the shutdown returns and holds the model no longer.
TEST_F(CatalogModelTest, AShutDownModelEndsItsLoadsAndIsLetGo) {
  fake->fetchHangs = true;
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "waiting on the network" : "launched in the same turn");
    // Cleared for each round, so the check below proves that this round's model has reached its
    // fetch.
    fake->fetches.clear();
    // Kept in a local and not in the fixture, so that m.reset() drops the test's only reference.
    auto m = CatalogModel::create(fake);
    // Without a loop turn the load is launched but has not run yet, which is the second case.
    if (started) {
      t.runUntilIdle();
      ASSERT_FALSE(fake->fetches.empty());
    }
    const std::weak_ptr<CatalogModel> weak = m;
    m->shutdown();
    const auto fetches = fake->fetches.size();
    m.reset();
    // Checked without another loop turn: shutdown() itself must have ended the tasks, as a
    // cancelled one still waiting to unwind would keep the model alive.
    EXPECT_TRUE(weak.expired()) << "a load still holds the model";
    // Two hours are far beyond the page time-out and the longest retry delay, so a timer left
    // behind would have fired and added a fetch.
    t.advance(2h);
    EXPECT_EQ(fake->fetches.size(), fetches) << "nothing of the model ran after its shutdown";
  }
}

TEST_F(CatalogModelTest, CommunityPostsAreRegisteredAsFreeDrawingsAndPreviewsPrefetched) {
  fake->remote["category_community"] = communityPosts("c", 20);
  fake->remote["category_ua_images_v2"] = communityPosts("u", 20);
  start();
  model->select("category_community");
  t.runUntilIdle();
  model->select("category_ua_images_v2");  // not a UA build: nothing registered
  t.runUntilIdle();
  // One id for each post of the community page. Nothing from the other category joins them.
  EXPECT_EQ(fake->communityDrawingIds.size(), 20u);
  EXPECT_TRUE(fake->uaDrawingIds.empty());
  EXPECT_FALSE(fake->prefetched.empty());
}

// ---- The running event -------------------------------------------------------------------

ShortEvent catalogEvent(const std::string& id) {
  // The ids only name posts. Each test decides through the fake's content posts which of them can
  // be found, so an event may have a missing picture or an empty page.
  return ShortEvent{.id = id,
                    .title = "Event " + id,
                    .postIds = {"e1", "e2", "e3"},
                    .thumbnailPostId = "thumb",
                    .rewardPostId = {},
                    .bgHex = "#FFF",
                    .startDate = {},
                    .endDate = {}};
}

TEST_F(CatalogModelTest, AnEventAddsItsPageOnceAndItsEndFallsBackToForYou) {
  fake->remote["__for_you__"] = communityPosts("f", 20);
  fake->event = catalogEvent("ev1");
  // There is no content for e3, so the event page shows two of the three posts.
  fake->contentPosts = {{"thumb", catalogPost("thumb")}, {"e1", catalogPost("e1")}, {"e2", catalogPost("e2")}};
  // Only e2 belongs to the event, so the report below counts a completion of 1 and ignores the
  // other id.
  fake->complete = {"e2", "other"};
  start();
  t.await(model->loadShortEventIfNeeded());
  // A second load of the same event must find its page already listed and not insert another.
  t.await(model->reloadShortEvent());
  const auto& ids = model->categories.get();
  EXPECT_EQ(ids[1], "__short_event__");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "__short_event__"), 1);
  ASSERT_TRUE(model->shortEventThumb.get().has_value());
  EXPECT_EQ(model->categoryTitle("__short_event__"), "Event ev1");

  model->select("__short_event__");
  // Checked before the page has loaded: an event has a fixed set of posts and no further pages.
  EXPECT_FALSE(model->hasMore());
  t.runUntilIdle();
  EXPECT_EQ(shown(), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(fake->reports.back().first, "short_event_displayed");
  EXPECT_EQ(fake->reports.back().second, R"({"event_completion":1,"event_desc":"Event ev1"})");
  // Event posts are kept out of the feed cache, unlike those of the categories.
  EXPECT_FALSE(model->cachedFeed("__short_event__").has_value());

  // The event ends while its page is selected, so the model has to move the selection to For You
  // as well as remove the page.
  fake->event.reset();
  t.await(model->reloadShortEvent());
  EXPECT_EQ(model->selected.get(), "__for_you__");
  const auto& after = model->categories.get();
  EXPECT_EQ(std::count(after.begin(), after.end(), "__short_event__"), 0);
  EXPECT_FALSE(model->shortEventThumb.get().has_value());
}

TEST_F(CatalogModelTest, TheSameEventKeepsItsPictureAnotherClearsIt) {
  fake->event = catalogEvent("ev1");
  fake->contentPosts = {{"thumb", catalogPost("thumb")}};
  start();
  t.await(model->reloadShortEvent());
  ASSERT_TRUE(model->shortEventThumb.get().has_value());
  // From here on no picture can be fetched, so one that is still there was kept from the first
  // load.
  fake->contentFails = true;
  auto sameEvent = catalogEvent("ev1");
  // The title differs but the id does not, which shows that events are told apart by id.
  sameEvent.title = "Renamed";
  fake->event = sameEvent;
  t.await(model->reloadShortEvent());
  EXPECT_TRUE(model->shortEventThumb.get().has_value());
  // This event names the same thumbnail post, yet the old picture goes because the id is new.
  fake->event = catalogEvent("ev2");
  t.await(model->reloadShortEvent());
  EXPECT_FALSE(model->shortEventThumb.get().has_value());
  EXPECT_EQ(model->shortEvent.get()->id, "ev2");
}

TEST_F(CatalogModelTest, ThumbnailIsAskedForAtMostThreeTimes) {
  struct Case {
    int foundOnFetch;
    bool shown;
    int fetches;
  };
  // The picture is found on the third fetch in one case and would be on the fourth in the other,
  // which is never made.
  for (const auto& c : {Case{3, true, 3}, Case{4, false, 3}}) {
    fake = std::make_shared<FakeCatalogSources>();
    fake->event = catalogEvent("ev1");
    fake->contentPosts = {{"thumb", catalogPost("thumb")}};
    fake->answeredFromFetch["thumb"] = c.foundOnFetch;
    start();
    const auto t0 = t.clock().now();
    t.await(model->reloadShortEvent());
    EXPECT_EQ(model->shortEventThumb.get().has_value(), c.shown) << c.foundOnFetch;
    EXPECT_EQ(fake->contentFetches, c.fetches);
    // The fetches fall at 0, 0.25 and 1 s. Neither case waits after the last one, so both take the
    // same time.
    EXPECT_EQ(t.clock().now() - t0, 1000ms);  // 0.25 s and 0.75 s between the fetches
    model->shutdown();
  }
}

TEST_F(CatalogModelTest, TheNewerOfTwoEventReloadsWins) {
  fake->event = catalogEvent("old");
  // The first reload is held back for 2 s and the second starts after 1 s without a delay, so the
  // later request finishes first.
  fake->eventDelay = 2s;
  start();
  auto first = platform::spawn(t.executor(), model->reloadShortEvent());
  t.advance(1s);
  fake->event = catalogEvent("new");
  fake->eventDelay = 0s;
  auto second = platform::spawn(t.executor(), model->reloadShortEvent());
  // Both must be done before checking, so that the slow reload has had its chance to overwrite the
  // newer event.
  t.runUntil([&] { return first.isDone() && second.isDone(); }, true);
  ASSERT_TRUE(model->shortEvent.get().has_value());
  EXPECT_EQ(model->shortEvent.get()->id, "new");
  const auto& ids = model->categories.get();
  // Two overlapping reloads still leave a single event page in the list.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "__short_event__"), 1);
}

TEST_F(CatalogModelTest, AnEmptyEventPageRetriesWithTheSharedDelay) {
  // A full For You page leaves the shared delay at 1 s, so the event's first retry is due after
  // one second.
  fake->remote["__for_you__"] = communityPosts("f", 20);
  fake->event = catalogEvent("ev1");
  start();
  t.await(model->reloadShortEvent());
  // Counted after the reload, so the fetches made for the thumbnail stay out of the comparison.
  const auto before = fake->contentFetches;
  model->selectShortEvent();
  t.runUntilIdle();
  EXPECT_EQ(model->error.get(), std::optional<std::string>("L:catalog_no_internet_subtitle"));
  EXPECT_FALSE(model->loading.get());
  t.advance(1s);
  EXPECT_EQ(model->selected.get(), "__short_event__");
  // More than one fetch since the selection means that the first load was followed by a retry.
  EXPECT_GT(fake->contentFetches, before + 1);
}

TEST_F(CatalogModelTest, TheAdminOverrideReplacesTheContentsEvent) {
  fake->event = catalogEvent("content");
  // The optional is nested: the outer one says whether the override is on, the inner one which
  // event it names.
  fake->forcedEvent = std::optional<ShortEvent>(catalogEvent("forced"));
  start();
  t.await(model->reloadShortEvent());
  EXPECT_EQ(model->shortEvent.get()->id, "forced");
  fake->forcedEvent = std::optional<ShortEvent>();  // switched on, nothing chosen
  t.await(model->reloadShortEvent());
  // An override that names no event means no event at all and does not fall back to the content's
  // own.
  EXPECT_FALSE(model->shortEvent.get().has_value());
}

}  // namespace
}  // namespace dotwell::catalog_test

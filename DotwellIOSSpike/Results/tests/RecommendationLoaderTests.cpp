// What to colour next: the month window around today, running events at their exact edges, books,
// the category and feed fills with their exclusions, the cap, the bookmark fallback, a preload
// computed for an older project, and the caches that answer when the network is off.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/ResultRecommendations.h>

#include <Platform/Core/DateTime.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> idsOf(const std::vector<CatalogPost>& posts) {
  std::vector<std::string> out;
  for (const auto& p : posts) out.push_back(p.post_id);
  return out;
}

// Ids count from 1, so "jan15" stands for day 15 at index 14. A month may list fewer days than the
// calendar has: a December of 5 posts ends at "dec5", and that counts as its last day.
DailyMonth monthOf(int year, int month, int days, const std::string& prefix) {
  DailyMonth m{.year = year, .month = month, .postIds = {}};
  for (int d = 1; d <= days; ++d) m.postIds.push_back(prefix + std::to_string(d));
  return m;
}

class RecommendationLoaderTest : public GameTest {
 protected:
  // Today is 20 January 2026 at noon UTC unless a test moves the clock, so expected lists that
  // start at "jan20" depend on this line.
  RecommendationLoaderTest() { setNow(2026, 1, 20); }
  void setNow(int y, unsigned m, unsigned d, std::chrono::seconds into = 12h) {
    loop.clock().setWallTime(platform::startOfDay({y, m, d}, "UTC") + into);
  }
  // Each call builds a new loader over the same fake sources. What a test puts in the sources
  // carries over, while anything held inside an earlier loader does not. The seed fixes the random
  // order.
  std::shared_ptr<RecommendationLoader> loader(std::uint64_t seed = 7) {
    return std::make_shared<RecommendationLoader>(sources, std::make_shared<platform::SeededRandom>(seed));
  }
  // Runs the loop until the preload is finished, so a test can read its posts directly.
  PriorityPreload preload(RecommendationLoader& l, const std::string& id) { return loop.await(l.priorityPreload(id)); }
  std::vector<CatalogPost> recommended(RecommendationLoader& l, const std::string& id) {
    return loop.await(l.recommendedPosts(id));
  }
  std::shared_ptr<FakeRecommendationSources> sources = std::make_shared<FakeRecommendationSources>();
};

// The walk starts at today in the current month and stops after ten posts. From jan20 it skips
// jan18 (done) and jan15 (the drawing's own parent) but keeps jan17, which is only in progress, so
// the tenth post is jan9. Days 21 to 31 are never offered. In December the walk starts at dec5 and
// skips the parent dec2. A parent found in no month gives an empty list.
TEST_F(RecommendationLoaderTest, MonthPostsWalkBackFromTodayOrFromAPastMonthsLastDay) {
  struct Case {
    const char* name;
    std::string parent;
    std::vector<std::string> expected;
  };
  sources->months = {monthOf(2025, 12, 5, "dec"), monthOf(2026, 1, 31, "jan")};
  sources->summaryTable = {{"jan18", SummaryStatus::done}, {"jan17", SummaryStatus::inProgress}};
  const Case cases[] = {
      {"day 15 on day 20",
       "jan15",
       {"jan20", "jan19", "jan17", "jan16", "jan14", "jan13", "jan12", "jan11", "jan10", "jan9"}},
      {"a past month from its last day", "dec2", {"dec5", "dec4", "dec3", "dec1"}},
      {"in no month", "elsewhere", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sources->links["drawing"] = {.parentPostId = c.parent, .isBook = false};
    auto l = loader();
    EXPECT_EQ(idsOf(preload(*l, "drawing").posts), c.expected);
  }
}

// The window is start < now <= end: the start instant itself is outside and the end instant
// inside. No months are set, so every post here comes from the event, which keeps its own order
// and, unlike the month walk, keeps the parent too.
TEST_F(RecommendationLoaderTest, AnEventRunsAfterItsStartInstantAndUntilItsEndInstant) {
  const auto start = platform::startOfDay({2026, 1, 10}, "UTC");
  const auto end = platform::startOfDay({2026, 1, 25}, "UTC");
  sources->events = {{.id = "ev",
                      .title = "Event",
                      .postIds = {"e1", "parent", "e2"},
                      .thumbnailPostId = "e1",
                      .rewardPostId = "",
                      .bgHex = "#FFFFFF",
                      .startDate = start,
                      .endDate = end}};
  sources->links["drawing"] = {.parentPostId = "parent", .isBook = false};
  struct Case {
    const char* name;
    platform::WallTime now;
    bool running;
  };
  const Case cases[] = {{"at the start instant", start, false},
                        {"just after the start", start + 1s, true},
                        {"at the end instant", end, true},
                        {"just after the end", end + 1s, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loop.clock().setWallTime(c.now);
    auto l = loader();
    const auto ids = idsOf(preload(*l, "drawing").posts);
    const std::vector<std::string> expected = c.running ? std::vector<std::string>{"e1", "parent", "e2"}
                                                        : std::vector<std::string>{};
    EXPECT_EQ(ids, expected);
  }
}

// The parent jan3 is a January post, yet a book page gets no month posts. The random fill then
// drops jan3 from the category because it is the parent, and drops the posts with 3 and 2 pages. A
// post whose page list holds a single page still counts as an ordinary one.
TEST_F(RecommendationLoaderTest, ABookPageGetsNoPriorityPostsAndNoMultiPagePostsAtRandom) {
  sources->months = {monthOf(2026, 1, 31, "jan")};
  sources->links["page"] = {.parentPostId = "jan3", .isBook = true};
  sources->categoryOrder = {"cat"};
  sources->categories["cat"] = {resultsPost("jan3"), resultsPost("single"), resultsPost("book", 3)};
  sources->feed = {resultsPost("feed"), resultsPost("one-page", 1), resultsPost("book2", 2)};
  auto l = loader();
  EXPECT_TRUE(preload(*l, "page").posts.empty());
  const auto ids = idsOf(recommended(*l, "page"));
  // Compared as a set because the order is drawn at random; the size check after it catches a post
  // listed twice.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), (std::set<std::string>{"single", "feed", "one-page"}));
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids.back() == "feed" || ids.back() == "one-page", true) << "category posts come before the feed";
}

TEST_F(RecommendationLoaderTest, TheListIsCappedAndFinishedOrStartedPostsAreLeftOut) {
  sources->months = {monthOf(2026, 1, 31, "jan")};
  sources->links["drawing"] = {.parentPostId = "jan15", .isBook = false};
  // jan19 is finished only in the flags and has no entry in summaryTable, so its removal from the
  // final list rests on the flags.
  sources->flags["jan19"] = {.hasSave = true, .firstPageDone = true, .lastPageDone = true};
  sources->flags["f3"] = {.hasSave = true, .firstPageDone = true, .lastPageDone = true};
  for (int i = 0; i < 150; ++i) sources->feed.push_back(resultsPost("f" + std::to_string(i)));
  auto l = loader();
  const auto ids = idsOf(recommended(*l, "drawing"));
  // Must stop the test on failure, since the next lines index into the list.
  ASSERT_EQ(ids.size(), RecommendationLoader::kMaxRecommendations);
  EXPECT_EQ(ids[0], "jan20");
  EXPECT_EQ(ids[1], "jan18") << "a month post whose first page is done is removed";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "f3"), 0) << "finished posts are never drawn";
}

// Months, events, categories and feed are all empty, so only bookmarks can fill the list. "done"
// is finished, and "parent" is both started and the drawing's own parent, which leaves b1 to b4.
TEST_F(RecommendationLoaderTest, BookmarksAreTheLastResortInASeededRandomOrder) {
  sources->links["drawing"] = {.parentPostId = "parent", .isBook = false};
  sources->bookmarkList = {resultsPost("b1"),   resultsPost("parent"), resultsPost("b2"),
                           resultsPost("done"), resultsPost("b3"),     resultsPost("b4")};
  sources->flags["done"] = {.hasSave = true, .firstPageDone = true, .lastPageDone = true};
  sources->flags["parent"] = {.hasSave = true, .firstPageDone = false, .lastPageDone = false};
  auto first = idsOf(recommended(*loader(11), "drawing"));
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"b1", "b2", "b3", "b4"}));
  EXPECT_EQ(idsOf(recommended(*loader(11), "drawing")), first) << "the same seed, the same order";
  bool anotherOrder = false;
  // Four posts have only 24 orders, so a single other seed could match by chance. Several are
  // tried, stopping at the first that differs.
  for (std::uint64_t seed = 1; seed < 20 && !anotherOrder; ++seed)
    anotherOrder = idsOf(recommended(*loader(seed), "drawing")) != first;
  EXPECT_TRUE(anotherOrder) << "the order is shuffled";
}

// The first preload finishes while the drawing has no parent. Once the parent becomes jan2, that
// result must not be reused: the list has to be the ten posts from jan20 down to jan11.
TEST_F(RecommendationLoaderTest, APreloadForAnOlderProjectIsComputedAgain) {
  sources->months = {monthOf(2026, 1, 31, "jan")};
  sources->links["drawing"] = {.parentPostId = std::nullopt, .isBook = false};
  auto l = loader();
  l->startPriorityPreload("drawing");
  loop.runUntilIdle();
  sources->links["drawing"] = {.parentPostId = "jan2", .isBook = false};
  const auto ids = idsOf(recommended(*l, "drawing"));
  EXPECT_EQ(ids, (std::vector<std::string>{"jan20", "jan19", "jan18", "jan17", "jan16", "jan15", "jan14", "jan13",
                                           "jan12", "jan11"}));
}

// The loader owns its preloads: the quit lets the shared loader go with a preload still waiting on
// the network (or spawned in the same turn, not yet started), and once it has, the preload has
// ended and let go of the loader, which it never reached after it was gone.
TEST_F(RecommendationLoaderTest, LettingGoOfTheSharedLoaderEndsItsPreloads) {
  sources->months = {monthOf(2026, 1, 31, "jan")};
  sources->links["drawing"] = {.parentPostId = "jan15", .isBook = false};
  sources->holdMonths = true;
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "waiting on the network" : "spawned in the same turn");
    std::weak_ptr<RecommendationLoader> weak;
    // The read counter runs on across both rounds, so each round compares against its own starting
    // value.
    const int readsBefore = sources->monthsReads;
    {
      // The local pointer ends with this block. After it only the shared slot and the preload can
      // keep the loader alive, which is what the weak pointer checks.
      auto l = loader();
      weak = l;
      RecommendationLoader::setShared(l);
      l->startPriorityPreload("drawing");
    }
    if (started) {
      loop.runUntilIdle();
      ASSERT_EQ(sources->monthsHeld, 1);
    }
    // The loop is not run between this call and the checks, so the shutdown must be complete when
    // it returns. In the second round that includes taking the unstarted preload as far as its
    // month read.
    RecommendationLoader::setShared(nullptr);
    EXPECT_EQ(sources->monthsReads, readsBefore + 1) << "the preload ran, on a loader still there";
    EXPECT_EQ(sources->monthsHeld, 0) << "a preload outlived the loader's shutdown";
    EXPECT_TRUE(weak.expired()) << "a preload still holds the loader";
    // Gives any timer or delayed step left behind the chance to run and show itself.
    loop.advance(2h);
    EXPECT_EQ(sources->monthsHeld, 0);
  }
}

// The first preload fetches twice, once for the month and once for the event. In the second, the
// month fetch fails and its ten cached posts are used without jan19, now done. That leaves nine,
// ending at jan10: jan9 was never cached and does not fill the gap. jan15 appears only through the
// event, which keeps the parent.
TEST_F(RecommendationLoaderTest, OfflineTheCachesAnswerWithWhatIsStillWanted) {
  sources->months = {monthOf(2026, 1, 31, "jan")};
  const auto start = platform::startOfDay({2026, 1, 1}, "UTC");
  sources->events = {{.id = "ev",
                      .title = "Event",
                      .postIds = {"e1", "jan15"},
                      .thumbnailPostId = "e1",
                      .rewardPostId = "",
                      .bgHex = "#FFFFFF",
                      .startDate = start,
                      .endDate = start + 24h * 40}};
  sources->links["drawing"] = {.parentPostId = "jan15", .isBook = false};
  auto l = loader();
  preload(*l, "drawing");
  EXPECT_EQ(sources->postFetches, 2);
  // The player finished jan19 meanwhile; the network goes away.
  sources->summaryTable["jan19"] = SummaryStatus::done;
  sources->postsFail = true;
  const auto ids = idsOf(preload(*l, "drawing").posts);
  EXPECT_EQ(ids, (std::vector<std::string>{"jan20", "jan18", "jan17", "jan16", "jan14", "jan13", "jan12", "jan11",
                                           "jan10", "e1", "jan15"}));
  EXPECT_EQ(sources->postFetches, 3) << "the event's posts come from its cache without a fetch";
}

// The same loader is used after the months come back, so an earlier failure must not stick to it.
TEST_F(RecommendationLoaderTest, FailingSourcesShortenTheListAndNeverFail) {
  sources->monthsFail = true;
  sources->links["drawing"] = {.parentPostId = "jan15", .isBook = false};
  sources->feed = {resultsPost("feed")};
  auto l = loader();
  EXPECT_EQ(idsOf(recommended(*l, "drawing")), std::vector<std::string>{"feed"});
  sources->monthsFail = false;
  sources->months = {monthOf(2026, 1, 31, "jan")};
  sources->undecodable = {"jan20", "jan19"};
  EXPECT_EQ(idsOf(preload(*l, "drawing").posts).front(), "jan18") << "posts that do not arrive are left out";
}

// The pick takes the first page's id and matrix, loses its page list and keeps the local id of the
// whole post. A post with one page is not converted and keeps its page list.
TEST(RecommendationSelectionTest, APostOfSeveralPagesOpensAsItsFirstPage) {
  auto book = resultsPost("book", 3);
  book.local_id = "local";
  const auto picked = RecommendationLoader::postForSelection(book);
  EXPECT_EQ(picked.post_id, "book-p0");
  EXPECT_FALSE(picked.data.pages);
  const std::vector<std::vector<std::int64_t>> firstPage{{1}};
  EXPECT_EQ(picked.data.matrix, firstPage);
  EXPECT_EQ(picked.local_id, std::optional<std::string>("local"));
  const auto onePage = resultsPost("single-page", 1);
  EXPECT_EQ(RecommendationLoader::postForSelection(onePage).data.pages, onePage.data.pages);
}

}  // namespace
}  // namespace dotwell::test

/*
 * Drives DailyModel through its loads against scripted sources on a virtual clock. A test sets the
 * calendar day and the feed, awaits or spawns a load, then reads the model's observable values and
 * the calls the fake recorded. Delays in the fake hold a request open, so overlapping, cancelled
 * and unanswered loads can be played out in a fixed order. Months and posts are loaded separately,
 * and posts are stored under the month's key, such as "2025-3".
 */
#include "DailyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dotwell {
namespace {

using namespace daily_test;

class DailyModelTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeDailySources> fake = std::make_shared<FakeDailySources>();
  // Declared after the loop and the fake, so it is built last and destroyed first.
  std::shared_ptr<DailyModel> model = DailyModel::create(fake);

  ~DailyModelTest() override {
    // Shutting down first and then draining the loop lets suspended work finish while the model,
    // the fake and the clock still exist.
    model->shutdown();
    t.runUntilIdle();
  }
};

TEST_F(DailyModelTest, MonthsAreNewestFirstAndFutureMonthsFollowTheSwitch) {
  struct Case {
    const char* name;
    std::vector<DailyMonth> feed;
    bool future;
    std::vector<std::string> months;
    std::vector<std::string> expanded;
    std::optional<std::string> current;
  };
  // Today is 15 March 2025 in each case, so 2025-4 and 2026-1 are the future months that the
  // switch keeps or drops. The current month stays 2025-3 even when later months are listed above
  // it.
  const std::vector<DailyMonth> oldestFirst{
      {2025, 1, ids("a", 31)}, {2025, 3, ids("c", 31)}, {2025, 4, ids("d", 30)}, {2026, 1, ids("e", 31)}};
  // When the calendar month is not in the feed, the newest listed month becomes the current and
  // expanded one. The duplicate case only checks that a single section remains; the next test
  // checks whose ids it holds.
  const Case cases[] = {
      {"future dropped", oldestFirst, false, {"2025-3", "2025-1"}, {"2025-3"}, "2025-3"},
      {"future kept", oldestFirst, true, {"2026-1", "2025-4", "2025-3", "2025-1"}, {"2025-3"}, "2025-3"},
      {"calendar month missing",
       {{2024, 11, ids("x", 30)}, {2025, 1, ids("a", 31)}},
       false,
       {"2025-1", "2024-11"},
       {"2025-1"},
       "2025-1"},
      {"empty feed", {}, false, {}, {}, std::nullopt},
      {"a month listed twice keeps its first entry",
       {{2025, 2, ids("old", 28)}, {2025, 2, ids("new", 28)}},
       false,
       {"2025-2"},
       {"2025-2"},
       "2025-2"},
  };
  setToday(t, 2025, 3, 15);
  for (const auto& c : cases) {
    auto sources = std::make_shared<FakeDailySources>();
    sources->feed = c.feed;
    sources->future = c.future;
    auto m = DailyModel::create(sources);
    t.await(m->load());
    EXPECT_EQ(monthKeys(m->months.get()), c.months) << c.name;
    EXPECT_EQ(std::vector<std::string>(m->expanded.get().begin(), m->expanded.get().end()), c.expanded) << c.name;
    const auto current = m->currentMonth();
    EXPECT_EQ(current ? std::optional<std::string>(current->id()) : std::nullopt, c.current) << c.name;
    EXPECT_FALSE(m->loadError.get()) << c.name;
    m->shutdown();
  }
}

TEST_F(DailyModelTest, DuplicateMonthKeepsTheNewestFeedEntry) {
  setToday(t, 2025, 3, 15);
  fake->feed = {{2025, 2, ids("old", 28)}, {2025, 2, ids("new", 28)}};
  t.await(model->load());
  ASSERT_EQ(model->months.get().size(), 1U);
  // The feed's last entry comes first once reversed, and the first listed wins.
  EXPECT_EQ(model->months.get().front().postIds.front(), "new1");
}

TEST_F(DailyModelTest, FailedLoadKeepsTheMonthsAndASuccessClearsTheError) {
  setToday(t, 2025, 3, 15);
  fake->feed = {{2025, 3, ids("c", 31)}};
  t.await(model->load());
  // 2025-1 is not in the feed, so its key serves as a marker: it survives the failed load, which
  // leaves the open sections alone, and disappears with the successful one, which resets them to
  // the current month.
  model->toggleExpanded(2025, 1);
  fake->monthsFail = true;
  t.await(model->load());
  EXPECT_TRUE(model->loadError.get());
  EXPECT_EQ(monthKeys(model->months.get()), std::vector<std::string>{"2025-3"});
  EXPECT_EQ(model->expanded.get().count("2025-1"), 1U);
  fake->monthsFail = false;
  t.await(model->load());
  EXPECT_FALSE(model->loadError.get());
  EXPECT_EQ(model->expanded.get(), std::set<std::string>{"2025-3"});
}

TEST_F(DailyModelTest, LoadIfNeededReadsOnlyWhileNoMonthsAreListed) {
  setToday(t, 2025, 3, 15);
  // The feed is still empty here, so a load that succeeds with no months counts as nothing listed
  // and the next call reads again. The counts go 1, 2, 3 and then stay at 3 once March is listed.
  t.await(model->loadIfNeeded());
  EXPECT_EQ(fake->monthsCalls, 1);
  t.await(model->loadIfNeeded());
  EXPECT_EQ(fake->monthsCalls, 2);
  fake->feed = {{2025, 3, ids("c", 31)}};
  t.await(model->loadIfNeeded());
  t.await(model->loadIfNeeded());
  EXPECT_EQ(fake->monthsCalls, 3);
}

TEST_F(DailyModelTest, ALateAnswerOfAnOlderMonthsLoadIsDropped) {
  setToday(t, 2025, 3, 15);
  fake->feed = {{2025, 3, ids("c", 31)}, {2025, 4, ids("d", 30)}};
  fake->monthsDelaySeconds = 2;
  auto first = platform::spawn(t.executor(), model->load());
  // Lets the first load reach its 2 s sleep. The fake reads its delay when the call runs, so the
  // change to 0 below affects just the second load.
  t.advance(std::chrono::milliseconds(500));
  // The switch flips meanwhile and a second load starts, answering first.
  fake->future = true;
  fake->monthsDelaySeconds = 0;
  t.await(model->load());
  EXPECT_EQ(monthKeys(model->months.get()), (std::vector<std::string>{"2025-4", "2025-3"}));
  // The first load's sleep has run out by now, and its answer must not replace the newer list.
  t.advance(std::chrono::seconds(2));
  ASSERT_TRUE(first.isDone());
  EXPECT_EQ(monthKeys(model->months.get()), (std::vector<std::string>{"2025-4", "2025-3"}));
}

TEST_F(DailyModelTest, ConcurrentPostLoadsShareOneFetchAndKeepIdOrder) {
  const DailyMonth march{2025, 3, ids("c", 31)};
  // Only 20 of the month's 31 ids have posts, and the fake answers in reverse, so getting c1 to
  // c20 back in order shows that the model sorts by the month's ids.
  auto offered = ids("c", 20);
  fake->offer(offered);
  fake->postsDelaySeconds = 1;
  int changes = 0;
  // Skips the first value delivered, so the counter sees later changes only. One change for two
  // callers means the shared result is stored once.
  auto sub = model->posts.publisher().dropFirst().sink([&](const auto&) { ++changes; });
  auto a = platform::spawn(t.executor(), model->loadPosts(march));
  auto b = platform::spawn(t.executor(), model->loadPosts(march));
  t.runUntilIdle();
  EXPECT_TRUE(model->isFetchingPosts("2025-3"));
  t.advance(std::chrono::seconds(1));
  ASSERT_TRUE(a.isDone() && b.isDone());
  EXPECT_EQ(fake->fetches.size(), 1U);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(postIds(model->posts.get().at("2025-3")), offered);
  EXPECT_EQ(fake->prefetches, std::vector<std::vector<std::string>>{offered});
  EXPECT_FALSE(model->isFetchingPosts("2025-3"));
  // Loaded posts answer at once.
  t.await(model->loadPosts(march));
  // A partial answer counts as loaded: the eleven ids without posts do not cause another fetch.
  EXPECT_EQ(fake->fetches.size(), 1U);
}

TEST_F(DailyModelTest, AnEmptyOrFailedFetchStoresNothingAndTheNextCallFetchesAgain) {
  const DailyMonth march{2025, 3, ids("c", 31)};
  // Nothing has been offered yet, so the fetch succeeds with no posts. Storing that empty list
  // would make the month look loaded and block the later retry.
  t.await(model->loadPosts(march));
  EXPECT_EQ(model->posts.get().count("2025-3"), 0U);
  fake->postsFail = true;
  t.await(model->loadPosts(march));
  EXPECT_EQ(model->posts.get().count("2025-3"), 0U);
  fake->postsFail = false;
  fake->offer(ids("c", 31));
  t.await(model->loadPosts(march));
  EXPECT_EQ(fake->fetches.size(), 3U);
  EXPECT_EQ(model->posts.get().at("2025-3").size(), 31U);
}

TEST_F(DailyModelTest, ACallerThatGoesAwayDoesNotLoseTheFetchedPosts) {
  const DailyMonth march{2025, 3, ids("c", 5)};
  fake->offer(ids("c", 5));
  fake->postsDelaySeconds = 1;
  auto caller = platform::spawn(t.executor(), model->loadPosts(march));
  t.runUntilIdle();
  // The fetch is already under way when its only caller is cancelled. The posts still arrive a
  // second later, so the fetch must not depend on the caller's task.
  caller.cancel();
  t.advance(std::chrono::seconds(1));
  EXPECT_EQ(model->posts.get().at("2025-3").size(), 5U);
}

TEST_F(DailyModelTest, AFetchThatNeverAnswersEndsAfterItsBound) {
  const DailyMonth march{2025, 3, ids("c", 5)};
  fake->offer(ids("c", 5));
  fake->postsDelaySeconds = 60;
  auto caller = platform::spawn(t.executor(), model->loadPosts(march));
  // The fake would sleep for 60 s whatever bound it is given, so the model itself has to end the
  // wait, within 11 s. The fetching flag must clear too, or the month would look busy after the
  // wait had ended.
  t.advance(std::chrono::seconds(11));
  EXPECT_TRUE(caller.isDone());
  EXPECT_EQ(model->posts.get().count("2025-3"), 0U);
  EXPECT_FALSE(model->isFetchingPosts("2025-3"));
}

TEST_F(DailyModelTest, TodaysPostFollowsTheCalendarDay) {
  struct Case {
    unsigned month;
    unsigned day;
    std::optional<std::string> expected;
  };
  // The day picks the id by position, so 15 April gives d15. June is not listed and gives no post,
  // unlike `currentMonth`, which falls back to the newest listed month. The future switch keeps
  // April and May listed whatever the date.
  fake->feed = {{2025, 4, ids("d", 30)}, {2025, 5, {}}};
  fake->future = true;
  const Case cases[] = {
      {4, 1, "d1"},         {4, 15, "d15"}, {4, 30, "d30"}, {5, 3, std::nullopt},  // a month without ids
      {6, 1, std::nullopt},                                                        // a month not listed: no fallback
  };
  for (const auto& c : cases) {
    setToday(t, 2025, c.month, c.day);
    t.await(model->load());
    EXPECT_EQ(model->todayPostId(), c.expected) << c.month << "-" << c.day;
  }
  // Day 31 in a month of 30 ids gives its last id.
  fake->feed = {{2025, 3, ids("c", 30)}};
  setToday(t, 2025, 3, 31);
  t.await(model->load());
  EXPECT_EQ(model->todayPostId(), "c30");
}

TEST_F(DailyModelTest, ReloadKeepsPostsAndResetsTheOpenSections) {
  setToday(t, 2025, 3, 15);
  fake->feed = {{2025, 2, ids("b", 28)}, {2025, 3, ids("c", 31)}};
  fake->offer(ids("b", 28));
  t.await(model->load());
  t.await(model->loadPosts(fake->feed.front()));
  model->toggleExpanded(2025, 2);
  EXPECT_EQ(model->expanded.get(), (std::set<std::string>{"2025-2", "2025-3"}));
  // Toggling an open section closes it, even the current month's. The reload then opens March and
  // closes February, while February's posts stay stored.
  model->toggleExpanded(2025, 3);
  EXPECT_EQ(model->expanded.get(), (std::set<std::string>{"2025-2"}));
  t.await(model->load());
  EXPECT_EQ(model->expanded.get(), std::set<std::string>{"2025-3"});
  EXPECT_EQ(model->posts.get().at("2025-2").size(), 28U);
}

}  // namespace
}  // namespace dotwell

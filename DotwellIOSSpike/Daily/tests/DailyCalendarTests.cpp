/*
 * Checks the pure functions behind the daily calendar, with no event loop or model. Tables and
 * small hand-built months go straight in, and the results are compared whole. The rule running
 * through the month tests is that a day number is a 1-based position in the month's ids, so a post
 * that was not loaded leaves a gap and shifts nothing.
 */
#include "DailyTestSupport.h"

#include <Daily/DailyCalendar.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

using namespace daily_test;

// Counts down with both ends included, in the order the grid lists days: range(14, 1) is 14, 13, …
// 1. A `from` below `to` gives an empty list.
std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> out;
  for (auto d = from; d >= to; --d) out.push_back(d);
  return out;
}

TEST(DailyCalendar, DaysShownPerSection) {
  struct Case {
    const char* name;
    std::size_t ids;
    bool current;
    bool expanded;
    bool future;
    std::int64_t today;
    std::vector<std::int64_t> days;
  };
  // In the current month the card takes one day and the grid starts just below it. With 30 ids on
  // the 31st the card falls back to day 30, so the grid starts at 29. Collapsed, 30 ids leave 30
  // down to 23, which is eight days.
  const Case cases[] = {
      {"1st: only the card", 31, true, true, false, 1, {}},
      {"15th: the days before", 31, true, true, false, 15, range(14, 1)},
      {"past the ids' end", 30, true, true, false, 31, range(29, 1)},
      {"future dates: every day", 31, true, true, true, 15, range(31, 1)},
      {"collapsed: the last eight", 30, false, false, false, 15, range(30, 23)},
      {"expanded: every day", 30, false, true, false, 15, range(30, 1)},
      {"six days collapsed: all six", 6, false, false, false, 15, range(6, 1)},
      {"no ids", 0, true, true, true, 15, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dailyDaysShown(c.ids, c.current, c.expanded, c.future, c.today), c.days) << c.name;
}

TEST(DailyCalendar, EachDayShowsItsOwnIdsPost) {
  const DailyMonth month{2025, 3, ids("c", 5)};
  // Day 2's post could not be fetched: it stays a placeholder; later days keep their pictures.
  const std::vector<CatalogPost> loaded{post("c1"), post("c3"), post("c4"), post("c5")};
  const auto entries = dailyDayEntries(month, &loaded, range(5, 1));
  std::vector<std::string> shown;
  for (const auto& e : entries) shown.push_back(e.post ? e.post->post_id : "-");
  EXPECT_EQ(shown, (std::vector<std::string>{"c5", "c4", "c3", "-", "c1"}));
  // Not loaded: every day is a placeholder.
  for (const auto& e : dailyDayEntries(month, nullptr, range(5, 1))) EXPECT_FALSE(e.post);
  // A day beyond the month's ids has no post rather than another day's.
  EXPECT_FALSE(dailyDayEntries(month, &loaded, {7}).front().post);
}

TEST(DailyCalendar, TodayCardShowsTodaysIdOrTheLastOne) {
  const DailyMonth month{2025, 3, ids("c", 30)};
  std::vector<CatalogPost> loaded;
  for (const auto& id : month.postIds) loaded.push_back(post(id));
  EXPECT_EQ(dailyTodayPost(month, &loaded, 15)->post_id, "c15");
  EXPECT_EQ(dailyTodayPost(month, &loaded, 31)->post_id, "c30");
  // Index 14 holds c15. With it gone the card must be empty, not show c16, which now sits at that
  // index.
  loaded.erase(loaded.begin() + 14);
  EXPECT_FALSE(dailyTodayPost(month, &loaded, 15));
  EXPECT_FALSE(dailyTodayPost(month, nullptr, 15));
  EXPECT_FALSE(dailyTodayPost(DailyMonth{2025, 3, {}}, &loaded, 15));
}

TEST(DailyCalendar, GridColumnsOnPhonesAndPads) {
  struct Case {
    const char* name;
    bool large;
    double w, h, dw, dh;
    DailyGridLayout layout;
  };
  // 844/390 is about 2.16 and gives three large columns, while 667/375 is about 1.78 and gives
  // two. The pad's 1.33 still gives three, so the ratio alone does not decide.
  const Case cases[] = {
      {"phone 2.16, large", true, 390, 844, 390, 844, {3, 12, 85.0 / 84.0}},
      {"phone 1.78, large", true, 375, 667, 375, 667, {2, 12, 85.0 / 84.0}},
      {"phone, collapsed", false, 390, 844, 390, 844, {4, 8, 85.0 / 81.0}},
      {"pad, large", true, 1024, 1366, 1024, 1366, {3, 12, 85.0 / 84.0}},
      {"pad, collapsed", false, 1024, 1366, 1024, 1366, {4, 8, 85.0 / 81.0}},
      {"narrow window on a pad", true, 390, 844, 1024, 1366, {3, 12, 85.0 / 84.0}},
  };
  for (const auto& c : cases) EXPECT_EQ(dailyGridLayout(c.large, c.w, c.h, c.dw, c.dh), c.layout) << c.name;
}

TEST(DailyCalendar, NavigationDotFollowsTodaysSummary) {
  struct Case {
    std::optional<std::string> today;
    std::map<std::string, SummaryStatus> summaries;
    bool dot;
  };
  // Only `done` on today's own id hides the dot. An unknown today, or another day's finished
  // picture, keeps it.
  const Case cases[] = {
      {std::nullopt, {}, true},
      {"c15", {}, true},
      {"c15", {{"c15", SummaryStatus::none}}, true},
      {"c15", {{"c15", SummaryStatus::inProgress}}, true},
      {"c15", {{"c14", SummaryStatus::done}}, true},
      {"c15", {{"c15", SummaryStatus::done}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(dailyTabShowsDot(c.today, c.summaries), c.dot) << c.today.value_or("none");
}

}  // namespace
}  // namespace dotwell

/*
 * Checks the medal arithmetic of a month's progress and then the timed run that animates it. A run
 * starts from seeded counts and moves each month that is behind through a dock of 1 s, segments of
 * 0.5 s up to the next threshold and an award of 0.75 s per medal. Tests step the virtual clock to
 * those boundaries and read the progress object's state there. Haptics and sounds arrive as
 * recorded names, so effects can be counted. Seeding has to come before starting, because a run
 * covers the difference between the two counts.
 */
#include "DailyTestSupport.h"

#include <Daily/DailyMonthProgress.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace dotwell {
namespace {

using namespace daily_test;
using namespace std::chrono_literals;

TEST(DailyMedals, LevelsThresholdsAndTotals) {
  struct Case {
    std::size_t ids;
    std::int64_t completed;
    bool shortMode;
    DailyMonthProgressPresentation expected;
  };
  // Expected values read as completed count, next threshold, a medal number that stops at 2, and
  // the unlocked level, which reaches 3 with gold. Thresholds are 7, 15 and the month's total, or
  // 1, 2 and 3 in short mode. Ten of ten therefore shows 10/15 with bronze only.
  const Case cases[] = {
      {0, 0, false, {0, 7, 0, 0}},                                     // no ids: total 1, 0/7
      {1, 1, false, {1, 7, 0, 0}},                                     // 1/7 with its one id complete
      {31, 6, false, {6, 7, 0, 0}},    {31, 7, false, {7, 15, 1, 1}},  // bronze
      {31, 15, false, {15, 31, 2, 2}},                                 // silver
      {31, 30, false, {30, 31, 2, 2}},                                 // two medals, 30/31
      {31, 31, false, {31, 31, 2, 3}},                                 // gold stays beside the bar
      {10, 10, false, {10, 15, 1, 1}},                                 // gold needs both 15 and the total
      {31, 0, true, {0, 1, 0, 0}},     {31, 1, true, {1, 2, 1, 1}},
      {31, 2, true, {2, 3, 2, 2}},     {31, 3, true, {3, 3, 2, 3}},
  };
  for (const auto& c : cases) {
    const DailyMonth month{2025, 3, ids("c", static_cast<int>(c.ids))};
    const auto total = daily_medals::medalTotal(month, c.shortMode);
    EXPECT_EQ(daily_medals::presentation(c.completed, total, c.shortMode), c.expected)
        << c.ids << " ids, " << c.completed;
  }
}

TEST(DailyMedals, CompletedCountIsCappedAndDuplicateMonthsKeepTheFirst) {
  const DailyMonth month{2025, 3, ids("c", 10)};
  const auto all = [](const std::string&) { return true; };
  EXPECT_EQ(daily_medals::completedCount(month, all, false), 10);
  EXPECT_EQ(daily_medals::completedCount(month, all, true), 3);
  // The second entry has the same key but two ids, so letting it overwrite the first would give 2
  // instead of 10.
  const auto counts = daily_medals::completedCounts({month, DailyMonth{2025, 3, ids("other", 2)}}, all, false);
  EXPECT_EQ(counts.at("2025-3"), 10);
}

TEST(DailyMedals, FlyingMedalFollowsItsArc) {
  struct Case {
    std::int64_t level;
    double progress;
    double scale;
    double x;
    double y;
  };
  // Flights start at (100, 42) and end at x 47, 74 or 101 by level, and the scale multiplies the
  // whole point: level 3 at scale 2 lands on (202, 22). Halfway along level 1 the chord is at
  // (73.5, 26.5), and the arc lifts it to y 13.5.
  const Case cases[] = {
      {1, 0, 1, 100, 42},
      {1, 1, 1, 47, 11},
      {2, 1, 1, 74, 11},
      {3, 1, 2, 202, 22},
      {1, 0.5, 1, 73.5, 42 - 15.5 - 13},  // 13 above the chord at mid-flight
  };
  for (const auto& c : cases) {
    const auto at = daily_medals::flyingMedalPosition(c.level, c.progress, c.scale);
    EXPECT_NEAR(at.x, c.x, 1e-9) << c.level << " " << c.progress;
    EXPECT_NEAR(at.y, c.y, 1e-9) << c.level << " " << c.progress;
  }
}

// The run on the virtual clock with recorded effects.
class DailyProgressRunTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::vector<DailyMonth> months{{2025, 3, ids("c", 31)}};
  bool shortMode = false;
  std::vector<std::string> effects;
  // Months and mode are read through callbacks, so a test can change either after construction.
  // The callbacks use the fixture's members, so this object is declared last and is destroyed
  // before them.
  std::shared_ptr<DailyMonthProgress> progress = std::make_shared<DailyMonthProgress>(
      [this] { return months; }, [this] { return shortMode; },
      DailyProgressEffects{.hapticsEnabled = [] { return true; },
                           .playContinuous = [this](float, double) { effects.push_back("buzz"); },
                           .stopContinuous = [this] { effects.push_back("stop"); },
                           .mediumImpact = [this] { effects.push_back("impact"); },
                           .playSFX = [this](const std::string& name, float, float) { effects.push_back(name); }});

  ~DailyProgressRunTest() override {
    // Ends a run that a test left going, then drains the loop while the recorded effects still
    // exist.
    progress->cancel(false);
    t.runUntilIdle();
  }
  const DailyMonthProgressPresentation& shown(const std::string& key = "2025-3") {
    return progress->presentations().at(key);
  }
  std::int64_t count(const std::string& key = "2025-3") {
    return static_cast<std::int64_t>(shown(key).completedDrawings);
  }
  void step(std::chrono::milliseconds by) { t.advance(by); }
  std::size_t countOf(const std::string& effect) const {
    return static_cast<std::size_t>(std::count(effects.begin(), effects.end(), effect));
  }
};

TEST_F(DailyProgressRunTest, FiveToSixteenRunsThreeSegmentsWithBronzeAndSilver) {
  progress->seed({{"2025-3", 5}});
  // 5 to 16 crosses 7 and 15, so it splits into 5 → 7, 7 → 15 and 15 → 16. With two medals the run
  // takes 1 + 3 × 0.5 + 2 × 0.75 = 4 s, which is the sum of the steps below.
  progress->start({{"2025-3", 16}});
  EXPECT_EQ(progress->startCounts().at("2025-3"), 5);
  t.runUntilIdle();
  EXPECT_EQ(progress->monthToDock(), "2025-3");
  step(1000ms);  // dock
  EXPECT_EQ(shown().segmentThreshold, 7);
  EXPECT_EQ(countOf("buzz"), 1U);
  // The label counts 5, 6, 7 through the step.
  const double begin = platform::Clock::shared().mediaTime();
  // `shownCount` works from the time passed in, so a later moment can be sampled without moving
  // the clock. 0.4 s still lies inside the 0.5 s segment.
  EXPECT_EQ(static_cast<int>(progress->shownCount("2025-3", begin)), 5);
  EXPECT_GT(progress->shownCount("2025-3", begin + 0.4), 5);
  step(500ms);  // segment 5 → 7, then the bronze pop
  EXPECT_EQ(count(), 7);
  EXPECT_EQ(countOf("impact"), 1U);
  EXPECT_DOUBLE_EQ(progress->medalScales().at("2025-3"), 1.2);
  step(250ms);  // flight
  ASSERT_EQ(progress->medalFlights().count("2025-3"), 1U);
  EXPECT_EQ(progress->medalFlights().at("2025-3").level, 1);
  step(250ms);  // landing
  EXPECT_EQ(progress->medalFlights().count("2025-3"), 0U);
  EXPECT_EQ(shown().unlockedMedalLevel, 1);
  EXPECT_EQ(shown().segmentThreshold, 15);
  step(250ms);  // segment 7 → 15 starts
  step(500ms);
  EXPECT_EQ(count(), 15);
  step(750ms);  // silver: pop, flight, landing
  EXPECT_EQ(shown().unlockedMedalLevel, 2);
  EXPECT_EQ(shown().segmentThreshold, 31);
  step(500ms);  // segment 15 → 16
  t.runUntilIdle();
  EXPECT_FALSE(progress->isRunning());
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{16, 31, 2, 2}));
  EXPECT_TRUE(progress->startCounts().empty());
  EXPECT_FALSE(progress->monthToDock());
  // One buzz per segment and one impact per medal. The fanfare belongs to gold, which 16 of 31
  // does not reach.
  EXPECT_EQ(countOf("buzz"), 3U);
  EXPECT_EQ(countOf("impact"), 2U);
  EXPECT_EQ(countOf("fanfare"), 0U);
}

TEST_F(DailyProgressRunTest, ShortRewardsAwardAllThreeMedalsWithTheGoldCelebration) {
  shortMode = true;
  progress->seed({{"2025-3", 0}});
  progress->start({{"2025-3", 3}});
  t.runUntilIdle();
  // dock 1.0, three segments of 0.5 and three awards of 0.75 reach the gold's fanfare.
  step(1000ms + 3 * 500ms + 3 * 750ms);
  // This point is 4.75 s into the run. The "complete" sound follows 1.4 s later, and the
  // celebration needs another 0.75 s before its token clears and the run ends.
  EXPECT_EQ(shown().unlockedMedalLevel, 3);
  EXPECT_TRUE(progress->goldCelebrationToken().has_value());
  EXPECT_EQ(countOf("fanfare"), 1U);
  step(1400ms);
  EXPECT_EQ(countOf("complete"), 1U);
  step(3 * 250ms);
  t.runUntilIdle();
  EXPECT_FALSE(progress->goldCelebrationToken().has_value());
  EXPECT_FALSE(progress->isRunning());
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{3, 3, 2, 3}));
}

TEST_F(DailyProgressRunTest, CancelMidRunRevertsToTheStartCountsAndAReplayRunsAgain) {
  progress->seed({{"2025-3", 5}});
  progress->start({{"2025-3", 16}});
  t.runUntilIdle();
  // 1.8 s falls between the flight's start at 1.75 s and its landing at 2 s. The bar already shows
  // 7 by then, so the return to 5 below is a real revert.
  step(1000ms + 500ms + 300ms);  // into the bronze flight
  ASSERT_EQ(progress->medalFlights().count("2025-3"), 1U);
  const auto stopsBefore = countOf("stop");
  progress->cancel(true);
  EXPECT_FALSE(progress->isRunning());
  EXPECT_GT(countOf("stop"), stopsBefore);
  EXPECT_TRUE(progress->medalFlights().empty());
  EXPECT_TRUE(progress->medalScales().empty());
  EXPECT_TRUE(progress->medalPulses().empty());
  // The medal state as stored at the start, not half-counted.
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{5, 7, 0, 0}));
  // Longer than the whole run would have taken, so a step surviving the cancel would show up as a
  // changed count.
  step(5000ms);
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{5, 7, 0, 0}));
  // The next start replays the same progress from there.
  progress->start({{"2025-3", 16}});
  EXPECT_EQ(progress->startCounts().at("2025-3"), 5);
  step(10000ms);
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{16, 31, 2, 2}));
}

TEST_F(DailyProgressRunTest, TwoMonthsBehindRunNewestFirstEachAfterItsDock) {
  months = {{2025, 3, ids("c", 31)}, {2025, 2, ids("b", 28)}};
  progress->seed({{"2025-3", 1}, {"2025-2", 2}});
  // Each month gains one drawing and crosses no threshold, so each takes 1 s of dock and one 0.5 s
  // segment. February must still show 2 when March is finished.
  progress->start({{"2025-3", 2}, {"2025-2", 3}});
  t.runUntilIdle();
  EXPECT_EQ(progress->monthToDock(), "2025-3");
  step(1500ms);
  EXPECT_EQ(count("2025-3"), 2);
  EXPECT_EQ(count("2025-2"), 2);
  // The next dock is announced just after the first month's last step, so the clock needs a small
  // push.
  step(10ms);
  EXPECT_EQ(progress->monthToDock(), "2025-2");
  step(1500ms);
  t.runUntilIdle();
  EXPECT_EQ(count("2025-2"), 3);
  EXPECT_FALSE(progress->isRunning());
}

TEST_F(DailyProgressRunTest, LowerCountShowsAtOnceAndNothingBehindStartsNoRun) {
  progress->seed({{"2025-3", 20}});
  EXPECT_EQ(shown().unlockedMedalLevel, 2);
  // A run only counts upwards. Going from 20 to 4 replaces the values at once and takes the silver
  // and bronze away.
  progress->start({{"2025-3", 4}});  // a save was reset
  EXPECT_FALSE(progress->isRunning());
  EXPECT_EQ(shown(), (DailyMonthProgressPresentation{4, 7, 0, 0}));
  // A count for a month no longer listed is left alone; a listed month without one shows 0.
  progress->countsChanged({{"2024-1", 9}}, true);
  EXPECT_FALSE(progress->isRunning());
  EXPECT_EQ(count(), 0);
}

TEST_F(DailyProgressRunTest, CountsChangedWhileHiddenSeedsWithoutRunning) {
  progress->seed({{"2025-3", 5}});
  // While hidden, the display stays at 5 and the new count of 8 is not shown. The difference is
  // therefore still there to animate when the same counts arrive with the page visible.
  progress->countsChanged({{"2025-3", 8}}, false);
  EXPECT_FALSE(progress->isRunning());
  EXPECT_EQ(count(), 5);
  progress->countsChanged({{"2025-3", 8}}, true);
  EXPECT_TRUE(progress->isRunning());
}

}  // namespace
}  // namespace dotwell

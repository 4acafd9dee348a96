// The daily gift and the painted-cell milestones: local-midnight rollover in several zones, the
// countdown, the gift list refresh with failing readers, collecting both kinds of reward, and the
// milestone thresholds.
#include <Progress/GiftsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/UnlockedDrawings.h>

#include <Platform/Core/Random.h>

#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

using namespace std::chrono_literals;
using G = GiftsStore;
using M = MilestoneStore;

/// Draws a fixed unit value.
class GiftFixedUnitRandom final : public platform::RandomSource {
 public:
  // 9007199254740992 is 2^53, so the value fills the upper 53 bits of the word: 0.5 becomes 2^63.
  // The unit has to be at least 0 and below 1, because 1.0 would be shifted out of the 64 bits and
  // leave 0.
  explicit GiftFixedUnitRandom(double unit) : bits_(static_cast<std::uint64_t>(unit * 9007199254740992.0) << 11) {}
  std::uint64_t next() override { return bits_; }

 private:
  std::uint64_t bits_;
};

// Adds a fixed local morning and one UnlockedDrawings to the progress fixture. The set-up is in
// the constructor and its counterpart in the destructor, which runs before the base fixture takes
// down its own parts.
class GiftsTest : public ProgressFixture {
 public:
  GiftsTest() {
    UnlockedDrawingsSignal::resetShared();
    setLocalTime({2026, 12, 17}, 10h);
  }
  ~GiftsTest() override {
    UnlockedDrawingsSignal::resetShared();
    // Some tests install a fixed random source; dropping it here keeps it from deciding the
    // rewards of a later test.
    platform::RandomSource::setShared(nullptr);
  }
  // A gift needs two entries, its id in the ordered list and a post under that id. The order
  // counts, since the next gift drawing is the first id not unlocked yet.
  void scriptGifts(std::vector<std::string> ids) {
    content_->gifts = ids;
    for (const auto& id : ids) content_->posts[id] = progressPost(id);
  }
  // Built on the base fixture's defaults, which exist before this member. The stores in a test
  // share this one object, also after the defaults are emptied between table rows.
  UnlockedDrawings unlocked_{defaults_, false};
};

TEST_F(GiftsTest, DayRolloverAtLocalMidnight) {
  struct Case {
    const char* name;
    const char* zone;
    platform::CalendarDay firstDay;
    std::chrono::minutes firstTime;
    platform::CalendarDay secondDay;
    std::chrono::minutes secondTime;
    bool newDay;
  };
  // In Tokyo 23:00 and 0:00 are 14:00 and 15:00 UTC, one UTC day but two local ones. In New York
  // 18:00 and 21:00 are 23:00 and 2:00 UTC, two UTC days but one local one. A rollover by UTC
  // would fail both rows.
  const Case cases[] = {
      {"same day resumes", "Europe/Berlin", {2026, 12, 17}, 9h, {2026, 12, 17}, 23h + 59min, false},
      {"local midnight starts a new day", "Europe/Berlin", {2026, 12, 17}, 23h + 59min, {2026, 12, 18}, 1min, true},
      {"Tokyo midnight, still the same UTC day", "Asia/Tokyo", {2026, 12, 17}, 23h, {2026, 12, 18}, 0min, true},
      {"New York evening crosses UTC midnight only",
       "America/New_York",
       {2026, 12, 17},
       18h,
       {2026, 12, 17},
       21h,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first store of each row has to find a fresh installation, or it would resume the
    // previous row's countdown and not start at 1500.
    defaults_.removeDomain();
    setZone(c.zone);
    setLocalTime(c.firstDay, c.firstTime);
    {
      // The inner scope ends the first store before the clock moves, so the second one learns of
      // it only through the defaults, as after a restart of the app. 100 ticks leave 1400, which a
      // same-day start resumes.
      GiftsStore first(defaults_, &unlocked_);
      EXPECT_TRUE(first.isWelcomeGift());
      EXPECT_EQ(first.secondsRemaining.get(), 1500);
      for (int i = 0; i < 100; ++i) first.tick();
    }
    setLocalTime(c.secondDay, c.secondTime);
    GiftsStore second(defaults_, &unlocked_);
    EXPECT_EQ(second.secondsRemaining.get(), c.newDay ? 1500 : 1400);
    // The welcome gift lasts for the whole first local day, not just for the first start, and is
    // gone on the next day.
    EXPECT_EQ(second.isWelcomeGift(), !c.newDay);
    EXPECT_EQ(defaults_.string(G::DATE_KEY), GiftsStore::dayString(loop_.clock().now()));
    EXPECT_EQ(defaults_.integer(G::TIME_REMAINING_KEY), c.newDay ? 1500 : 1400);
  }
}

TEST_F(GiftsTest, TickStopsAtZeroWithoutWriting) {
  // The stored date equals the fixture's local day. With another date the store would start a new
  // countdown and ignore the 1 second left.
  defaults_.setString(G::DATE_KEY, "2026-12-17");
  defaults_.setInteger(G::TIME_REMAINING_KEY, 1);
  GiftsStore store(defaults_, &unlocked_);
  store.tick();
  EXPECT_EQ(store.secondsRemaining.get(), 0);
  // Memory says 0 and storage now says 77, so any write by the second tick would show.
  defaults_.setInteger(G::TIME_REMAINING_KEY, 77);  // a write would overwrite this
  store.tick();
  EXPECT_EQ(store.secondsRemaining.get(), 0);
  EXPECT_EQ(defaults_.integer(G::TIME_REMAINING_KEY), 77);
}

TEST_F(GiftsTest, RefreshLoadsTheNextGiftAndTheUnlockedUncompletedOnes) {
  scriptGifts({"g1", "g2", "g3", "g4"});
  defaults_.set(G::UNLOCKED_GIFTS_KEY, platform::DefaultsValue::Array{"g1", "g2"});
  // With g2 saved as completed, g1 is the one gift that is unlocked but unfinished. The remaining
  // count goes by unlocking alone: four gifts less two give 2.
  projects_->save("g2", 1, true);
  GiftsStore store(defaults_, &unlocked_);
  loop_.await(store.refreshUnlockedGifts());
  EXPECT_EQ(store.remainingGiftCount.get(), 2);
  ASSERT_EQ(store.unlockedUncompletedPosts.get().size(), 1u);
  EXPECT_EQ(store.unlockedUncompletedPosts.get()[0].post_id, "g1");
  ASSERT_TRUE(store.giftPost.get());
  EXPECT_EQ(store.giftPost.get()->post_id, "g3");

  // A loaded gift drawing blocks the reload, so the number of post requests has to stay the same
  // across the second refresh.
  const auto requests = content_->postRequests.size();
  loop_.await(store.refreshUnlockedGifts());  // a gift drawing waits: nothing reloads
  EXPECT_EQ(content_->postRequests.size(), requests);

  // The countdown needs both a loaded gift drawing and at least one finished drawing. The gift is
  // there already, so the entry added below is what turns it on.
  EXPECT_FALSE(store.showsCountdown());  // no drawing done yet
  projects_->summaryMap["p"] = SummaryStatus::done;
  EXPECT_TRUE(store.showsCountdown());
}

TEST_F(GiftsTest, RefreshWithFailingReadersOrBadStoredValues) {
  struct Case {
    const char* name;
    std::function<void(GiftsTest&)> script;
    std::int64_t remaining;
    std::size_t uncompleted;
    std::optional<std::string> giftPost;
  };
  // The list and the posts fail separately: with failing posts the remaining count is still known.
  // A stored list holding one value that is not text is dropped as a whole, so g1 counts as locked
  // again and becomes the next gift.
  const Case cases[] = {
      {"the gift list fails: nothing loads", [](auto&) {}, 0, 0, std::nullopt},
      {"post fetches fail: no uncompleted posts, no gift drawing",
       [](auto& t) {
         t.scriptGifts({"g1", "g2"});
         t.defaults_.set(G::UNLOCKED_GIFTS_KEY, platform::DefaultsValue::Array{"g1"});
         t.content_->postsFail = true;
       },
       1, 0, std::nullopt},
      {"stored unlocked gifts not a list of texts: ignored",
       [](auto& t) {
         t.scriptGifts({"g1", "g2"});
         t.defaults_.set(G::UNLOCKED_GIFTS_KEY, platform::DefaultsValue::Array{"g1", std::int64_t{2}});
       },
       2, 0, "g1"},
      {"every gift unlocked",
       [](auto& t) {
         t.scriptGifts({"g1"});
         t.projects_->save("g1", 1, true);
         t.defaults_.set(G::UNLOCKED_GIFTS_KEY, platform::DefaultsValue::Array{"g1"});
       },
       0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.removeDomain();
    // Each row gets new scripted content, so gifts and failures from one row don't reach the next.
    // `projects_` is not renewed: the finished "p" stays after the first row, and a row added
    // after the last one would find g1 saved.
    content_ = std::make_shared<ScriptedProgressContent>();
    ProgressContent::setShared(content_);
    c.script(*this);
    GiftsStore store(defaults_, &unlocked_);
    loop_.await(store.refreshUnlockedGifts());
    EXPECT_EQ(store.remainingGiftCount.get(), c.remaining);
    EXPECT_EQ(store.unlockedUncompletedPosts.get().size(), c.uncompleted);
    EXPECT_EQ(store.giftPost.get() ? std::optional<std::string>(store.giftPost.get()->post_id) : std::nullopt,
              c.giftPost);
    projects_->summaryMap["p"] = SummaryStatus::done;
    // A finished drawing exists at this point, so the answer depends on the gift drawing alone.
    EXPECT_EQ(store.showsCountdown(), c.giftPost.has_value());
  }
}

TEST_F(GiftsTest, NextRewardDrawsOnlyWithAGiftDrawing) {
  GiftsStore store(defaults_, &unlocked_);
  // A draw of 0.9 would pick a drawing, but with none loaded the reward falls back to 50 coins.
  // Once a gift is set the same draw gives the drawing and 0.5 gives coins, so the limit lies
  // somewhere between the two.
  platform::RandomSource::setShared(std::make_shared<GiftFixedUnitRandom>(0.9));
  ASSERT_NE(store.nextReward().asCoins(), nullptr);
  EXPECT_EQ(store.nextReward().asCoins()->count, 50);
  store.giftPost.set(progressPost("g1"));
  EXPECT_NE(store.nextReward().asDrawing(), nullptr);
  platform::RandomSource::setShared(std::make_shared<GiftFixedUnitRandom>(0.5));
  EXPECT_NE(store.nextReward().asCoins(), nullptr);
}

TEST_F(GiftsTest, CollectingEndsTheCountdownAndGrants) {
  scriptGifts({"g1", "g2"});
  GiftsStore store(defaults_, &unlocked_);
  loop_.await(store.refreshUnlockedGifts());
  ASSERT_EQ(store.remainingGiftCount.get(), 2);

  // Taking a reward ends the running countdown at once, in memory and in the defaults, so a
  // restart on the same day doesn't bring it back.
  store.collect(GiftsStore::GiftReward::coins(50));
  EXPECT_EQ(credited, (std::vector<std::int64_t>{50}));
  EXPECT_EQ(store.secondsRemaining.get(), 0);
  EXPECT_EQ(defaults_.integer(G::TIME_REMAINING_KEY), 0);

  store.collect(GiftsStore::GiftReward::drawing(*store.giftPost.get()));
  // The count, the catalog entry and the stored id have to be right before the loop runs. Only the
  // next gift drawing depends on the refresh that runs later.
  EXPECT_EQ(store.remainingGiftCount.get(), 1);
  ASSERT_TRUE(store.catalogInjection.get());
  EXPECT_EQ(store.catalogInjection.get()->post_id, "g1");
  EXPECT_EQ(unlocked_.isDrawingUnlocked("g1", false), DrawingUnlockState::unlocked);
  EXPECT_EQ(storedTextList(defaults_, G::UNLOCKED_GIFTS_KEY), (std::vector<std::string>{"g1"}));
  loop_.runUntilIdle();  // the refresh the unlock started loads the next gift drawing
  ASSERT_TRUE(store.giftPost.get());
  EXPECT_EQ(store.giftPost.get()->post_id, "g2");

  store.unlockGift(progressPost("g2"));
  // g2 brings the count from 1 to 0. This post is not in the gift list, and unlocking it has to
  // leave the count at 0 and not at -1.
  store.unlockGift(progressPost("other"));
  EXPECT_EQ(store.remainingGiftCount.get(), 0);  // never below 0
}

// Takes over the gift set-up unchanged, as a milestone reward can be a gift drawing and
// MilestoneStore works with a GiftsStore.
class MilestonesTest : public GiftsTest {};

TEST_F(MilestonesTest, ThresholdsAndProgress) {
  struct Case {
    std::int64_t counter;
    std::int64_t reached;
    double progress;
  };
  // Milestones lie at 250, 750 and 1750, and progress is measured within the current gap: 500 is
  // (500 - 250) / 500 = 0.5 and 1749 is 999 / 1000. After the third there is no next one, so
  // progress stays 0.
  const Case cases[] = {{0, 0, 0},   {249, 0, 0.996},  {250, 1, 0},  {500, 1, 0.5},
                        {750, 2, 0}, {1749, 2, 0.999}, {1750, 3, 0}, {90000, 3, 0}};
  GiftsStore gifts(defaults_, &unlocked_);
  // The milestone store is given a pointer to the gift store, so the gift store is declared first
  // and destroyed last.
  MilestoneStore store(defaults_, &gifts);
  for (const auto& c : cases) {
    store.setDailyPixelCounter(c.counter);
    EXPECT_EQ(store.reachedMilestones(), c.reached) << c.counter;
    EXPECT_DOUBLE_EQ(store.progressToNextMilestone(), c.progress) << c.counter;
  }
  store.setDailyPixelCounter(-4);
  EXPECT_EQ(store.dailyPixelCounter.get(), 0);
  EXPECT_EQ(defaults_.integer(M::DAILY_PIXELS_KEY), 0);
}

TEST_F(MilestonesTest, AddingPixelsIgnoresNonPositiveCounts) {
  GiftsStore gifts(defaults_, &unlocked_);
  MilestoneStore store(defaults_, &gifts);
  store.addPixels(300);
  // Storage and memory are made to differ, 9 against 300, so that even a write of an unchanged
  // counter would be noticed.
  defaults_.setInteger(M::DAILY_PIXELS_KEY, 9);  // a write would overwrite this
  store.addPixels(0);
  store.addPixels(-20);
  EXPECT_EQ(store.dailyPixelCounter.get(), 300);
  EXPECT_EQ(defaults_.integer(M::DAILY_PIXELS_KEY), 9);
}

TEST_F(MilestonesTest, NewLocalDayZeroesTheDailyCountersButKeepsTheTotal) {
  setZone("America/Los_Angeles");
  // 23:50 in Los Angeles is 7:50 UTC on 18 December, and the local midnight below is 8:00 UTC on
  // that same day. All three starts share one UTC day, so just the local date can cause the reset.
  setLocalTime({2026, 12, 17}, 23h + 50min);
  {
    GiftsStore gifts(defaults_, &unlocked_);
    MilestoneStore store(defaults_, &gifts);
    // 800 is past 250 and 750, which makes two rewards available for the two calls below.
    store.addPixels(800);
    store.collectReward();
    store.collectReward();
  }
  setLocalTime({2026, 12, 17}, 23h + 59min);
  {
    GiftsStore gifts(defaults_, &unlocked_);
    MilestoneStore sameDay(defaults_, &gifts);
    EXPECT_EQ(sameDay.dailyPixelCounter.get(), 800);
    EXPECT_EQ(sameDay.collectedCount.get(), 2);
  }
  // Midnight itself already belongs to the new day. The daily values go back to 0, while the total
  // is kept apart from them and stays at 2.
  setLocalTime({2026, 12, 18}, 0min);
  GiftsStore gifts(defaults_, &unlocked_);
  MilestoneStore next(defaults_, &gifts);
  EXPECT_EQ(next.dailyPixelCounter.get(), 0);
  EXPECT_EQ(next.collectedCount.get(), 0);
  EXPECT_EQ(next.totalCollectedCount(), 2);
  EXPECT_EQ(defaults_.integer(M::DAILY_PIXELS_KEY), 0);
  EXPECT_EQ(defaults_.string(M::DATE_KEY), "2026-12-18");
}

TEST_F(MilestonesTest, CollectingCoinsOrTheNextGiftDrawing) {
  scriptGifts({"g1", "g2"});
  GiftsStore gifts(defaults_, &unlocked_);
  MilestoneStore store(defaults_, &gifts);
  store.addPixels(800);

  // Nothing has been refreshed, so `gifts` has no drawing to give and the reward falls back to 30
  // coins.
  const auto coins = store.collectReward();  // no gift drawing loaded yet
  ASSERT_NE(coins.asCoins(), nullptr);
  EXPECT_EQ(coins.asCoins()->count, 30);
  EXPECT_EQ(credited, (std::vector<std::int64_t>{30}));

  loop_.await(gifts.refreshUnlockedGifts());
  // No random source is fixed here: a loaded gift drawing is what changes the reward from coins to
  // a drawing. It is unlocked through the gift store, and no coins are credited for it.
  const auto drawing = store.collectReward();
  ASSERT_NE(drawing.asDrawing(), nullptr);
  EXPECT_EQ(drawing.asDrawing()->post_id, "g1");
  EXPECT_EQ(credited.size(), 1u);
  EXPECT_TRUE(gifts.unlockedGiftIds().contains("g1"));

  const auto reports = sender_->ofKind("gift_collected");
  ASSERT_EQ(reports.size(), 2u);
  // Compared as text, so the order of the keys is part of the check. A drawing is reported with a
  // count of 1.
  EXPECT_EQ(reports[0].content,
            R"({"collect_more":false,"source":"milestone_reward","gift_type":"coins","count":30,"bonus_type":""})");
  EXPECT_EQ(reports[1].content,
            R"({"collect_more":false,"source":"milestone_reward","gift_type":"drawing","count":1,"bonus_type":""})");
  const auto events = sender_->ofKind("milestone_reward_collected");
  ASSERT_EQ(events.size(), 2u);
  // Compared as parsed JSON, so here the order of the keys does not matter. The numbers already
  // include the reward being reported.
  EXPECT_EQ(reportJson(events[1]),
            nlohmann::json::parse(
                R"({"milestones_reached_today":2,"milestones_collected_today":2,"milestones_collected_total":2})"));
  EXPECT_EQ(defaults_.integer(M::TOTAL_COLLECTED_KEY), 2);
  EXPECT_EQ(defaults_.integer(M::DAILY_COLLECTED_KEY), 2);
}

TEST_F(MilestonesTest, TooFewGiftsForTheRewardsStillOpen) {
  GiftsStore gifts(defaults_, &unlocked_);
  MilestoneStore store(defaults_, &gifts);
  // Three milestones less one collected leave two rewards open. Two remaining gifts are just
  // enough; one is too few. The states are set directly, so nothing has to be loaded or painted.
  store.collectedCount.set(1);
  gifts.remainingGiftCount.set(2);
  EXPECT_FALSE(store.hasTooFewGifts());
  gifts.remainingGiftCount.set(1);
  EXPECT_TRUE(store.hasTooFewGifts());
}

}  // namespace
}  // namespace dotwell::progress_test

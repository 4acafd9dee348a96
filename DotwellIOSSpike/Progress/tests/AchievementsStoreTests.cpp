// Achievements: increments crossing tiers, collecting tiers (stars, coins, events), the star
// reward, the admin star total, and the once-per-day login accounting.
#include <Progress/AchievementsStore.h>
#include <Progress/PlayStreakStore.h>

#include <Platform/Core/Random.h>

#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

using namespace std::chrono_literals;

// Tests seed counts straight into `defaults_`, build an AchievementsStore over them, act, and then
// compare three views of the result: the store's own values, the stored keys, and the reports
// recorded by `sender_`. Coins and tools handed out show up in the recorders `presented`,
// `credited` and `bonuses`. Seeding comes before the store is built, so that a new store starts
// from the seeded numbers. Delays and days run on the virtual clock of `loop_`, so no test waits
// for real time.
class AchievementsTest : public ProgressFixture {
 public:
  // Noon UTC keeps the default start far from a day boundary; the login test sets its own times.
  AchievementsTest() { loop_.clock().setWallTime(*platform::parseISO8601("2026-12-17T12:00:00Z")); }

  // The result of `find` is dereferenced unchecked, so the id must be a known achievement.
  const AchievementInfo& info(std::string_view id) { return *AchievementInfo::find(id); }
  // Flattens each report to (id, milestone, level) in the order sent, so one comparison checks
  // content and order. A missing field makes `at` throw, which fails the test.
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> reached() const {
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> out;
    for (const auto& r : sender_->ofKind("achievement_reached")) {
      const auto j = reportJson(r);
      out.emplace_back(j.at("achievement_id").get<std::string>(), j.at("milestone").get<std::int64_t>(),
                       j.at("level").get<std::int64_t>());
    }
    return out;
  }
};

TEST_F(AchievementsTest, FreshInstallationHasNothing) {
  AchievementsStore store(defaults_);
  // The entries exist before anything is incremented, so a fresh store already lists every id with
  // 0.
  EXPECT_EQ(store.values.get().size(), 7u);
  for (const auto& a : AchievementInfo::all()) {
    EXPECT_EQ(a.milestones.size(), a.id == "AchievementShare" ? 1u : 17u) << a.id;
    EXPECT_EQ(store.value(a.id), 0);
    EXPECT_EQ(store.collected(a.id), 0);
  }
  EXPECT_EQ(store.totalStars.get(), 0);
  EXPECT_EQ(store.reachedTierTotal(), 0);
  EXPECT_FALSE(store.hasUncollectedTier());
}

TEST_F(AchievementsTest, IncrementsReportEachTierCrossedInOrder) {
  AchievementsStore store(defaults_);
  // 600 passes the milestones 100 and 500 in one call but not 1000, so two reports are due, lowest
  // first. Levels count from 1.
  store.increment("AchievementPixels", 600);
  EXPECT_EQ(reached(), (decltype(reached()){{"AchievementPixels", 100, 1}, {"AchievementPixels", 500, 2}}));
  // 600 + 400 lands exactly on 1000: a milestone counts as reached when the value equals it. Only
  // the newly crossed tier is reported, which makes three reports in all.
  store.increment("AchievementPixels", 400);
  EXPECT_EQ(reached().size(), 3u);
  EXPECT_EQ(reached().back(), std::make_tuple(std::string("AchievementPixels"), std::int64_t{1000}, std::int64_t{3}));
  EXPECT_EQ(defaults_.integer(AchievementsStore::valueKey("AchievementPixels")), 1000);
  EXPECT_EQ(store.reachedTierTotal(), 3);
  EXPECT_TRUE(store.hasUncollectedTier());

  // A second store over the same defaults acts as a restart and must find the written value.
  AchievementsStore reloaded(defaults_);
  EXPECT_EQ(reloaded.value("AchievementPixels"), 1000);
}

TEST_F(AchievementsTest, IgnoredIncrementsChangeAndSendNothing) {
  struct Case {
    const char* id;
    std::int64_t amount;
  };
  // Covers a zero amount, a negative amount, an unknown id and an empty id.
  const Case cases[] = {{"AchievementBook", 0}, {"AchievementBook", -3}, {"AchievementUnknown", 5}, {"", 1}};
  AchievementsStore store(defaults_);
  int changes = 0;
  auto sub = store.objectWillChange().sink([&](int) { ++changes; });
  for (const auto& c : cases) store.increment(c.id, c.amount);
  // Zero also shows that subscribing does not call the sink by itself.
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(sender_->reports.empty());
  // Checks for the key's absence, because reading it as an integer could not tell a stored 0 from
  // no value.
  EXPECT_FALSE(defaults_.object(AchievementsStore::valueKey("AchievementBook")).has_value());
}

TEST_F(AchievementsTest, CollectingTiersOneAtATime) {
  defaults_.setInteger(AchievementsStore::valueKey("AchievementBook"), 3);  // two tiers reached
  AchievementsStore store(defaults_);
  // Each call collects one tier, lowest first, and the 0 means no delay. The third call finds two
  // collected of two reached and must leave stars, coins and reports alone.
  store.collect(info("AchievementBook"), 0);
  store.collect(info("AchievementBook"), 0);
  store.collect(info("AchievementBook"), 0);  // nothing left
  EXPECT_EQ(store.collected("AchievementBook"), 2);
  EXPECT_EQ(defaults_.integer(AchievementsStore::collectedKey("AchievementBook")), 2);
  EXPECT_EQ(store.totalStars.get(), 2);
  EXPECT_EQ(defaults_.integer(AchievementsStore::STARS_KEY), 2);
  // Both tiers pay 5 coins and one star each, hence two entries here and a star total of 2.
  EXPECT_EQ(presented, (std::vector<std::int64_t>{5, 5}));
  const auto collectedEvents = sender_->ofKind("achievement_collected");
  ASSERT_EQ(collectedEvents.size(), 2u);
  EXPECT_EQ(reportJson(collectedEvents[1]),
            nlohmann::json::parse(R"({"achievement_id":"AchievementBook","milestone":3,"level":2})"));
  const auto gifts = sender_->ofKind("gift_collected");
  ASSERT_EQ(gifts.size(), 2u);
  // This compares the raw text, so key order and spacing count. The collected report above is
  // compared as parsed JSON, where they do not.
  EXPECT_EQ(gifts[0].content,
            R"({"collect_more":false,"source":"achievement","gift_type":"coins","count":5,"bonus_type":""})");
  EXPECT_FALSE(store.hasUncollectedTier());
}

TEST_F(AchievementsTest, DelayedCoinsAreShownLaterButReportedAtOnce) {
  defaults_.setInteger(AchievementsStore::valueKey("AchievementShare"), 1);
  AchievementsStore store(defaults_);
  // The delay is in seconds: 0.8 is 800 ms, so the coins must still be hidden at 799 ms and appear
  // with the next millisecond.
  store.collect(info("AchievementShare"), 0.8);
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(sender_->ofKind("gift_collected").size(), 1u);
  loop_.advance(799ms);
  EXPECT_TRUE(presented.empty());
  loop_.advance(1ms);
  EXPECT_EQ(presented, (std::vector<std::int64_t>{5}));
}

TEST_F(AchievementsTest, CoinsAreCreditedAtOnceWithoutTheOverlay) {
  // Only `addLocalCoins` is set, which leaves the hooks without a way to present coins; collecting
  // must then credit the 5 coins directly.
  ProgressRewards::setShared({.addLocalCoins = [this](std::int64_t n) { credited.push_back(n); }});
  defaults_.setInteger(AchievementsStore::valueKey("AchievementShare"), 1);
  AchievementsStore store(defaults_);
  store.collect(info("AchievementShare"), 0);
  EXPECT_EQ(credited, (std::vector<std::int64_t>{5}));
}

TEST_F(AchievementsTest, StoredCountsAtTheEdges) {
  struct Case {
    const char* name;
    const char* id;
    std::int64_t value;
    std::int64_t collected;
    bool collects;
    std::int64_t starsAdded;
  };
  // The collected count acts as the zero-based index of the next tier: 13 points at the 1500 tier,
  // 14 at the 3000 tier and 15 at the one after. A count of 5 on the single-tier achievement is
  // past the end and collects nothing, while -2 is treated as 0.
  const Case cases[] = {
      {"zero-star tier 1500 still pays coins", "AchievementCompletedGeneratedDrawing", 3000, 13, true, 0},
      {"zero-star tier 3000", "AchievementCompletedGeneratedDrawing", 3000, 14, true, 0},
      {"a one-star tier after them", "AchievementCompletedGeneratedDrawing", 5000, 15, true, 1},
      {"collected count above the tiers", "AchievementShare", 1, 5, false, 0},
      {"negative collected count starts at the first tier", "AchievementShare", 1, -2, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so stored values and recorders are emptied each time. The star
    // total then starts at 0 and equals `starsAdded`.
    defaults_.removeDomain();
    presented.clear();
    sender_->reports.clear();
    defaults_.setInteger(AchievementsStore::valueKey(c.id), c.value);
    defaults_.setInteger(AchievementsStore::collectedKey(c.id), c.collected);
    AchievementsStore store(defaults_);
    store.collect(info(c.id), 0);
    EXPECT_EQ(store.totalStars.get(), c.starsAdded);
    EXPECT_EQ(presented.size(), c.collects ? 1u : 0u);
    EXPECT_EQ(sender_->ofKind("achievement_collected").size(), c.collects ? 1u : 0u);
    EXPECT_EQ(sender_->ofKind("gift_collected").size(), c.collects ? 1u : 0u);
  }
}

TEST_F(AchievementsTest, StarRewardAndAdminTotal) {
  // The random source is process-wide, so it is seeded for a repeatable tool and reset at the end
  // of the test.
  platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(7));
  // A claim uses up 20 stars: 39 - 20 leaves 19, one short of a second claim.
  defaults_.setInteger(AchievementsStore::STARS_KEY, 39);
  AchievementsStore store(defaults_);
  int changes = 0;
  auto sub = store.objectWillChange().sink([&](int) { ++changes; });
  const auto tool = store.claimStarReward();
  ASSERT_TRUE(tool.has_value());
  EXPECT_NE(*tool, BoardTool::paint);
  EXPECT_EQ(bonuses, (std::vector<std::pair<BoardTool, std::int64_t>>{{*tool, 3}}));
  // Used stars are counted under their own key; the total is not reduced.
  EXPECT_EQ(store.collectedStars(), 20);
  EXPECT_EQ(defaults_.integer(AchievementsStore::COLLECTED_STARS_KEY), 20);
  // The whole claim announces itself once, although it changes the star count and hands out a
  // tool.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(store.claimStarReward().has_value());  // 19 left
  EXPECT_EQ(store.collectedStars(), 20);

  // A negative total is clamped to 0 before it is stored, not just when read.
  store.setTotalStars(-5);
  EXPECT_EQ(store.totalStars.get(), 0);
  EXPECT_EQ(defaults_.integer(AchievementsStore::STARS_KEY), 0);
  platform::RandomSource::setShared(nullptr);
}

TEST_F(AchievementsTest, LoginDaysAreCountedOncePerUtcDay) {
  struct Start {
    const char* name;
    const char* at;
    std::int64_t login;
    std::int64_t loginStreak;
  };
  // The installation starts on the 10th; the 11th continues the streak; the 14th finds two missed
  // days (a restore is pending on every start that day); the 20th finds the streak lost.
  const Start starts[] = {
      {"first start", "2026-12-10T08:00:00Z", 1, 1},
      {"same day again", "2026-12-10T20:00:00Z", 1, 1},
      {"next day", "2026-12-11T09:00:00Z", 2, 2},
      {"restore pending", "2026-12-14T09:00:00Z", 3, 2},
      {"restore still pending the same day", "2026-12-14T18:00:00Z", 3, 2},
      {"streak lost", "2026-12-20T09:00:00Z", 4, 2},
      {"a new streak", "2026-12-21T09:00:00Z", 5, 3},
  };
  // The rows build on each other through the shared `defaults_`, so their order matters. Login
  // grows once on each new day. The streak value grows on the 10th, 11th and 21st and holds at 2
  // on the 14th and 20th: a lost streak does not lower it.
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    loop_.clock().setWallTime(*platform::parseISO8601(s.at));
    // New stores per row act as a new process, built after the clock is set. `streak` is declared
    // first because `store` keeps a pointer to it and must be destroyed before it.
    PlayStreakStore streak(defaults_);
    AchievementsStore store(defaults_, &streak);
    store.trackLaunch();
    store.trackLaunch();  // a second call in the same process does nothing
    EXPECT_EQ(store.value("AchievementLogin"), s.login);
    EXPECT_EQ(store.value("AchievementLoginStreak"), s.loginStreak);
  }
}

}  // namespace
}  // namespace dotwell::progress_test

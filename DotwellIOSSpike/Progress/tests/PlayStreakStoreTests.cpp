// The play streak: the day evaluation at start over stored days (a table, in several time zones),
// restore and decline, rewards every third day, the calendar row, and the admin operations.
#include <Progress/PlayStreakStore.h>

#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

using namespace std::chrono_literals;
using S = PlayStreakStore;

class PlayStreakTest : public ProgressFixture {
 public:
  /// Now: 2026-12-17 12:00 UTC (day 20804).
  PlayStreakTest() { loop_.clock().setWallTime(*platform::parseISO8601("2026-12-17T12:00:00Z")); }

  // Days since 1 January 1970 in UTC. The tables below give days as offsets from it, so -1 is
  // yesterday.
  static constexpr std::int64_t kToday = 20804;

  // An absent offset leaves its key unwritten, which is not the same as storing 0 (today). Keys
  // from before are not removed, so table rows empty the defaults first. Version 2 is written
  // because an older version would make the store discard the stored streak.
  void storeDays(std::optional<std::int64_t> start, std::optional<std::int64_t> last, std::int64_t max = 0) {
    defaults_.setInteger(S::VERSION_KEY, 2);
    if (start) defaults_.setInteger(S::STREAK_START_DAY_KEY, kToday + *start);
    if (last) defaults_.setInteger(S::LAST_LOGIN_DAY_KEY, kToday + *last);
    defaults_.setInteger(S::MAX_STREAK_KEY, max);
  }
  std::optional<std::int64_t> storedOffset(std::string_view key) const {
    // A missing key and a value of another type both give nullopt, so a test can tell "not stored
    // as a number" from day 0.
    if (!defaults_.isInteger(key)) return std::nullopt;
    return defaults_.integer(key) - kToday;
  }
};

TEST_F(PlayStreakTest, DayEvaluationOverStoredDays) {
  struct Case {
    const char* name;
    std::function<void(PlayStreakTest&)> store;
    std::int64_t current;
    bool newDay;
    bool restore;
    std::int64_t freeze;
    bool lost;
    std::int64_t previous;
    std::int64_t max;
    std::optional<std::int64_t> startAfter;  // offset from today
    std::optional<std::int64_t> lastAfter;
  };
  // Both ends of a streak count: start -5 and last login -1 make 5 days, and today makes 6. With
  // one or two days missed the streak is held at the previous length plus one, the stored days
  // stay as they are and the best is not raised. A larger gap, or a last login in the future,
  // loses the streak.
  const Case cases[] = {
      {"fresh installation", [](auto&) {}, 0, true, false, 0, false, 0, 0, std::nullopt, 0},
      {"older format keeps its start day and counts nothing",
       [](auto& t) {
         // Written key by key, because `storeDays` would store version 2. The start day is kept,
         // but the old best of 12 is dropped.
         t.defaults_.setInteger(S::VERSION_KEY, 1);
         t.defaults_.setInteger(S::STREAK_START_DAY_KEY, kToday - 9);
         t.defaults_.setInteger(S::MAX_STREAK_KEY, 12);
       },
       0, true, false, 0, false, 0, 0, -9, 0},
      {"same day", [](auto& t) { t.storeDays(-4, 0, 5); }, 5, false, false, 0, false, 0, 5, -4, 0},
      {"same day without a streak", [](auto& t) { t.storeDays(std::nullopt, 0); }, 0, false, false, 0, false, 0, 0,
       std::nullopt, 0},
      {"next day", [](auto& t) { t.storeDays(-5, -1, 3); }, 6, true, false, 0, false, 5, 6, -5, 0},
      {"next day below the best", [](auto& t) { t.storeDays(-1, -1, 9); }, 2, true, false, 0, false, 1, 9, -1, 0},
      {"one day missed", [](auto& t) { t.storeDays(-6, -2); }, 6, true, true, 1, false, 5, 0, -6, -2},
      {"two days missed", [](auto& t) { t.storeDays(-6, -3); }, 5, true, true, 2, false, 4, 0, -6, -3},
      {"three days missed", [](auto& t) { t.storeDays(-6, -4, 7); }, 0, true, false, 0, true, 3, 7, std::nullopt, 0},
      {"clock went back a day", [](auto& t) { t.storeDays(-2, 1, 4); }, 0, true, false, 0, true, 4, 4, std::nullopt, 0},
      {"new day without a streak", [](auto& t) { t.storeDays(std::nullopt, -9, 2); }, 1, true, false, 0, false, 0, 2, 0,
       0},
      {"last login of another type reads as today",
       [](auto& t) {
         t.storeDays(-2, std::nullopt);
         // The text is read as today, which gives the 3 days from -2 to 0. It is not overwritten,
         // so `storedOffset` still finds no number.
         t.defaults_.setString(S::LAST_LOGIN_DAY_KEY, "yesterday");
       },
       3, false, false, 0, false, 0, 0, -2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.removeDomain();
    c.store(*this);
    PlayStreakStore store(defaults_);
    EXPECT_EQ(store.currentStreak.get(), c.current);
    EXPECT_EQ(store.isNewDay(), c.newDay);
    EXPECT_EQ(store.needsRestore.get(), c.restore);
    EXPECT_EQ(store.freezeCount.get(), c.freeze);
    EXPECT_EQ(store.streakLost.get(), c.lost);
    EXPECT_EQ(store.previousStreak(), c.previous);
    EXPECT_EQ(store.maxStreak.get(), c.max);
    EXPECT_EQ(storedOffset(S::STREAK_START_DAY_KEY), c.startAfter);
    EXPECT_EQ(storedOffset(S::LAST_LOGIN_DAY_KEY), c.lastAfter);
    // Whatever was stored before, the format is version 2 after a start.
    EXPECT_EQ(defaults_.integer(S::VERSION_KEY), 2);
  }
}

TEST_F(PlayStreakTest, TheStreakDayChangesAtMidnightUtcWhateverTheLocalZone) {
  struct Case {
    const char* name;
    const char* zone;
    const char* first;
    const char* second;
    bool newDay;
  };
  // Tokyo goes from 19:00 to 1:00, a new local day within one UTC day. Los Angeles goes from 12:00
  // to 17:00, one local day across UTC midnight. Together these rows rule out counting by local
  // days.
  const Case cases[] = {
      {"Tokyo passes local midnight, UTC does not", "Asia/Tokyo", "2026-12-17T10:00:00Z", "2026-12-17T16:00:00Z",
       false},
      {"Los Angeles stays on its day, UTC moves on", "America/Los_Angeles", "2026-12-17T20:00:00Z",
       "2026-12-18T01:00:00Z", true},
      {"Berlin, both move on", "Europe/Berlin", "2026-12-17T22:30:00Z", "2026-12-18T00:30:00Z", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.removeDomain();
    setZone(c.zone);
    loop_.clock().setWallTime(*platform::parseISO8601(c.first));
    { PlayStreakStore first(defaults_); }  // the installation's first start
    loop_.clock().setWallTime(*platform::parseISO8601(c.second));
    PlayStreakStore second(defaults_);
    EXPECT_EQ(second.isNewDay(), c.newDay);
    // The first start of an installation records the login but counts no streak, so the following
    // day is day 1 and a second start on the same day still shows 0.
    EXPECT_EQ(second.currentStreak.get(), c.newDay ? 1 : 0);
  }
}

TEST_F(PlayStreakTest, PendingRestoreIsOfferedAgainOnEveryStartUntilDecided) {
  storeDays(-6, -2);
  // A pending store must not record today's login. If it did, the second start would look like the
  // same day and the offer would be lost.
  for (int start = 0; start < 2; ++start) {
    PlayStreakStore store(defaults_);
    EXPECT_TRUE(store.isNewDay());
    EXPECT_TRUE(store.needsRestore.get());
  }
  PlayStreakStore store(defaults_);
  store.restoreStreak();
  EXPECT_FALSE(store.needsRestore.get());
  EXPECT_EQ(store.freezeCount.get(), 0);
  // The missed day is filled in: -6 to 0 are 7 days, not the 6 shown while the offer was pending.
  // Today becomes the last login, so the next start sees the same day.
  EXPECT_EQ(store.currentStreak.get(), 7);
  EXPECT_EQ(store.maxStreak.get(), 7);
  EXPECT_EQ(storedOffset(S::LAST_LOGIN_DAY_KEY), 0);
  PlayStreakStore again(defaults_);
  EXPECT_FALSE(again.isNewDay());
  EXPECT_EQ(again.currentStreak.get(), 7);
}

TEST_F(PlayStreakTest, DeclineEmptiesTheStreakButKeepsTheBest) {
  storeDays(-6, -3, 9);
  defaults_.setInteger(S::LAST_COLLECTED_REWARD_KEY, 3);
  PlayStreakStore store(defaults_);
  store.declineRestore();
  EXPECT_EQ(store.currentStreak.get(), 0);
  // Five is the streak shown while the offer was pending, not the four days actually stored (-6 to
  // -3).
  EXPECT_EQ(store.previousStreak(), 5);
  EXPECT_FALSE(store.streakLost.get());
  EXPECT_EQ(store.maxStreak.get(), 9);
  EXPECT_EQ(defaults_.integer(S::LAST_COLLECTED_REWARD_KEY), 0);
  EXPECT_FALSE(defaults_.object(S::STREAK_START_DAY_KEY).has_value());
  // Without a pending offer the call has to do nothing. Run again in full, it would replace the
  // previous streak of 5 with the current 0.
  store.declineRestore();  // nothing pending any more
  EXPECT_EQ(store.previousStreak(), 5);
}

TEST_F(PlayStreakTest, RewardsEveryThirdDay) {
  storeDays(-6, -1);  // a streak of 7 today
  PlayStreakStore store(defaults_);
  // Pending rewards are the days since the last collected one divided by three, without the
  // remainder: (7 - 0) / 3 = 2, for days 3 and 6.
  EXPECT_EQ(store.pendingRewardCount(), 2);
  EXPECT_TRUE(store.canCollectReward());
  EXPECT_TRUE(store.collectRewards());
  // The last rewarded day is stored, not the current one, so day 7 already counts towards the
  // reward on day 9.
  EXPECT_EQ(defaults_.integer(S::LAST_COLLECTED_REWARD_KEY), 6);
  EXPECT_EQ(store.pendingRewardCount(), 0);
  EXPECT_FALSE(store.canCollectReward());
  EXPECT_FALSE(store.collectRewards());

  store.collectAllRewards();
  // This call stores the streak itself, which moves the rhythm: counted from 7, day 9 is two days
  // on and gives nothing, and day 10 is the next reward.
  EXPECT_EQ(defaults_.integer(S::LAST_COLLECTED_REWARD_KEY), 7);
  store.setCurrentStreak(9);
  EXPECT_FALSE(store.canCollectReward());
  store.setCurrentStreak(10);
  EXPECT_TRUE(store.canCollectReward());
}

TEST_F(PlayStreakTest, NoRewardWhileARestoreIsPending) {
  storeDays(-8, -2);  // restore pending, streak 8
  PlayStreakStore store(defaults_);
  ASSERT_TRUE(store.needsRestore.get());
  // The rewards are still counted, 8 / 3 = 2, but they can't be taken until the offer is decided,
  // and the refused call stores nothing.
  EXPECT_EQ(store.pendingRewardCount(), 2);
  EXPECT_FALSE(store.collectRewards());
  EXPECT_FALSE(defaults_.object(S::LAST_COLLECTED_REWARD_KEY).has_value());
}

// The row shows the week of the streak that holds the current day, or the seven days from tomorrow
// without a streak. Weekdays run from 1 for Sunday to 7 for Saturday. Rewards go by the day of the
// streak and not by column: in the second week the row starts at day 8, so day 9 is in the second
// place.
TEST_F(PlayStreakTest, CalendarRows) {
  using D = StreakDayState;
  using R = StreakRewardState;
  struct Case {
    const char* name;
    std::function<void(PlayStreakTest&)> store;
    const char* zone;
    std::array<StreakCalendarDay, 7> expected;
  };
  // Today is Thursday 17 December in Berlin (weekday 5), already Friday in Tokyo at 23:30 UTC.
  const Case cases[] = {
      {"no streak: seven days from tomorrow",
       [](auto&) {},
       "Europe/Berlin",
       {{{D::empty, R::none, 6},
         {D::empty, R::none, 7},
         {D::empty, R::notCollectable, 1},
         {D::empty, R::none, 2},
         {D::empty, R::none, 3},
         {D::empty, R::notCollectable, 4},
         {D::empty, R::none, 5}}}},
      {"a week running, day 3 collected",
       [](auto& t) {
         // The streak is 7 today, so today fills the last place. With day 3 collected, day 6 is
         // the one reward left to take.
         t.storeDays(-6, -1);
         t.defaults_.setInteger(S::LAST_COLLECTED_REWARD_KEY, 3);
       },
       "Europe/Berlin",
       {{{D::active, R::none, 6},
         {D::active, R::none, 7},
         {D::active, R::collected, 1},
         {D::active, R::none, 2},
         {D::active, R::none, 3},
         {D::active, R::collectable, 4},
         {D::today, R::none, 5}}}},
      {"the second week of a streak",
       [](auto& t) { t.storeDays(-8, -1); },
       "Europe/Berlin",
       {{{D::active, R::none, 4},
         {D::today, R::collectable, 5},
         {D::empty, R::none, 6},
         {D::empty, R::none, 7},
         {D::empty, R::notCollectable, 1},
         {D::empty, R::none, 2},
         {D::empty, R::none, 3}}}},
      {"two missed days pending a restore",
       [](auto& t) { t.storeDays(-6, -3); },
       "Europe/Berlin",
       {{{D::active, R::none, 6},
         {D::active, R::none, 7},
         {D::active, R::collectable, 1},
         {D::active, R::none, 2},
         {D::freeze, R::none, 3},
         {D::freeze, R::collectable, 4},
         {D::empty, R::none, 5}}}},
      {"weekdays follow the local calendar",
       [](auto&) {},
       "Asia/Tokyo",
       {{{D::empty, R::none, 7},
         {D::empty, R::none, 1},
         {D::empty, R::notCollectable, 2},
         {D::empty, R::none, 3},
         {D::empty, R::none, 4},
         {D::empty, R::notCollectable, 5},
         {D::empty, R::none, 6}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.removeDomain();
    setZone(c.zone);
    // Tokyo gets a later instant: 23:30 UTC is 8:30 on Friday there, so tomorrow is Saturday.
    // Weekdays follow the local date although the streak itself counts UTC days.
    loop_.clock().setWallTime(
        *platform::parseISO8601(std::string(c.zone) == "Asia/Tokyo" ? "2026-12-17T23:30:00Z" : "2026-12-17T12:00:00Z"));
    c.store(*this);
    PlayStreakStore store(defaults_);
    const auto row = store.calendarDays();
    for (std::size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(row[i].dayState, c.expected[i].dayState);
      EXPECT_EQ(row[i].rewardState, c.expected[i].rewardState);
      EXPECT_EQ(row[i].weekday, c.expected[i].weekday);
    }
  }
}

TEST_F(PlayStreakTest, AdminOperations) {
  storeDays(-4, -1, 2);  // streak 5
  PlayStreakStore store(defaults_);

  // Five is capped at 2. The stored days are moved back to match: the last login to -3, two full
  // days missed, and the start to -7, so the stored streak keeps its 5 days.
  store.setFreezeCount(5);
  EXPECT_EQ(store.freezeCount.get(), 2);
  EXPECT_TRUE(store.needsRestore.get());
  EXPECT_EQ(storedOffset(S::LAST_LOGIN_DAY_KEY), -3);
  EXPECT_EQ(storedOffset(S::STREAK_START_DAY_KEY), -7);
  {
    // This start finds the offer pending and leaves the stored days alone, so `store` can go on
    // working with them afterwards.
    PlayStreakStore next(defaults_);  // the next start finds a gap of three days
    EXPECT_EQ(next.freezeCount.get(), 2);
    EXPECT_EQ(next.currentStreak.get(), 6);
  }
  // A negative count is taken as 0, which also withdraws the offer and sets the last login back to
  // today.
  store.setFreezeCount(-1);
  EXPECT_EQ(store.freezeCount.get(), 0);
  EXPECT_FALSE(store.needsRestore.get());
  EXPECT_EQ(storedOffset(S::LAST_LOGIN_DAY_KEY), 0);

  store.setStreakStartDay(kToday - 11);
  // Both ends count: from -11 to 0 are 12 days. The best follows the new streak upwards.
  EXPECT_EQ(store.currentStreak.get(), 12);
  EXPECT_EQ(store.maxStreak.get(), 12);

  store.simulateLostStreak();
  EXPECT_TRUE(store.streakLost.get());
  EXPECT_EQ(store.previousStreak(), 12);
  EXPECT_EQ(store.currentStreak.get(), 0);
  store.collectAllRewards();  // nothing with a streak of 0
  EXPECT_EQ(defaults_.integer(S::LAST_COLLECTED_REWARD_KEY), 0);

  // Zero means no streak, so the start day is removed and not set to today, and the mark of a lost
  // streak goes with it.
  store.setCurrentStreak(0);
  EXPECT_FALSE(defaults_.object(S::STREAK_START_DAY_KEY).has_value());
  EXPECT_FALSE(store.streakLost.get());

  store.resetStreak();
  EXPECT_EQ(store.maxStreak.get(), 0);
  // The keys themselves have to be gone, not just hold 0, so that the next start is treated as a
  // fresh installation.
  for (const auto key : {S::VERSION_KEY, S::STREAK_START_DAY_KEY, S::LAST_LOGIN_DAY_KEY, S::MAX_STREAK_KEY,
                         S::LAST_COLLECTED_REWARD_KEY})
    EXPECT_FALSE(defaults_.object(key).has_value()) << key;
}

}  // namespace
}  // namespace dotwell::progress_test

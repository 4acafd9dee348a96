/*
 * Keeps the play streak as a start day and a last login day, both UTC day numbers, and derives the
 * streak length from them. The constructor decides from the days since the last login whether the
 * streak goes on, may be restored or is lost. An open offer is then settled by restoreStreak() or
 * declineRestore(), and rewards can't be collected before that. calendarDays() turns the same days
 * into seven cells. The remaining setters rewrite the stored days so that they fit the state they
 * set.
 */
#include <Progress/PlayStreakStore.h>

#include <Progress/ProgressTime.h>

#include <AppContext/CrashContext.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace dotwell {
namespace {

std::shared_ptr<PlayStreakStore>& playStreakSlot() {
  static std::shared_ptr<PlayStreakStore> slot;
  return slot;
}

// Floor division, so weeks and weekdays count correctly on either side of a day.
std::int64_t floorDivStreak(std::int64_t a, std::int64_t b) {
  // C++ division rounds toward zero: -1 / 7 is 0 with remainder -1, which is corrected to -1 here.
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

PlayStreakStore& PlayStreakStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = playStreakSlot();
  if (!slot) slot = std::make_shared<PlayStreakStore>(platform::UserDefaults::standard());
  return *slot;
}

std::shared_ptr<PlayStreakStore> PlayStreakStore::sharedPointer() {
  shared();
  return playStreakSlot();
}

// Passing null empties the slot, and the next shared() call makes a store on the standard
// defaults.
void PlayStreakStore::setShared(std::shared_ptr<PlayStreakStore> store) {
  platform::assertOnMainLoop();
  playStreakSlot() = std::move(store);
}

void PlayStreakStore::resetShared() { playStreakSlot().reset(); }

PlayStreakStore::PlayStreakStore(platform::UserDefaults& defaults) : d_(defaults) {
  platform::assertOnMainLoop();
  observe(currentStreak, maxStreak, needsRestore, streakLost, freezeCount);
  const std::int64_t now = today();

  if (!d_.isInteger(VERSION_KEY) || d_.integer(VERSION_KEY) < kCurrentVersion) {
    // A fresh installation or an older format: start over from today. A stored start day is left
    // in place on purpose; the next new day finds it.
    setLastLoginDay(now);
    d_.setInteger(MAX_STREAK_KEY, 0);
    d_.setInteger(VERSION_KEY, kCurrentVersion);
    isNewDay_ = true;
  } else {
    const bool hasStartDay = d_.object(STREAK_START_DAY_KEY).has_value();
    streakStartDay_ = d_.integer(STREAK_START_DAY_KEY);
    // A missing last login day counts as today, so the gap is 0 and no streak is lost over it.
    const std::int64_t last = d_.isInteger(LAST_LOGIN_DAY_KEY) ? d_.integer(LAST_LOGIN_DAY_KEY) : now;
    assignMax(d_.integer(MAX_STREAK_KEY));
    const std::int64_t gap = now - last;
    const std::int64_t start = streakStartDay_;
    if (gap == 0) {
      // Both ends count: a start on day 100 and today 104 give a streak of 5.
      assignCurrent(hasStartDay ? now - start + 1 : 0);
      isNewDay_ = false;
    } else {
      isNewDay_ = true;
      // Reached on the first new day after a streak was emptied: today becomes day one of the next
      // streak.
      if (!hasStartDay) {
        streakStartDay_ = now;
        storeStartDay(now);
        assignCurrent(1);
        setLastLoginDay(now);
        updateBest();
      } else if (gap == 1) {
        // The previous length runs to the last login: start 100, last 104 and today 105 give 5
        // before and 6 now.
        previousStreak_ = last - start + 1;
        assignCurrent(now - start + 1);
        setLastLoginDay(now);
        updateBest();
      } else if (gap == 2 || gap == 3) {
        // The last login day stays, so every start until the player decides finds the same offer.
        previousStreak_ = last - start + 1;
        // The missed days are the gap less today. With start 100, last 104 and today 107, the gap
        // is 3, so two days are frozen and the streak shows 8 - 2 = 6.
        freezeCount.set(gap - 1);
        needsRestore.set(true);
        assignCurrent((now - start + 1) - (gap - 1));
      } else {
        // Takes a gap above 3 and also a negative one, when the clock has gone back. Since
        // emptyStreak() stores today as the last login, another start today finds a gap of 0 and
        // doesn't report the loss again.
        streakLost.set(true);
        previousStreak_ = last - start + 1;
        emptyStreak(now);
      }
    }
  }
  // The version branch assigns neither number, so this call is what records them in that case.
  CrashContext::recordStreaks(currentStreak.get(), maxStreak.get());
}

std::int64_t PlayStreakStore::today() const { return progress_time::utcDayNumber(progress_time::now()); }

std::int64_t PlayStreakStore::lastCollected() const { return d_.integer(LAST_COLLECTED_REWARD_KEY); }

void PlayStreakStore::assignCurrent(std::int64_t value) {
  currentStreak.set(value);
  CrashContext::recordStreaks(currentStreak.get(), maxStreak.get());
}

void PlayStreakStore::assignMax(std::int64_t value) {
  maxStreak.set(value);
  CrashContext::recordStreaks(currentStreak.get(), maxStreak.get());
}

// Raises the best streak and never lowers it; a lost or declined streak leaves it as it was.
void PlayStreakStore::updateBest() {
  if (maxStreak.get() < currentStreak.get()) {
    assignMax(currentStreak.get());
    d_.setInteger(MAX_STREAK_KEY, maxStreak.get());
  }
}

void PlayStreakStore::setLastLoginDay(std::int64_t day) { d_.setInteger(LAST_LOGIN_DAY_KEY, day); }

void PlayStreakStore::storeStartDay(std::int64_t day) { d_.setInteger(STREAK_START_DAY_KEY, day); }

// Removing the start day is what tells a later start that no streak runs. The reward mark returns
// to 0 because it counts in days of the streak. previousStreak_ is left alone, so callers that
// take it from currentStreak must do so first.
void PlayStreakStore::emptyStreak(std::int64_t asOfDay) {
  assignCurrent(0);
  streakStartDay_ = 0;
  freezeCount.set(0);
  d_.remove(STREAK_START_DAY_KEY);
  setLastLoginDay(asOfDay);
  d_.setInteger(LAST_COLLECTED_REWARD_KEY, 0);
}

std::int64_t PlayStreakStore::pendingRewardCount() const {
  // Whole periods since the last collected day. If the period were 7, a streak of 15 with 7
  // collected would give 8 / 7 = 1.
  return std::max<std::int64_t>(0, currentStreak.get() - lastCollected()) / kRewardPeriod;
}

bool PlayStreakStore::canCollectReward() const {
  return !needsRestore.get() && currentStreak.get() >= lastCollected() + kRewardPeriod;
}

bool PlayStreakStore::collectRewards() {
  platform::assertOnMainLoop();
  if (!canCollectReward()) return false;
  // Rounds down to a full period, so all due rewards are taken at once and the days beyond still
  // count toward the next: with a period of 7, a streak of 15 stores 14.
  d_.setInteger(LAST_COLLECTED_REWARD_KEY, kRewardPeriod * (currentStreak.get() / kRewardPeriod));
  // The mark lives only in the defaults, not in a published value, so observers have to be told by
  // hand.
  sendChange();
  return true;
}

void PlayStreakStore::restoreStreak() {
  platform::assertOnMainLoop();
  if (!needsRestore.get()) return;
  const std::int64_t now = today();
  needsRestore.set(false);
  freezeCount.set(0);
  // The start day never moved, so the missed days now count too: start 100 and today 107 give 8,
  // where the offer showed 6. Storing today as the last login closes the gap for later starts.
  assignCurrent(now - streakStartDay_ + 1);
  setLastLoginDay(now);
  updateBest();
}

void PlayStreakStore::declineRestore() {
  platform::assertOnMainLoop();
  if (!needsRestore.get()) return;
  // Taken before emptyStreak() sets the current streak to 0.
  previousStreak_ = currentStreak.get();
  needsRestore.set(false);
  freezeCount.set(0);
  emptyStreak(today());
}

// Fills a window of seven consecutive days. Each cell gets its state from its place between start,
// last login and today, its reward from its day number within the streak, and its weekday from the
// local one.
std::array<StreakCalendarDay, 7> PlayStreakStore::calendarDays() const {
  const auto nowDate = progress_time::now();
  const std::int64_t t = progress_time::utcDayNumber(nowDate);
  const std::int64_t last = d_.isInteger(LAST_LOGIN_DAY_KEY) ? d_.integer(LAST_LOGIN_DAY_KEY) : t;
  const std::int64_t collected = lastCollected();
  const std::int64_t s = streakStartDay_;
  const std::int64_t current = currentStreak.get();
  const bool pending = needsRestore.get();

  std::int64_t first = t + 1;
  // Steps in whole weeks from the start day to the week that holds today: start 100 and today 109
  // give 107, so today is the third cell. Without a streak the window begins tomorrow, and a start
  // in the future begins it there.
  if (current >= 1) first = s > t ? s : s + 7 * floorDivStreak(t - s, 7);
  const int w = progress_time::localWeekday(nowDate);

  std::array<StreakCalendarDay, 7> days{};
  for (int i = 0; i < 7; ++i) {
    const std::int64_t u = first + i;
    // The day's number within the streak, from 1 on the start day; without a streak, tomorrow is
    // 1, as if a new one began then.
    const std::int64_t v = current >= 1 ? u - s + 1 : u - t;
    StreakDayState state = StreakDayState::empty;
    if (current != 0) {
      if (u == t) {
        // While an offer is open today stays empty, and the missed days after the last login show
        // as frozen.
        state = pending ? StreakDayState::empty : StreakDayState::today;
      } else if (u < t && u >= s) {
        state = pending && u > last ? StreakDayState::freeze : StreakDayState::active;
      }
    }
    StreakRewardState reward = StreakRewardState::none;
    if (v >= 1 && v % kRewardPeriod == 0) {
      if (state == StreakDayState::empty) {
        reward = StreakRewardState::notCollectable;
      } else {
        reward = collected >= v ? StreakRewardState::collected : StreakRewardState::collectable;
      }
    }
    // Moves the weekday, counted from 1, to a zero base and wraps it by floor division. With w = 1
    // and a day two before today, shift is -2, which wraps to 5 and gives weekday 6.
    const std::int64_t shift = (w - 1) + (u - t);
    const int weekday = static_cast<int>(shift - 7 * floorDivStreak(shift, 7)) + 1;
    days[static_cast<std::size_t>(i)] = {.dayState = state, .rewardState = reward, .weekday = weekday};
  }
  return days;
}

void PlayStreakStore::setCurrentStreak(std::int64_t days) {
  platform::assertOnMainLoop();
  const std::int64_t now = today();
  previousStreak_ = currentStreak.get();
  if (days >= 1) {
    // Today counts as a day, so 5 days on day 104 set the start to 100.
    streakStartDay_ = now - days + 1;
    assignCurrent(days);
    storeStartDay(streakStartDay_);
  } else {
    assignCurrent(0);
    d_.remove(STREAK_START_DAY_KEY);
  }
  needsRestore.set(false);
  freezeCount.set(0);
  streakLost.set(false);
  setLastLoginDay(now);
  updateBest();
}

void PlayStreakStore::setStreakStartDay(std::int64_t day) {
  platform::assertOnMainLoop();
  const std::int64_t now = today();
  streakStartDay_ = day;
  storeStartDay(day);
  previousStreak_ = currentStreak.get();
  // A start day after today gives 0 instead of a negative streak.
  assignCurrent(std::max<std::int64_t>(0, now - day + 1));
  setLastLoginDay(now);
  updateBest();
}

void PlayStreakStore::setFreezeCount(std::int64_t count) {
  platform::assertOnMainLoop();
  const std::int64_t now = today();
  // At most 2, because the constructor offers a restore only for one or two missed days.
  const std::int64_t f = std::clamp<std::int64_t>(count, 0, 2);
  freezeCount.set(f);
  needsRestore.set(f > 0);
  if (f >= 1) {
    previousStreak_ = currentStreak.get();
    // Places the last login so that the next start finds the same offer. For 2 frozen days, today
    // 107 and a streak of 5, the last login is 104 and the start 100; the gap is then 3, which
    // again means 2.
    const std::int64_t lastLogin = now - f - 1;
    setLastLoginDay(lastLogin);
    streakStartDay_ = lastLogin - currentStreak.get() + 1;
    storeStartDay(streakStartDay_);
  } else {
    setLastLoginDay(now);
  }
}

void PlayStreakStore::simulateLostStreak() {
  platform::assertOnMainLoop();
  previousStreak_ = currentStreak.get();
  streakLost.set(true);
  emptyStreak(today());
}

void PlayStreakStore::collectAllRewards() {
  platform::assertOnMainLoop();
  if (currentStreak.get() < 1) return;
  // Stores the streak length itself, not rounded to a period, so no reward is pending afterwards.
  d_.setInteger(LAST_COLLECTED_REWARD_KEY, currentStreak.get());
  sendChange();
}

void PlayStreakStore::resetStreak() {
  platform::assertOnMainLoop();
  // With the version gone, the next store made takes the fresh installation branch. The values
  // below are reset as well, because this store lives on and its observers still show them.
  for (const auto key :
       {VERSION_KEY, STREAK_START_DAY_KEY, LAST_LOGIN_DAY_KEY, MAX_STREAK_KEY, LAST_COLLECTED_REWARD_KEY})
    d_.remove(key);
  assignCurrent(0);
  assignMax(0);
  freezeCount.set(0);
  needsRestore.set(false);
  streakLost.set(false);
  streakStartDay_ = 0;
}

}  // namespace dotwell

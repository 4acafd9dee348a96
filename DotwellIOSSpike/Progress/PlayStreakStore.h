#pragma once
// `PlayStreakStore`: the run of consecutive days on which the app was opened (the drawing streak),
// the best run ever, the restore offered after one or two missed days, a reward every third streak
// day, and the seven-day calendar the streak panel shows.
//
// Days are UTC day numbers (progress_time::utcDayNumber), so the streak day changes at midnight
// UTC, not at local midnight. The whole day evaluation runs once, when the store is made: a
// process that stays open across a day boundary keeps the values of the day it started on.
//
// Stored in the standard user defaults under the "PlayStreak_" keys below; `needsRestore`,
// `freezeCount` and `streakLost` are derived again at every start. Every assignment to the current
// or best streak is passed to the crash-report context.
//
// Lives on the main loop.
#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace dotwell {

enum class StreakDayState { empty, active, freeze, today };
enum class StreakRewardState { none, collectable, notCollectable, collected };

/// One cell of the streak calendar. A pure value.
struct StreakCalendarDay {
  StreakDayState dayState = StreakDayState::empty;
  StreakRewardState rewardState = StreakRewardState::none;
  /// 1 = Sunday ... 7 = Saturday.
  int weekday = 1;
  friend bool operator==(const StreakCalendarDay&, const StreakCalendarDay&) = default;
};

class PlayStreakStore : public platform::ui::decl::ObservableObject {
 public:
  static constexpr std::string_view VERSION_KEY = "PlayStreak_Version";
  static constexpr std::string_view STREAK_START_DAY_KEY = "PlayStreak_StreakStartDay";
  static constexpr std::string_view LAST_LOGIN_DAY_KEY = "PlayStreak_LastLoginDay";
  static constexpr std::string_view MAX_STREAK_KEY = "PlayStreak_MaxStreak";
  static constexpr std::string_view LAST_COLLECTED_REWARD_KEY = "PlayStreak_LastCollectedRewardMilestone";
  static constexpr std::int64_t kCurrentVersion = 2;
  static constexpr std::int64_t kRewardPeriod = 3;

  /// Created on first use over the standard defaults.
  static PlayStreakStore& shared();
  /// The shared instance, for views that observe it.
  static std::shared_ptr<PlayStreakStore> sharedPointer();
  /// Installs `store` as the shared one (tests).
  static void setShared(std::shared_ptr<PlayStreakStore> store);
  /// Forgets the shared instance; the next `shared()` evaluates the day again (tests).
  static void resetShared();

  /// Runs the day evaluation.
  explicit PlayStreakStore(platform::UserDefaults& defaults);
  PlayStreakStore(const PlayStreakStore&) = delete;
  PlayStreakStore& operator=(const PlayStreakStore&) = delete;

  platform::Published<std::int64_t> currentStreak{0};
  platform::Published<std::int64_t> maxStreak{0};
  platform::Published<bool> needsRestore{false};
  platform::Published<bool> streakLost{false};
  platform::Published<std::int64_t> freezeCount{0};

  /// This launch is the first on a new day (or the store's first start).
  bool isNewDay() const { return isNewDay_; }
  /// The streak before the latest change (the panel animates from it).
  std::int64_t previousStreak() const { return previousStreak_; }
  /// The running streak's first day; 0 when none runs.
  std::int64_t streakStartDay() const { return streakStartDay_; }

  /// max(0, current − last collected) / 3.
  std::int64_t pendingRewardCount() const;
  /// No restore pending and current ≥ last collected + 3.
  bool canCollectReward() const;
  /// Records the rewards up to the last multiple of 3 as collected; false (and nothing changed)
  /// when none can be collected. The caller grants what they are worth.
  bool collectRewards();
  /// With a restore pending: the missed days count as streak days.
  void restoreStreak();
  /// With a restore pending: the streak is given up (not counted as lost).
  void declineRestore();
  /// The week of the streak to show, in day order.
  std::array<StreakCalendarDay, 7> calendarDays() const;

  // Admin panel.
  void setCurrentStreak(std::int64_t days);
  void setStreakStartDay(std::int64_t day);
  void setFreezeCount(std::int64_t count);
  void simulateLostStreak();
  void collectAllRewards();
  void resetStreak();

 private:
  std::int64_t today() const;
  std::int64_t lastCollected() const;
  void assignCurrent(std::int64_t value);
  void assignMax(std::int64_t value);
  void updateBest();
  void setLastLoginDay(std::int64_t day);
  void storeStartDay(std::int64_t day);
  void emptyStreak(std::int64_t asOfDay);

  platform::UserDefaults& d_;
  bool isNewDay_ = false;
  std::int64_t previousStreak_ = 0;
  std::int64_t streakStartDay_ = 0;
};

}  // namespace dotwell

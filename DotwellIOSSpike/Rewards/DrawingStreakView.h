#pragma once
// `DrawingStreakView`: the daily painting-streak panel, shown full screen over a dimmed backdrop.
// A white panel slides up from the bottom of a phone (or scales in at the centre of a tablet) with
// the flame, the streak in large digits (counting up from yesterday's value on a new day), the
// seven days of the streak's week with a coin mark on every third streak day, and one button row:
// give up or restore a streak broken by one or two missed days (a rewarded video, worth 20 coins),
// collect waiting streak rewards (10 coins each, 30 after a rewarded video), or continue.
//
// The panel keeps nothing of its own: it reads and drives the shared play-streak store and
// credits the shared wallet. While a restore is offered it can only be left through the restore
// buttons. Built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Progress/PlayStreakStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dotwell {

/// What the panel shows for a streak, derived from the store's values. A pure value.
struct StreakPanelLook {
  /// One or two missed days can still be restored.
  bool restoring = false;
  /// "daily_streak_freeze", "daily_streak_on" or "daily_streak_off".
  std::string flame;
  platform::ui::Color numberColor;
  /// The number shown when no count-up runs: the missed days while restoring, else the streak.
  std::int64_t initialCount = 0;
  /// The days label's key: "daily_streak_days_missed" while restoring, else "daily_streak_days".
  std::string daysKey;

  static StreakPanelLook of(std::int64_t currentStreak, std::int64_t freezeCount);
};

/// The subtitle under the week row: the plain one, or while restoring the restore text with the
/// streak a restore gives back and its 20 coins.
std::string streakPanelSubtitle(std::int64_t currentStreak, std::int64_t freezeCount);

/// Collects the waiting streak rewards worth `coinsPerReward` each: the count is read before the
/// store marks them collected, and `credit` gets the coins only when the store agreed. True then.
bool collectStreakRewards(PlayStreakStore& store, std::int64_t coinsPerReward,
                          const std::function<void(std::int64_t coins)>& credit);

struct DrawingStreakView : platform::ui::decl::View<DrawingStreakView> {
  static constexpr std::int64_t kRewardCoins = 10;
  static constexpr std::int64_t kVideoRewardCoins = 30;
  static constexpr std::int64_t kRestoreCoins = 20;

  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::ObservedObject<PlayStreakStore> streak{PlayStreakStore::sharedPointer()};
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::State<std::int64_t> shownCount{-1};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;
  /// Short weekday names, Sunday first.
  std::array<std::string, 7> letters;

  DrawingStreakView();
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell

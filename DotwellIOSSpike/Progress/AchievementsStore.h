#pragma once
// `AchievementsStore`: the player's progress on the seven built-in achievements (a running value
// each, the number of its tiers collected) and the stars that collecting tiers earns. Every 20
// stars can be exchanged for three units of a random board tool.
//
// Stored in the standard user defaults: "Achievements_<id>_Value", "Achievements_<id>_Collected",
// "Achievements_Stars", "Achievements_CollectedStars" (integers; absent reads 0). Values, collected
// counts and stars only grow, except through `setTotalStars` (admin panel).
//
// A login day is counted once per UTC day: while a streak restore is pending the play streak
// reports a new day at every start of the same day, so the last counted day is remembered
// ("Achievements_LastCountedLoginDay") and a second start on that day counts nothing.
//
// Lives on the main loop.
#include <BoardModel/BoardTool.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

class PlayStreakStore;

/// One built-in achievement. A pure value.
struct AchievementInfo {
  struct Tier {
    std::int64_t value = 0;
    std::int64_t stars = 1;
    friend bool operator==(const Tier&, const Tier&) = default;
  };

  std::string id{};
  std::string titleKey{};
  std::string subtitleKeySingular{};
  std::string subtitleKeyPlural{};
  std::string icon{};
  /// Ascending values; a tier's level is its position from 1.
  std::vector<Tier> milestones{};

  /// The seven achievements in display order.
  static const std::vector<AchievementInfo>& all();
  /// The achievement with this id, or nullptr.
  static const AchievementInfo* find(std::string_view id);
};

class AchievementsStore : public platform::ui::decl::ObservableObject {
 public:
  static constexpr std::string_view STARS_KEY = "Achievements_Stars";
  static constexpr std::string_view COLLECTED_STARS_KEY = "Achievements_CollectedStars";
  static constexpr std::string_view kLastCountedLoginDayKey = "Achievements_LastCountedLoginDay";
  static constexpr std::int64_t kStarsPerReward = 20;
  static constexpr std::int64_t kRewardUnits = 3;
  static constexpr std::int64_t kCoinsPerTier = 5;

  /// Created on first use over the standard defaults and the shared play streak.
  static AchievementsStore& shared();
  /// The shared store, for views that keep it while they show it.
  static std::shared_ptr<AchievementsStore> sharedPointer();
  /// Forgets the shared instance (tests).
  static void resetShared();

  /// Loads the stored state. `streak` answers `trackLaunch`; null: `PlayStreakStore::shared()`.
  explicit AchievementsStore(platform::UserDefaults& defaults, PlayStreakStore* streak = nullptr);
  AchievementsStore(const AchievementsStore&) = delete;
  AchievementsStore& operator=(const AchievementsStore&) = delete;

  static std::string valueKey(std::string_view id);
  static std::string collectedKey(std::string_view id);

  /// Achievement id -> value; every built-in id has an entry.
  platform::Published<std::map<std::string, std::int64_t>> values;
  /// Achievement id -> collected tiers.
  platform::Published<std::map<std::string, std::int64_t>> collectedCount;
  platform::Published<std::int64_t> totalStars{0};
  /// Stars already exchanged for rewards.
  std::int64_t collectedStars() const { return collectedStars_; }
  /// Stars the reward slider can use.
  std::int64_t availableStars() const { return totalStars.get() - collectedStars_; }

  std::int64_t value(std::string_view id) const;
  std::int64_t collected(std::string_view id) const;

  /// Adds `amount` (ignored below 1, and for unknown ids), sending "achievement_reached" once per
  /// tier crossed, in ascending order.
  void increment(std::string_view id, std::int64_t amount);
  std::int64_t reachedTierCount(const AchievementInfo& info) const;
  std::int64_t reachedTierTotal() const;
  bool hasUncollectedTier() const;
  /// Collects the next reached tier: its stars, and 5 coins shown `delaySeconds` later (at once
  /// when 0 or less) through the coins-received presentation, which credits them.
  void collect(const AchievementInfo& info, double delaySeconds);
  /// Exchanges 20 available stars for 3 units of a random board tool (never paint); none when
  /// fewer than 20 are available.
  std::optional<BoardTool> claimStarReward();
  /// The once-per-launch login accounting.
  void trackLaunch();
  /// max(0, n), stored (admin panel).
  void setTotalStars(std::int64_t n);

 private:
  platform::UserDefaults& d_;
  PlayStreakStore* streak_;
  std::int64_t collectedStars_ = 0;
  bool launchTracked_ = false;
};

}  // namespace dotwell

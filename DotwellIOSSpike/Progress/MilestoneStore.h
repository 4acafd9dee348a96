#pragma once
// `MilestoneStore`: the cells the player paints in a local calendar day, turned into up to three
// daily milestone rewards at 250, 750 and 1,750 cells. Each reward is the gifts store's next gift
// drawing when one is loaded, else 30 coins.
//
// Stored in the standard user defaults: "MilestoneRewards_Date" (the local day text of the daily
// values), "MilestoneRewards_PixelsCollectedToday", "MilestoneRewards_DailyCollectedRewardCount",
// "MilestoneRewards_TotalCollectedRewardCount". The day is examined only when the store is made:
// the daily counters start again with the first start of a new local day.
//
// Lives on the main loop.
#include <Progress/GiftsStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace dotwell {

class MilestoneStore : public platform::ui::decl::ObservableObject {
 public:
  static constexpr std::string_view DATE_KEY = "MilestoneRewards_Date";
  static constexpr std::string_view DAILY_PIXELS_KEY = "MilestoneRewards_PixelsCollectedToday";
  static constexpr std::string_view DAILY_COLLECTED_KEY = "MilestoneRewards_DailyCollectedRewardCount";
  static constexpr std::string_view TOTAL_COLLECTED_KEY = "MilestoneRewards_TotalCollectedRewardCount";
  static constexpr std::array<std::int64_t, 3> kThresholds{250, 750, 1750};
  static constexpr std::int64_t kCoinReward = 30;

  static MilestoneStore& shared();
  /// The shared store, for views that keep it while they show it.
  static std::shared_ptr<MilestoneStore> sharedPointer();
  static void resetShared();

  /// Examines the day. `gifts` hands out gift drawings; null: the shared gifts store.
  explicit MilestoneStore(platform::UserDefaults& defaults, GiftsStore* gifts = nullptr);
  MilestoneStore(const MilestoneStore&) = delete;
  MilestoneStore& operator=(const MilestoneStore&) = delete;

  platform::Published<std::int64_t> dailyPixelCounter{0};
  /// Rewards collected today; the admin panel may set it directly (not stored).
  platform::Published<std::int64_t> collectedCount{0};
  std::int64_t totalCollectedCount() const { return totalCollectedCount_; }
  /// Where the store keeps its values (the admin panel resets the collected count there).
  platform::UserDefaults& defaults() const { return d_; }

  /// Adds painted cells (stored); nothing below 1.
  void addPixels(std::int64_t count);
  /// max(0, n), stored (admin panel).
  void setDailyPixelCounter(std::int64_t count);
  /// 0 to 3 thresholds reached.
  std::int64_t reachedMilestones() const;
  /// The fraction of the way from the last reached threshold to the next; 0 once all are reached.
  double progressToNextMilestone() const;
  /// Fewer gift drawings remain than rewards still open today.
  bool hasTooFewGifts() const;
  /// Grants one reward; whether one is due is the caller's test.
  GiftsStore::GiftReward collectReward();

 private:
  GiftsStore& gifts();

  platform::UserDefaults& d_;
  GiftsStore* gifts_;
  std::int64_t totalCollectedCount_ = 0;
};

}  // namespace dotwell

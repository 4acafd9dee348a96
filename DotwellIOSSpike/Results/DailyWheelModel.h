#pragma once
// The daily prize wheel's state and rules: the eight prizes (`WheelPrize`), the weighted choice
// (`pickIndex`), the spin (four to six turns plus the way to the chosen segment, with a jitter
// inside it), the landing 4.05 s later, and the collect actions that grant the prize through the
// progress owners (coins, board tools, or the pending gift drawing).
//
// A wheel grants at most once: the first collect (plain, or after a granted rewarded video)
// grants and every later one does nothing. The day is recorded under "wheel_last_shown" when the
// spin starts, so quitting after a spin cannot bring the wheel back for another roll the same
// day. The prize chosen is kept under "wheel_pending_prize" from the spin until it is granted: a
// wheel quit before its collect comes back landed on that prize (never spun again), so a prize
// won is never lost.
//
// `DailyWheelView` owns one model per wheel. Lives on the main loop; its delayed steps hold it
// weakly.
#include <Content/CatalogPost.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

/// A pure value.
struct WheelPrize {
  std::string icon;
  std::string amount;
  std::int64_t weight = 0;
  std::int64_t coins = 0;
  std::int64_t cm = 0;
};

/// Where the day of the last wheel is kept (a date in the standard user defaults).
inline constexpr const char* kWheelLastShownKey = "wheel_last_shown";
/// The index of a prize spun and not yet collected (an integer in the standard user defaults).
inline constexpr const char* kWheelPendingPrizeKey = "wheel_pending_prize";

class DailyWheelModel : public platform::ui::decl::ObservableObject,
                        public std::enable_shared_from_this<DailyWheelModel> {
 public:
  static const std::vector<WheelPrize>& defaultPrizes();

  /// The weighted choice: r uniform in 0 … total − 1, the first index whose running weight
  /// passes r; 0 when the loop ends without one.
  static std::size_t pickIndex(const std::vector<WheelPrize>& prizes, platform::RandomSource& random);
  /// The rotation after a spin from `rotation` to segment `index` with `turns` whole turns and
  /// `jitter` degrees.
  static double spinTarget(double rotation, std::size_t index, std::int64_t turns, double jitter);

  struct Options {
    std::function<void()> onClose = nullptr;
    /// Null: the standard defaults.
    platform::UserDefaults* defaults = nullptr;
  };
  static std::shared_ptr<DailyWheelModel> make(Options options);

  const std::vector<WheelPrize> prizes = defaultPrizes();

  platform::Published<double> rotation{0};
  platform::Published<bool> spinning{false};
  platform::Published<std::optional<std::size_t>> landedIndex;
  platform::Published<bool> showCollect{false};
  platform::Published<double> wonScale{1};
  platform::Published<bool> burst{false};
  platform::Published<std::optional<CatalogPost>> wonGiftPost;

  /// The spin button's action.
  void spin();
  void land(std::size_t index);
  /// Grants the landed prize times `multiplier` (once per wheel) and closes, or hands over to the
  /// gift view.
  void collect(std::int64_t multiplier);
  /// The collect-more button's action: a rewarded video, then `collect(cm)` when it was granted.
  platform::Task<void> collectMore();
  /// The gift view's two actions.
  void playGift();
  void dismissGift();

  bool granted() const { return granted_; }

 private:
  explicit DailyWheelModel(Options options);
  void close();

  Options options_;
  bool granted_ = false;
};

}  // namespace dotwell

#pragma once
// `GiftsStore`: the timed daily gift. Once per local calendar day the player gets a gift after a
// countdown of 25 minutes; the gift is either the next gift drawing of the catalog configuration's
// "gifts" list (unlocked for good and offered to colour at once) or 50 coins.
//
// Days are local day texts ("yyyy-MM-dd", POSIX digits, the device's zone): the countdown of a new
// day starts at 1,500 s with the first start of that day, and the day is examined only when the
// store is made. Stored in the standard user defaults: "Gifts_Date", "Gifts_TimeRemaining",
// "Gifts_InstallDate", "Gifts_UnlockedGifts" (a list of texts; anything else is left unread).
//
// Lives on the main loop. Refreshes are not serialised: two started close together both run,
// interleaving at their waits. The refresh an unlock starts is owned by the store and cancelled
// with it.
#include <Content/CatalogPost.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dotwell {

class UnlockedDrawings;

class GiftsStore : public platform::ui::decl::ObservableObject {
 public:
  /// A gift or milestone reward: coins, or a gift drawing. A pure value.
  struct GiftReward {
    struct Coins {
      std::int64_t count = 0;
      friend bool operator==(const Coins&, const Coins&) = default;
    };
    std::variant<Coins, CatalogPost> value;

    static GiftReward coins(std::int64_t count) { return {Coins{count}}; }
    static GiftReward drawing(CatalogPost post) { return {std::move(post)}; }
    const Coins* asCoins() const { return std::get_if<Coins>(&value); }
    const CatalogPost* asDrawing() const { return std::get_if<CatalogPost>(&value); }
  };

  static constexpr std::string_view DATE_KEY = "Gifts_Date";
  static constexpr std::string_view TIME_REMAINING_KEY = "Gifts_TimeRemaining";
  static constexpr std::string_view INSTALL_DATE_KEY = "Gifts_InstallDate";
  static constexpr std::string_view UNLOCKED_GIFTS_KEY = "Gifts_UnlockedGifts";
  static constexpr std::int64_t kCountdownSeconds = 1500;
  static constexpr std::int64_t kCoinGift = 50;
  static constexpr double kFetchTimeoutSeconds = 8;

  static GiftsStore& shared();
  /// Forgets the shared instance, cancelling its refresh (tests).
  static void resetShared();

  /// Examines the day. `unlocked` records unlocked gift drawings; null: the shared instance.
  explicit GiftsStore(platform::UserDefaults& defaults, UnlockedDrawings* unlocked = nullptr);
  GiftsStore(const GiftsStore&) = delete;
  GiftsStore& operator=(const GiftsStore&) = delete;

  platform::Published<std::int64_t> secondsRemaining{0};
  /// The next gift drawing to hand out.
  platform::Published<std::optional<CatalogPost>> giftPost;
  /// A gift drawing the player chose to colour now; the catalog opens it and clears it.
  platform::Published<std::optional<CatalogPost>> playRequest;
  /// The gift drawing most recently unlocked; the catalog shows it and clears it.
  platform::Published<std::optional<CatalogPost>> catalogInjection;
  platform::Published<std::int64_t> remainingGiftCount{0};
  /// Unlocked gift drawings without a completed save.
  platform::Published<std::vector<CatalogPost>> unlockedUncompletedPosts;

  /// The first start happened today.
  bool isWelcomeGift() const { return isWelcomeGift_; }
  const std::set<std::string>& unlockedGiftIds() const { return unlockedGiftIds_; }

  /// Loads the gift list and the next gift drawing; nothing while a gift drawing waits. The task
  /// may outlive the store: it then ends at its next step without touching it.
  platform::Task<void> refreshUnlockedGifts();
  /// A gift drawing is loaded, the countdown runs, and some drawing is done.
  bool showsCountdown() const;
  /// One second off the countdown (stored); nothing at 0.
  void tick();
  /// 50 coins, or (with a gift drawing, on a draw above 0.5) that drawing.
  GiftReward nextReward() const;
  /// Ends today's countdown and grants the reward; returns it.
  GiftReward collect(GiftReward reward);
  /// Unlocks a gift drawing and loads the next one.
  void unlockGift(const CatalogPost& post);

  /// `date` as "yyyy-MM-dd" in the device's zone.
  static std::string dayString(platform::Date date);

 private:
  UnlockedDrawings& unlocked();

  platform::UserDefaults& d_;
  UnlockedDrawings* unlocked_;
  bool isWelcomeGift_ = false;
  std::set<std::string> unlockedGiftIds_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  // Last: cancelled first when the store goes.
  platform::CoroutineScope scope_;
};

}  // namespace dotwell

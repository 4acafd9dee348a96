#pragma once
// What the catalog reads of the player's progress: the header bar and the milestone gauge (achievement
// tiers, play streak, the gift countdown, today's painting milestones) and the panels they open,
// and the screen the gift store's drawings (the one to play now, the one just unlocked, the
// unlocked ones not finished yet) with the store's refresh. The progress stores live in their own
// role; until they are installed the neutral stand-in answers: nothing reached, no streak, no gift
// pending, no milestone, no gift drawing, no panel of its own.
//
// The header and the gauge observe the installed progress: it announces every change of the
// values below through `sendChange`. The gift drawings come as publishers instead, so that the
// screen reacts to each value without being rebuilt for every tick of the countdown. Lives on the
// main loop.
#include <Content/CatalogPost.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dotwell {

class CatalogProgress : public platform::ui::decl::ObservableObject {
 public:
  /// The installed progress (the neutral stand-in until one is installed).
  static std::shared_ptr<CatalogProgress> shared();
  /// Installs `progress` (nullptr: the neutral stand-in again).
  static void setShared(std::shared_ptr<CatalogProgress> progress);

  // Achievements.
  /// The number of achievement tiers reached, over every achievement.
  virtual int reachedTierTotal() const = 0;
  /// Whether some achievement has reached a tier that is not collected yet.
  virtual bool hasUncollectedTier() const = 0;

  // Play streak.
  virtual int currentStreak() const = 0;

  // Gifts.
  /// Whether the gift countdown is shown (a gift waits, time remains, a drawing was finished).
  virtual bool giftShowsCountdown() const = 0;
  virtual int giftSecondsRemaining() const = 0;
  /// Lowers the countdown by one second (nothing once it is 0).
  virtual void giftTick() = 0;
  /// The gift countdown was tapped with this many seconds left.
  virtual void giftCountdownClicked(int secondsRemaining) { (void)secondsRemaining; }

  // Today's painting milestones.
  virtual int milestoneCollectedCount() const = 0;
  virtual int dailyPixelCounter() const = 0;
  /// How many of the daily thresholds are reached (0 to 3).
  virtual int reachedMilestones() const = 0;
  /// The share of the way to the next threshold (0 once all are reached).
  virtual double progressToNextMilestone() const = 0;
  /// Whether fewer gift drawings are left than milestones still to collect.
  virtual bool milestoneGiftsExhausted() const = 0;

  // Gift drawings. Each publisher tells its current value at subscription, then every change.
  /// A gift drawing the player chose to colour now; the catalog opens it and clears the request.
  virtual platform::Publisher<std::optional<CatalogPost>> giftPlayRequest() const {
    return nothingPublished<std::optional<CatalogPost>>();
  }
  virtual void clearGiftPlayRequest() {}
  /// The gift drawing just unlocked; the catalog pins it in For You and clears it.
  virtual platform::Publisher<std::optional<CatalogPost>> giftCatalogInjection() const {
    return nothingPublished<std::optional<CatalogPost>>();
  }
  virtual void clearGiftCatalogInjection() {}
  /// The unlocked gift drawings not finished yet.
  virtual platform::Publisher<std::vector<CatalogPost>> unlockedUncompletedGiftPosts() const {
    return nothingPublished<std::vector<CatalogPost>>();
  }
  /// Reloads the unlocked gift drawings into `unlockedUncompletedGiftPosts`; never fails.
  virtual platform::Task<void> refreshUnlockedGifts();

  // Panels: each returns the panel to present; none gives a plain card with a close button.
  virtual std::optional<platform::ui::decl::AnyView> achievementsPanel() { return std::nullopt; }
  virtual std::optional<platform::ui::decl::AnyView> streakPanel() { return std::nullopt; }
  virtual std::optional<platform::ui::decl::AnyView> giftPanel() { return std::nullopt; }
  virtual std::optional<platform::ui::decl::AnyView> milestonePanel(std::function<void()> onClose,
                                                                    std::function<void(const CatalogPost&)> onPlay) {
    (void)onClose;
    (void)onPlay;
    return std::nullopt;
  }
  /// The coin pill at the header's trailing end; none leaves the room empty.
  virtual std::optional<platform::ui::decl::AnyView> coinPill() { return std::nullopt; }

 protected:
  /// The empty value once, at subscription.
  template <typename T>
  static platform::Publisher<T> nothingPublished() {
    return platform::Publisher<T>([](typename platform::Publisher<T>::Sink sink) {
      sink(T());
      return platform::AnyCancellable();
    });
  }
};

/// Nothing reached, no streak, no gift pending, no milestone, no gift drawing.
class NeutralCatalogProgress : public CatalogProgress {
 public:
  int reachedTierTotal() const override { return 0; }
  bool hasUncollectedTier() const override { return false; }
  int currentStreak() const override { return 0; }
  bool giftShowsCountdown() const override { return false; }
  int giftSecondsRemaining() const override { return 0; }
  void giftTick() override {}
  int milestoneCollectedCount() const override { return 0; }
  int dailyPixelCounter() const override { return 0; }
  int reachedMilestones() const override { return 0; }
  double progressToNextMilestone() const override { return 0; }
  bool milestoneGiftsExhausted() const override { return false; }
};

}  // namespace dotwell

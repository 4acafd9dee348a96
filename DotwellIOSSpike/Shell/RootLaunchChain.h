#pragma once
// The short chain of presentations the root view walks the player through after every launch,
// and the rating prompt that may follow it:
//
//   daily wheel (once a calendar day, from the second launch on; up from the first frame)
//     -> streak panel (on a new day with a streak to show, 0.4 s later, without animation)
//     -> resume panel (an unfinished save, 0.3 s later, fading in over 0.2 s)
//     -> chain finished: from now on the second catalog display of this root view arms the
//        rating prompt, presented 0.3 s after a display while the catalog is still selected.
//
// Each step starts when the one before it ends and runs at most once per chain. The fixed delays
// fire without checking the state again; only the rating presentation re-checks after its delay,
// and only it can be cancelled (by a newer schedule, a tab change, a disappearance or baby mode).
//
// The stores and the system prompt are reached through `RootLaunchChainServices`, so the chain
// runs with whatever has landed (an unset service reads as nothing to show).
//
// Lives on the main run loop; its delayed steps hold it weakly and do nothing once it is gone.
#include <Content/SaveRecords.h>
#include <Shell/AppRouter.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace dotwell {

/// What the play-streak store says at this launch.
struct StreakSnapshot {
  bool isNewDay = false;
  std::int64_t currentStreak = 0;
  bool streakLost = false;
  bool needsRestore = false;
};

struct RootLaunchChainServices {
  /// The play streak; unset: no streak panel.
  std::function<StreakSnapshot()> streak;
  /// The unfinished save to offer; unset: none.
  std::function<std::optional<GameSaveRecord>()> resumeCandidate;
  /// Whether a game screen is open over the tabs: the resume panel is never offered over one.
  std::function<bool()> gameScreenOpen;
  /// The rating prompt's rules and request (the app's `RatingPrompt` when unset).
  std::function<bool()> ratingEligible;
  /// Returns whether it asked.
  std::function<bool()> requestReview;
  /// Marks the daily tutorial as discovered (stored at once); true when it was not yet, so the
  /// tutorial shows. Unset: no tutorial.
  std::function<bool()> discoverDailyTutorial;
};

class RootLaunchChain : public platform::ui::decl::ObservableObject,
                        public std::enable_shared_from_this<RootLaunchChain> {
 public:
  static constexpr const char* kLaunchCountKey = "app_launch_count";
  static constexpr const char* kWheelLastShownKey = "wheel_last_shown";
  /// A prize spun and not yet collected (the wheel's own key): the wheel is shown again for it.
  static constexpr const char* kWheelPendingPrizeKey = "wheel_pending_prize";
  static constexpr double kWheelCloseSeconds = 0.3;
  static constexpr double kAdminWheelSeconds = 0.2;
  static constexpr double kStreakDelaySeconds = 0.4;
  static constexpr double kResumeDelaySeconds = 0.3;
  static constexpr double kResumeFadeSeconds = 0.2;
  static constexpr double kContinueDelaySeconds = 0.3;
  static constexpr double kRatingDelaySeconds = 0.3;
  /// Posted by the admin panel: the wheel again (fading in over 0.2 s), the streak panel again.
  static constexpr std::string_view kAdminShowWheelNotification = "admin.showWheel";
  static constexpr std::string_view kAdminShowStreakNotification = "admin.showStreakPanel";

  /// `showWheel` starts from the wheel rule, read now.
  static std::shared_ptr<RootLaunchChain> make(AppRouter& router, RootLaunchChainServices services);
  RootLaunchChain(AppRouter& router, RootLaunchChainServices services);
  ~RootLaunchChain() override;

  /// The daily wheel rule: skip before the second launch, and when the wheel was last closed
  /// today (the device's calendar and zone); a stored value that is not a date counts as absent.
  static bool shouldSkipDailyWheel();

  platform::Published<bool> showWheel{false};
  platform::Published<bool> showStreakPanel{false};
  platform::Published<std::optional<GameSaveRecord>> resumeRecord;
  platform::Published<std::optional<DrawingRaw>> resumePlay;

  bool streakAutoShown() const { return streakAutoShown_; }
  bool resumeShown() const { return resumeShown_; }
  int catalogDisplayCount() const { return catalogDisplayCount_; }
  bool initialCatalogFlowCompleted() const { return initialCatalogFlowCompleted_; }
  bool ratingPromptPending() const { return ratingPromptPending_; }
  bool ratingPresentationScheduled() const { return pendingRatingPresentation_.has_value(); }

  // ---- the chain ----------------------------------------------------------------------------
  void closeDailyWheel();
  void autoShowStreakPanel();
  void offerResume();
  void continueResumedDrawing(const DrawingRaw& drawing);
  void postponeResume();
  void resumedDrawingClosed();
  void completeInitialCatalogFlow();
  void registerCatalogDisplay();
  void scheduleRatingPrompt();

  // ---- the root view's handlers that drive it -----------------------------------------------
  /// Every appearance: the first counts as catalog display 1; without the wheel the chain starts.
  void handleAppear();
  void handleDisappear();
  /// The keyboard is the root view's; here: the rating, the daily tutorial and the count.
  void handleTabChange(AppTab tab);
  void handleBabyModeChange(bool on);
  /// "admin.showWheel": the wheel again, fading in over 0.2 s.
  void showWheelAgain();

 private:
  void after(double seconds, std::function<void(RootLaunchChain&)> step);
  void cancelRatingPresentation();
  bool ratingEligible() const;
  bool gameScreenOpen() const;
  void presentRating();

  AppRouter& router_;
  RootLaunchChainServices services_;
  bool streakAutoShown_ = false;
  bool resumeShown_ = false;
  bool initialCatalogDisplayRegistered_ = false;
  int catalogDisplayCount_ = 0;
  bool initialCatalogFlowCompleted_ = false;
  bool ratingPromptPending_ = false;
  std::optional<platform::TimerId> pendingRatingPresentation_;
  std::uint64_t ratingGeneration_ = 0;
  platform::AnyCancellable adminWheel_;
  platform::AnyCancellable adminStreak_;
};

}  // namespace dotwell

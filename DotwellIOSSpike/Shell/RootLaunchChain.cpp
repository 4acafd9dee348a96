/*
 * Drives the presentations after launch through published values, while the root view's handlers
 * call back to move on. Control enters at handleAppear or closeDailyWheel, passes through
 * autoShowStreakPanel and offerResume, and ends in completeInitialCatalogFlow. The rating prompt
 * runs beside this: registerCatalogDisplay arms it, scheduleRatingPrompt starts its timer and
 * presentRating checks again before asking. The chain has to be owned by a shared_ptr, because its
 * delayed steps reach it through weak_from_this.
 */
#include <Shell/RootLaunchChain.h>

#include <Shell/RatingPrompt.h>
#include <AppContext/StoredDefaults.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/UI/Declarative/Animation.h>

#include <chrono>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

platform::Nanoseconds chainDelay(double seconds) {
  return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

std::shared_ptr<RootLaunchChain> RootLaunchChain::make(AppRouter& router, RootLaunchChainServices services) {
  return std::make_shared<RootLaunchChain>(router, std::move(services));
}

RootLaunchChain::RootLaunchChain(AppRouter& router, RootLaunchChainServices services)
    : router_(router), services_(std::move(services)) {
  showWheel.set(!shouldSkipDailyWheel());
  observe(showWheel, showStreakPanel, resumeRecord, resumePlay);
  auto& center = platform::system::NotificationCenter::defaultCenter();
  // weak_from_this is still empty in a constructor, so both observers capture `this` and depend on
  // the handles kept as members.
  adminWheel_ = center.addObserver(std::string(kAdminShowWheelNotification),
                                   [this](const platform::system::Notification&) { showWheelAgain(); });
  adminStreak_ = center.addObserver(std::string(kAdminShowStreakNotification),
                                    [this](const platform::system::Notification&) { showStreakPanel.set(true); });
}

RootLaunchChain::~RootLaunchChain() { cancelRatingPresentation(); }

bool RootLaunchChain::shouldSkipDailyWheel() {
  // A missing count reads as 0. Counts 0 and 1 skip the wheel even with a prize pending; from 2 on
  // the rules below decide.
  if (storedInteger(kLaunchCountKey).value_or(0) < 2) return true;
  // A prize spun and not collected is offered again, whatever the day.
  if (platform::UserDefaults::standard().object(kWheelPendingPrizeKey)) return false;
  const auto shown = platform::UserDefaults::standard().date(kWheelLastShownKey);
  if (!shown) return false;
  const auto& zone = platform::DeviceProfile::current().timeZone;
  // Calendar days are compared, not hours: closed at 23:50 and opened at 00:10, the wheel shows
  // again; closed at 08:00 and opened at 20:00 the same day, it does not.
  return platform::calendarDay(*shown, zone) == platform::calendarDay(platform::Clock::shared().now(), zone);
}

void RootLaunchChain::after(double seconds, std::function<void(RootLaunchChain&)> step) {
  platform::Clock::shared().schedule(chainDelay(seconds), platform::RunLoop::main().executor(),
                                     [weak = weak_from_this(), step = std::move(step)] {
                                       // The locked pointer keeps the chain alive during the step,
                                       // which gets it as an argument instead of capturing `this`.
                                       if (auto self = weak.lock()) step(*self);
                                     });
}

void RootLaunchChain::closeDailyWheel() {
  platform::assertOnMainLoop();
  // Written on closing, not on showing: if the app ends with the wheel still up, the day does not
  // count as used.
  platform::UserDefaults::standard().setDate(kWheelLastShownKey, platform::Clock::shared().now());
  decl::withAnimation(decl::Animation::linear(kWheelCloseSeconds), [&] { showWheel.set(false); });
  // Closing a wheel reopened by the admin panel lands here too; streakAutoShown_ keeps the chain
  // from running again.
  autoShowStreakPanel();
}

void RootLaunchChain::showWheelAgain() {
  decl::withAnimation(decl::Animation::linear(kAdminWheelSeconds), [&] { showWheel.set(true); });
}

void RootLaunchChain::autoShowStreakPanel() {
  if (streakAutoShown_) return;
  streakAutoShown_ = true;
  const StreakSnapshot streak = services_.streak ? services_.streak() : StreakSnapshot{};
  // A streak of 0 still shows the panel on a new day if it was just lost or can be restored;
  // otherwise the chain goes straight to the resume offer.
  if (streak.isNewDay && (streak.currentStreak > 0 || streak.streakLost || streak.needsRestore)) {
    after(kStreakDelaySeconds, [](RootLaunchChain& self) {
      decl::Transaction plain;
      plain.disablesAnimations = true;
      decl::withTransaction(plain, [&] { self.showStreakPanel.set(true); });
    });
    // The chain pauses here: closing the panel has to call offerResume, as nothing in this class
    // does so afterwards.
    return;
  }
  offerResume();
}

void RootLaunchChain::offerResume() {
  if (resumeShown_) return;
  resumeShown_ = true;
  auto candidate = services_.resumeCandidate ? services_.resumeCandidate() : std::nullopt;
  if (!candidate || gameScreenOpen()) {
    completeInitialCatalogFlow();
    return;
  }
  after(kResumeDelaySeconds, [record = std::move(*candidate)](RootLaunchChain& self) {
    // A game screen opened meanwhile is the player's choice: the panel is not put over it.
    if (self.gameScreenOpen()) {
      self.completeInitialCatalogFlow();
      return;
    }
    decl::withAnimation(decl::Animation::easeOut(kResumeFadeSeconds), [&] { self.resumeRecord.set(record); });
  });
}

bool RootLaunchChain::gameScreenOpen() const { return services_.gameScreenOpen && services_.gameScreenOpen(); }

void RootLaunchChain::continueResumedDrawing(const DrawingRaw& drawing) {
  resumeRecord.set(std::nullopt);
  // The drawing is copied because the caller's reference may be gone when the delay ends. The flow
  // is not yet complete in this gap, so no rating can be scheduled.
  after(kContinueDelaySeconds, [drawing](RootLaunchChain& self) { self.resumePlay.set(drawing); });
}

void RootLaunchChain::postponeResume() {
  resumeRecord.set(std::nullopt);
  platform::RunLoop::main().post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->completeInitialCatalogFlow();
  });
}

void RootLaunchChain::resumedDrawingClosed() {
  // Completed first, because scheduling stops while the flow is open. If the first appearance was
  // display 1, this return is display 2 and can arm and schedule the prompt at once; resumePlay
  // must already be empty for that.
  completeInitialCatalogFlow();
  registerCatalogDisplay();
}

void RootLaunchChain::completeInitialCatalogFlow() {
  if (initialCatalogFlowCompleted_) return;
  initialCatalogFlowCompleted_ = true;
  scheduleRatingPrompt();
}

bool RootLaunchChain::ratingEligible() const {
  return services_.ratingEligible ? services_.ratingEligible() : RatingPrompt::isEligible();
}

void RootLaunchChain::registerCatalogDisplay() {
  if (router_.babyMode.get()) return;
  ++catalogDisplayCount_;
  // Arms at exactly 2: if the prompt is not eligible then, displays 3 and later do not arm it.
  // Once armed, it stays pending and later displays schedule it again.
  if (catalogDisplayCount_ == 2 && ratingEligible()) ratingPromptPending_ = true;
  scheduleRatingPrompt();
}

void RootLaunchChain::scheduleRatingPrompt() {
  if (!initialCatalogFlowCompleted_ || router_.babyMode.get() || router_.tab.get() != AppTab::catalog) return;
  if (resumeRecord.get() || resumePlay.get() || !ratingPromptPending_) return;
  cancelRatingPresentation();
  // A timer that already fired may still be queued when it is cancelled: the generation tells.
  const std::uint64_t generation = ++ratingGeneration_;
  pendingRatingPresentation_ = platform::Clock::shared().schedule(
      chainDelay(kRatingDelaySeconds), platform::RunLoop::main().executor(), [weak = weak_from_this(), generation] {
        if (auto self = weak.lock(); self && self->ratingGeneration_ == generation) self->presentRating();
      });
}

void RootLaunchChain::presentRating() {
  // The timer is spent, so its id is dropped before anything can try to cancel it.
  pendingRatingPresentation_.reset();
  // Leaves the prompt pending, so a later catalog display can try again.
  if (router_.tab.get() != AppTab::catalog || resumeRecord.get() || resumePlay.get()) return;
  const bool asked = services_.requestReview ? services_.requestReview() : RatingPrompt::requestReviewIfEligible();
  // Still eligible but not asked (no active window scene): kept for the next catalog display.
  if (asked || !ratingEligible()) ratingPromptPending_ = false;
}

void RootLaunchChain::cancelRatingPresentation() {
  if (!pendingRatingPresentation_) return;
  // A timer started under generation 1 is cancelled into 2 and the next starts under 3, so a late
  // callback carrying 1 does nothing.
  ++ratingGeneration_;
  platform::Clock::shared().cancel(*pendingRatingPresentation_);
  pendingRatingPresentation_.reset();
}

void RootLaunchChain::handleAppear() {
  if (!initialCatalogDisplayRegistered_) {
    initialCatalogDisplayRegistered_ = true;
    registerCatalogDisplay();
  }
  // With the wheel up, closeDailyWheel starts the chain instead. Later appearances come here too
  // and are stopped by streakAutoShown_.
  if (!showWheel.get()) autoShowStreakPanel();
}

void RootLaunchChain::handleDisappear() { cancelRatingPresentation(); }

void RootLaunchChain::handleTabChange(AppTab tab) {
  cancelRatingPresentation();
  // The first visit of the daily tab introduces it, once per installation: the flag is stored
  // before the overlay shows, so closing the app while it is up does not show it again.
  if (tab == AppTab::daily) {
    if (services_.discoverDailyTutorial && services_.discoverDailyTutorial())
      platform::ui::decl::withAnimation(platform::ui::decl::Animation::easeOut(0.2),
                                        [this] { router_.dailyTutorialVisible.set(true); });
  } else if (tab == AppTab::catalog) {
    registerCatalogDisplay();
  }
}

void RootLaunchChain::handleBabyModeChange(bool on) {
  if (!on) return;
  cancelRatingPresentation();
  // Unlike a tab change, this drops the prompt itself. A pending prompt means display 2 has
  // passed, so this chain does not arm it again after baby mode ends.
  ratingPromptPending_ = false;
}

}  // namespace dotwell

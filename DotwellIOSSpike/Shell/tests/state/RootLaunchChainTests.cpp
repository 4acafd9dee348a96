// The root view's launch chain on the virtual clock: the wheel rule, the wheel -> streak panel ->
// resume panel -> rating order with its delays, and what arms, cancels and drops the rating prompt.
#include "ShellStateFixture.h"

#include <Platform/Core/DateTime.h>
#include <Platform/System/NotificationCenter.h>
#include <Shell/RootLaunchChain.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// The services read the members below at each call, so a test can change streak, resume, eligible
// or asks after the chain is made and the next step sees the new value.
class RootLaunchChainTest : public ShellStateFixture {
 protected:
  void SetUp() override {
    ShellStateFixture::SetUp();
    auto profile = platform::DeviceProfile::current();
    // A fixed zone keeps the chain's calendar day equal to the one today() works out, so the cases
    // close to midnight do not depend on the machine.
    profile.timeZone = "UTC";
    platform::DeviceProfile::setCurrent(profile);
  }

  std::shared_ptr<RootLaunchChain> makeChain() {
    RootLaunchChainServices services;
    services.streak = [this] { return streak; };
    services.resumeCandidate = [this] { return resume; };
    services.ratingEligible = [this] { return eligible; };
    services.requestReview = [this] {
      ++reviewRequests;
      // When asks is false the prompt stays eligible, so a later catalog display can try again.
      if (asks) eligible = false;  // as the real prompt: one request, then no more
      return asks;
    };
    return RootLaunchChain::make(AppRouter::shared(), std::move(services));
  }

  static GameSaveRecord unfinishedSave() {
    GameSaveRecord record;
    record.drawingId = "d-7";
    record.drawing.id = "d-7";
    record.progress = 0.4;
    return record;
  }

  // Noon of the current UTC day, whatever the clock says. This gives the cases exact distances:
  // noon - 12h is today's midnight, and one minute less is 23:59 yesterday.
  platform::Date today() const {
    return platform::startOfDay(platform::calendarDay(platform::Clock::shared().now(), "UTC"), "UTC") + 12h;
  }

  StreakSnapshot streak;
  std::optional<GameSaveRecord> resume;
  bool eligible = true;
  bool asks = true;
  int reviewRequests = 0;
};

TEST_F(RootLaunchChainTest, TheWheelShowsFromTheSecondLaunchOncePerCalendarDay) {
  struct Case {
    const char* name;
    std::int64_t launches;
    std::optional<platform::DefaultsValue> lastShown;  // relative to today's noon
    bool shows;
  };
  const auto noon = today();
  // The day changes exactly at midnight: a wheel closed at 00:00 today counts as today's, one
  // closed a minute earlier does not. A stored text is treated like no date at all, so the wheel
  // shows.
  const Case cases[] = {
      {"first launch", 1, std::nullopt, false},
      {"second launch, never shown", 2, std::nullopt, true},
      {"a text where a date belongs", 5, platform::DefaultsValue(std::string("yesterday")), true},
      {"closed yesterday at 23:59", 5, platform::DefaultsValue(noon - 12h - 1min), true},
      {"closed today at midnight", 5, platform::DefaultsValue(noon - 12h), false},
      {"closed earlier today", 5, platform::DefaultsValue(noon - 1h), false},
  };
  for (const auto& c : cases) {
    // The launch count and the last date must be stored before makeChain(), because showWheel is
    // read straight after it, with no appearance in between.
    defaults().setInteger(RootLaunchChain::kLaunchCountKey, c.launches);
    if (c.lastShown)
      defaults().set(RootLaunchChain::kWheelLastShownKey, *c.lastShown);
    else
      defaults().remove(RootLaunchChain::kWheelLastShownKey);
    EXPECT_EQ(makeChain()->showWheel.get(), c.shows) << c.name;
  }
}

TEST_F(RootLaunchChainTest, WheelThenStreakThenResumeThenRatingInOrder) {
  // Three launches and no stored date make the wheel due, so the chain starts at its first step.
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 3);
  streak = {.isNewDay = true, .currentStreak = 3};
  resume = unfinishedSave();
  auto chain = makeChain();
  ASSERT_TRUE(chain->showWheel.get());

  chain->handleAppear();
  // Far longer than any delay in the chain, so a missing panel means the step is held back and not
  // merely late.
  loop.advance(5s);
  EXPECT_FALSE(chain->showStreakPanel.get()) << "the streak step waits for the wheel";
  EXPECT_EQ(chain->catalogDisplayCount(), 1) << "the first appearance is display 1";

  chain->closeDailyWheel();
  EXPECT_FALSE(chain->showWheel.get());
  const auto stored = defaults().date(RootLaunchChain::kWheelLastShownKey);
  ASSERT_TRUE(stored);
  EXPECT_LT(std::chrono::abs(*stored - platform::Clock::shared().now()), 1s) << "closing stores the moment";
  // Stopping 1 ms short and then going on pins the delay from both sides: nothing at 399 ms, the
  // panel at 400 ms. The 0.3 s steps below are checked in the same way.
  loop.advance(399ms);
  EXPECT_FALSE(chain->showStreakPanel.get());
  loop.advance(1ms);
  EXPECT_TRUE(chain->showStreakPanel.get()) << "0.4 s after the wheel closed";

  // The cover's dismissal goes on with the resume step.
  chain->showStreakPanel.set(false);
  // No view is there to report the dismissal, so the test makes this call itself. The record
  // appears 0.3 s later.
  chain->offerResume();
  loop.advance(299ms);
  EXPECT_FALSE(chain->resumeRecord.get());
  loop.advance(1ms);
  ASSERT_TRUE(chain->resumeRecord.get());
  EXPECT_EQ(chain->resumeRecord.get()->drawingId, "d-7");

  chain->continueResumedDrawing(chain->resumeRecord.get()->drawing);
  EXPECT_FALSE(chain->resumeRecord.get()) << "the panel goes at once";
  loop.advance(299ms);
  EXPECT_FALSE(chain->resumePlay.get());
  loop.advance(1ms);
  ASSERT_TRUE(chain->resumePlay.get()) << "the game screen 0.3 s later";
  EXPECT_FALSE(chain->initialCatalogFlowCompleted());

  // Closing the game screen ends the chain and is display 2, which arms the prompt.
  chain->resumePlay.set(std::nullopt);
  // Clearing resumePlay comes first, as when the screen has gone. This call then completes the
  // flow and counts the display; the rating request follows after another 0.3 s.
  chain->resumedDrawingClosed();
  EXPECT_TRUE(chain->initialCatalogFlowCompleted());
  EXPECT_TRUE(chain->ratingPromptPending());
  loop.advance(299ms);
  EXPECT_EQ(reviewRequests, 0);
  loop.advance(1ms);
  EXPECT_EQ(reviewRequests, 1);
  EXPECT_FALSE(chain->ratingPromptPending());

  // Each step runs once per chain, whatever brings it back.
  platform::system::NotificationCenter::defaultCenter().post(std::string(RootLaunchChain::kAdminShowWheelNotification));
  // The notification takes effect during post(), as the loop has not moved since. It brings the
  // wheel back even though today's date is already stored.
  EXPECT_TRUE(chain->showWheel.get()) << "the admin panel brings the wheel back";
  chain->closeDailyWheel();
  chain->offerResume();
  // Streak and save are unchanged, so a repeated chain would have opened a panel by now: the
  // delays add up to 0.4 s + 0.3 s, well under 2 s.
  loop.advance(2s);
  EXPECT_FALSE(chain->resumeRecord.get());
  EXPECT_EQ(reviewRequests, 1);
}

TEST_F(RootLaunchChainTest, TheStreakPanelNeedsANewDayWithSomethingToShow) {
  struct Case {
    const char* name;
    StreakSnapshot streak;
    bool panel;
  };
  // A new day is required, and then one of three things is enough: a running streak, a lost one or
  // a restore on offer. Streak 3 on the same day shows nothing.
  const Case cases[] = {
      {"new day, no streak", {.isNewDay = true}, false},
      {"new day, streak 3", {.isNewDay = true, .currentStreak = 3}, true},
      {"new day, streak lost", {.isNewDay = true, .streakLost = true}, true},
      {"new day, restore offered", {.isNewDay = true, .needsRestore = true}, true},
      {"same day, streak 3", {.currentStreak = 3}, false},
  };
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 1);
  for (const auto& c : cases) {
    streak = c.streak;
    // A save is always on offer, so the resume record tells the two paths apart: it appears
    // exactly when no streak panel holds up the chain.
    resume = unfinishedSave();
    auto chain = makeChain();
    chain->handleAppear();  // no wheel on a first launch: the streak step runs at once
    loop.advance(1s);
    EXPECT_EQ(chain->showStreakPanel.get(), c.panel) << c.name;
    EXPECT_EQ(chain->resumeRecord.get().has_value(), !c.panel) << c.name << ": without a panel the resume step follows";
  }
}

TEST_F(RootLaunchChainTest, TheRatingPromptWaitsForTheSecondCatalogDisplay) {
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 1);
  auto& router = AppRouter::shared();
  auto chain = makeChain();
  chain->handleAppear();  // no save: the chain ends at once; display 1
  EXPECT_TRUE(chain->initialCatalogFlowCompleted());
  loop.advance(1s);
  EXPECT_EQ(reviewRequests, 0) << "one display is not enough";

  router.select(AppTab::daily);
  // The caller tells the chain about a tab change, and the router already holds the new tab by
  // then. Each change here keeps that order.
  chain->handleTabChange(AppTab::daily);
  router.select(AppTab::catalog);
  chain->handleTabChange(AppTab::catalog);  // display 2 arms and schedules
  EXPECT_TRUE(chain->ratingPresentationScheduled());
  // 200 ms of the 300 ms have passed, so the request is still waiting when the tab changes.
  // Without the cancel it would fire 100 ms into the next advance.
  loop.advance(200ms);
  router.select(AppTab::profile);
  chain->handleTabChange(AppTab::profile);  // leaving within 0.3 s cancels, the prompt stays pending
  loop.advance(1s);
  EXPECT_EQ(reviewRequests, 0);
  EXPECT_TRUE(chain->ratingPromptPending());

  // Display 3 arms nothing new but finds the prompt pending; no active scene: asked for nothing,
  // still pending for the next display.
  asks = false;
  router.select(AppTab::catalog);
  chain->handleTabChange(AppTab::catalog);
  loop.advance(300ms);
  // Counts calls, not prompts shown: the service was asked once and answered false, which is why
  // the prompt remains pending.
  EXPECT_EQ(reviewRequests, 1);
  EXPECT_TRUE(chain->ratingPromptPending());
  asks = true;
  // A fourth display, counted without a tab change. The pending prompt is scheduled again, and
  // this time the service accepts and clears it.
  chain->registerCatalogDisplay();
  loop.advance(300ms);
  EXPECT_EQ(reviewRequests, 2);
  EXPECT_FALSE(chain->ratingPromptPending());
}

TEST_F(RootLaunchChainTest, BabyModeAndAnIneligiblePromptArmNothing) {
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 1);
  {
    eligible = false;  // "RATING_CHOICE_DONE" or three requests for this version
    auto chain = makeChain();
    chain->handleAppear();
    // The second display would arm the prompt, but eligibility is false, so nothing becomes
    // pending and the service is not called.
    chain->registerCatalogDisplay();
    loop.advance(1s);
    EXPECT_FALSE(chain->ratingPromptPending());
    EXPECT_EQ(reviewRequests, 0);
  }
  eligible = true;
  // A new chain starts its own display count, so the two displays of the block above do not carry
  // over.
  auto chain = makeChain();
  chain->handleAppear();
  chain->registerCatalogDisplay();  // armed and scheduled
  // The mode is set in the router first and then reported to the chain, in the same order as a tab
  // change.
  AppRouter::shared().setBabyMode(true);
  chain->handleBabyModeChange(true);
  EXPECT_FALSE(chain->ratingPromptPending()) << "baby mode drops the prompt";
  chain->registerCatalogDisplay();
  // The appearance and one registered display make 2; the call made in baby mode leaves that
  // number alone.
  EXPECT_EQ(chain->catalogDisplayCount(), 2) << "no display counts in baby mode";
  // Runs past the 0.3 s of the request scheduled before baby mode began, showing that it was
  // dropped and not just hidden.
  loop.advance(1s);
  EXPECT_EQ(reviewRequests, 0);
}

TEST_F(RootLaunchChainTest, DelayedStepsDoNothingOnceTheChainIsGone) {
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 1);
  resume = unfinishedSave();
  auto chain = makeChain();
  chain->handleAppear();
  std::weak_ptr<RootLaunchChain> weak = chain;
  // The resume step is still 0.3 s away when the test lets go of its only owning pointer.
  chain.reset();
  loop.advance(1s);
  // The loop has passed the step's time without a chain. An expired pointer shows that no delayed
  // step still keeps the chain alive.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace dotwell::test

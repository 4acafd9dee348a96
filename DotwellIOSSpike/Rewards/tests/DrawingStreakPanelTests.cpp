// The streak panel: what it shows for a running, lost and restorable streak; collecting waiting
// rewards credits the count read before the store marks them (nothing when the store refuses);
// on screen, a restore offer can only be left through its buttons, giving up switches the panel to
// its plain form, a new day counts the number up, and continue closes the cover after the exit.
#include <Rewards/DrawingStreakView.h>

#include <Progress/ProgressHooks.h>
#include <Progress/ProgressTime.h>
#include <Progress/Wallet.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

// Tests the streak panel from its look to its effects. The look and the collecting function are
// called directly with plain numbers, while the other tests host the panel and tap it on a driven
// clock. The panel works on the shared streak store, the shared wallet and the rewarded-video
// hook, so the fixture puts its own store and a fake video in place before anything is shown and
// resets them afterwards. Tests set the streak first and show the panel second, then check the
// nodes, the store, the balance and the dismissal count.
TEST(StreakPanelLook, FlameColourCountAndLabelFollowTheStreak) {
  struct Case {
    std::int64_t current, freezes;
    const char* flame;
    platform::ui::Color colour;
    std::int64_t count;
    const char* daysKey;
  };
  // A missed day outranks the streak: with 4 and 2 the panel shows the freeze flame and counts the
  // 2 missed days, not the 4. Without missed days, a streak of 0 turns the flame off.
  const Case cases[] = {
      {5, 0, "daily_streak_on", platform::ui::Color::rgb(255, 150, 0), 5, "daily_streak_days"},
      {0, 0, "daily_streak_off", platform::ui::Color::rgb(175, 175, 175), 0, "daily_streak_days"},
      {4, 2, "daily_streak_freeze", platform::ui::Color::rgb(28, 176, 246), 2, "daily_streak_days_missed"},
      {0, 1, "daily_streak_freeze", platform::ui::Color::rgb(28, 176, 246), 1, "daily_streak_days_missed"},
  };
  for (const auto& c : cases) {
    const auto look = StreakPanelLook::of(c.current, c.freezes);
    EXPECT_EQ(look.restoring, c.freezes > 0) << c.current << "/" << c.freezes;
    EXPECT_EQ(look.flame, c.flame) << c.current << "/" << c.freezes;
    EXPECT_EQ(look.numberColor, c.colour) << c.current << "/" << c.freezes;
    EXPECT_EQ(look.initialCount, c.count) << c.current << "/" << c.freezes;
    EXPECT_EQ(look.daysKey, c.daysKey) << c.current << "/" << c.freezes;
  }
}

class DrawingStreakPanelTest : public ::testing::Test {
 protected:
  // The store is made in the body, when the defaults it reads from are ready, and shared because
  // the panel is not handed a store.
  DrawingStreakPanelTest() {
    platform::Container::setUp(dir / "container");
    store = std::make_shared<PlayStreakStore>(defaults);
    PlayStreakStore::setShared(store);
    // Stands in for the rewarded video: it notes which offer asked and answers at once with the
    // value of grants.
    ProgressHooks::shared().showRewarded = [this](std::string origin,
                                                  std::optional<std::string>) -> platform::Task<bool> {
      videos.push_back(origin);
      co_return grants;
    };
  }
  // The panel is released first and its pending work run out, so that nothing still uses the store
  // or the hook when they are reset.
  ~DrawingStreakPanelTest() override {
    host.reset();
    loop.runUntilIdle();
    PlayStreakStore::resetShared();
    ProgressHooks::resetShared();
    Wallet::resetShared();
  }

  /// Shows the panel as a cover's content whose dismissal is counted.
  void show(platform::ui::TestDriver& driver) {
    host = std::make_shared<decl::HostingView>(
        decl::AnyView(DrawingStreakView()).environment<decl::DismissKey>(decl::DismissAction{[this] {
          ++dismissals;
        }}));
    driver.install(host);
    // Long enough for the entrance and the counting to finish before a test taps.
    driver.advance(1.5);
  }
  void tap(platform::ui::TestDriver& driver, const char* identifier) {
    auto* node = host->findNode(identifier);
    // A failed assertion here leaves just this helper, so the test itself goes on.
    ASSERT_NE(node, nullptr) << identifier;
    driver.tap(node->frame().center());
    // Gives the panel time to act on the tap, including the exit after which it dismisses itself.
    driver.advance(0.6);
  }
  bool shows(const char* identifier) const { return host->findNode(identifier) != nullptr; }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"streak-panel-test", dir / "prefs"};
  std::shared_ptr<PlayStreakStore> store;
  std::shared_ptr<decl::HostingView> host;
  std::vector<std::string> videos;
  bool grants = true;
  int dismissals = 0;
};

TEST_F(DrawingStreakPanelTest, CollectingCreditsTheCountReadBeforeTheStoreMarksIt) {
  // A streak of 7 has 20 coins waiting, credited in one call; the second collect finds nothing and
  // does not call credit.
  store->setCurrentStreak(7);
  std::vector<std::int64_t> credited;
  const auto credit = [&credited](std::int64_t coins) { credited.push_back(coins); };
  EXPECT_TRUE(collectStreakRewards(*store, DrawingStreakView::kRewardCoins, credit));
  EXPECT_FALSE(collectStreakRewards(*store, DrawingStreakView::kRewardCoins, credit));  // nothing left until day 9
  // Day 9 is passed, so a reward is waiting again and the refusal comes from the pending restore
  // alone.
  store->setCurrentStreak(10);
  store->setFreezeCount(1);  // a restore pending: the store refuses
  EXPECT_FALSE(collectStreakRewards(*store, DrawingStreakView::kVideoRewardCoins, credit));
  // One entry proves both refusals: neither reached the credit function.
  EXPECT_EQ(credited, (std::vector<std::int64_t>{20}));
}

TEST_F(DrawingStreakPanelTest, ARestoreOfferIsLeftOnlyThroughItsButtons) {
  store->setCurrentStreak(4);
  store->setFreezeCount(2);
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  show(driver);
  EXPECT_TRUE(shows("streak.flame.daily_streak_freeze"));
  // The number is the 2 missed days, not the streak of 4.
  EXPECT_NE(host->findText("2"), nullptr);
  EXPECT_FALSE(shows("streak.close"));
  // The backdrop does nothing during an offer, just as the close button is absent.
  tap(driver, "streak.backdrop");
  EXPECT_EQ(dismissals, 0);

  // Giving up clears the offer and the streak together, and the same panel carries on in its plain
  // form.
  tap(driver, "streak.lose");
  EXPECT_FALSE(store->needsRestore.get());
  EXPECT_EQ(store->currentStreak.get(), 0);
  EXPECT_TRUE(shows("streak.flame.daily_streak_off"));
  EXPECT_TRUE(shows("streak.close"));
  tap(driver, "streak.continue");
  EXPECT_EQ(dismissals, 1);
  EXPECT_TRUE(videos.empty());
}

TEST_F(DrawingStreakPanelTest, ARestoreByVideoKeepsTheStreakAndCreditsTwentyCoins) {
  store->setCurrentStreak(4);
  store->setFreezeCount(1);
  // The balance is compared as a difference, so the test does not depend on what the wallet starts
  // with.
  const auto before = Wallet::shared().balance();
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  show(driver);
  tap(driver, "streak.restore");
  EXPECT_EQ(videos, (std::vector<std::string>{"daily_streak_restore"}));
  EXPECT_FALSE(store->needsRestore.get());
  EXPECT_EQ(store->currentStreak.get(), 6);  // the missed day counts as a streak day
  EXPECT_EQ(Wallet::shared().balance() - before, DrawingStreakView::kRestoreCoins);
  EXPECT_EQ(dismissals, 0);  // the panel stays open
}

TEST_F(DrawingStreakPanelTest, ANewDayCountsUpFromYesterdaysStreak) {
  const auto today = progress_time::utcDayNumber(progress_time::now());
  // The keys are written directly to give the store a past: begun two days ago and last opened
  // yesterday, the streak was 2 days long, and today makes it 3.
  defaults.setInteger(PlayStreakStore::VERSION_KEY, PlayStreakStore::kCurrentVersion);
  defaults.setInteger(PlayStreakStore::STREAK_START_DAY_KEY, today - 2);
  defaults.setInteger(PlayStreakStore::LAST_LOGIN_DAY_KEY, today - 1);
  // The fixture's store was built before these keys existed, so a new one must read them and take
  // its place as the shared store.
  store = std::make_shared<PlayStreakStore>(defaults);
  PlayStreakStore::setShared(store);
  ASSERT_TRUE(store->isNewDay());
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  // Hosted without the show helper, whose 1.5 s would run past the moment when yesterday's number
  // is still visible.
  host = std::make_shared<decl::HostingView>(DrawingStreakView());
  driver.install(host);
  driver.advance(0.4);
  EXPECT_NE(host->findText("2"), nullptr);
  // At 1.6 s in all, the count has gone from 2 to 3 and the old number has left the screen.
  driver.advance(1.2);
  EXPECT_NE(host->findText("3"), nullptr);
  EXPECT_EQ(host->findText("2"), nullptr);
}

}  // namespace
}  // namespace dotwell::test

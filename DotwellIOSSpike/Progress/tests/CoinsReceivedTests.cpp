// The coins-received overlay's steps on the virtual clock: the pill's pinned number raised in
// tenths with a bump per landing, the grant at the first landing, the finish at 2.475 s, a tap,
// a replacement (credited at once), no screen, and the flight's geometry.
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/CoinsReceivedView.h>
#include <Progress/Wallet.h>

#include <Overlay/OverlayScene.h>

#include <Platform/Core/Random.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace dotwell::test {
namespace {

namespace cr = coins_received;

// Member order matters: the loop is built first and destroyed last, and the temporary folder
// outlives the defaults stored in it.
class CoinsReceivedTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"coins-received-tests", dir.path()};
  std::shared_ptr<Wallet> wallet;

  void SetUp() override {
    // The manager callback yields an empty pointer, so balances in these tests change through
    // local coins alone.
    wallet = Wallet::make({.defaults = &defaults, .manager = [] { return std::shared_ptr<WalletManager>(); }});
    Wallet::setShared(wallet);
  }
  // Tests leave state in several shared objects, and a failed ASSERT returns early, so the
  // clean-up sits here and not in the tests. The last line lets work still posted on the loop run
  // while the fixture's members exist.
  void TearDown() override {
    CoinsReceivedCenter::resetShared();
    CoinPillAnchor::resetShared();
    Wallet::resetShared();
    OverlayScene::setAvailable(true);
    loop.runUntilIdle();
  }
  void setBalance(std::int64_t balance) { wallet->addLocalCoins(balance - wallet->balance()); }
  // Steps the request's frames every 1/60 s up to `until`, recording each new pinned number.
  std::vector<std::int64_t> runFrames(CoinsReceivedSteps& steps, double until, double from = 0) {
    // Starting from the number already pinned keeps an unchanged first frame out of the result. An
    // unpinned pill is remembered in `last` but not recorded.
    std::vector<std::int64_t> pinned;
    auto last = CoinPillAnchor::shared().displayOverride.get();
    // Adding 1.0 / 60 repeatedly gathers rounding error; the small margin keeps a frame that
    // should fall exactly on `until` from being dropped.
    for (double t = from; t <= until + 1e-9; t += 1.0 / 60) {
      steps.frame(t);
      const auto shown = CoinPillAnchor::shared().displayOverride.get();
      if (shown && shown != last) pinned.push_back(*shown);
      last = shown;
    }
    return pinned;
  }
  // The fixed seed gives the same coins, and so the same landing times, on each run.
  static std::vector<MiniCoinParams> coins() {
    platform::SeededRandom random(7);
    return cr::makeMiniCoins(random);
  }
};

TEST_F(CoinsReceivedTest, GrantingFlightCountsThePillUpInTenths) {
  setBalance(100);
  auto& center = CoinsReceivedCenter::shared();
  center.present(25, true, true);
  ASSERT_TRUE(center.request.get());
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), 100);
  CoinsReceivedSteps steps(*center.request.get(), coins());

  // A coin without delay flies from 0.8 s to 1.55 s, as FlightGeometry checks, so 1.54 s is just
  // short of the earliest possible landing.
  runFrames(steps, 1.54);
  EXPECT_EQ(wallet->balance(), 100);  // nothing before the first landing
  EXPECT_FALSE(steps.granted());
  const auto pinned = runFrames(steps, 2.4, 1.54);
  EXPECT_EQ(wallet->balance(), 125);
  // Ten coins share the 25, and after k landings the pill shows 100 + 25 * k / 10 without the
  // fraction: 102.5 gives 102, 105 stays, 107.5 gives 107. The tenth landing reaches the full 125,
  // so no rounding is left over.
  EXPECT_EQ(pinned, (std::vector<std::int64_t>{102, 105, 107, 110, 112, 115, 117, 120, 122, 125}));
  EXPECT_EQ(CoinPillAnchor::shared().bumpTick.get(), 10);
  EXPECT_FALSE(steps.finished());
  EXPECT_TRUE(steps.frame(2.475));
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  EXPECT_FALSE(steps.frame(2.6));  // finishes once
  EXPECT_EQ(wallet->balance(), 125);
}

TEST_F(CoinsReceivedTest, LateFrameLandsEveryDueCoinInOneStep) {
  setBalance(110);
  // The pin starts at 110 - 10 = 100, so the pill can still count up to a balance that holds the
  // coins already.
  CoinsReceivedCenter::shared().present(10, true, false);  // already in the balance: shown, not credited
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), 100);
  CoinsReceivedSteps steps(*CoinsReceivedCenter::shared().request.get(), coins());
  // One frame past the end has to land all ten coins, finish and unpin. The landings share a
  // single bump, since bumps follow frames that raise the number and not coins.
  EXPECT_TRUE(steps.frame(3.0));
  EXPECT_EQ(steps.landed(), 10);
  EXPECT_EQ(CoinPillAnchor::shared().bumpTick.get(), 1);
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  EXPECT_EQ(wallet->balance(), 110);
}

TEST_F(CoinsReceivedTest, WithoutFlightCreditsAt1_1Seconds) {
  setBalance(0);
  CoinsReceivedCenter::shared().present(5, false, true);
  // Without a flight there is nothing to count up, so the pill is neither pinned nor bumped and
  // the credit depends on time alone.
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  CoinsReceivedSteps steps(*CoinsReceivedCenter::shared().request.get(), coins());
  steps.frame(1.09);
  EXPECT_EQ(wallet->balance(), 0);
  steps.frame(1.1);
  EXPECT_EQ(wallet->balance(), 5);
  EXPECT_EQ(CoinPillAnchor::shared().bumpTick.get(), 0);
}

TEST_F(CoinsReceivedTest, EarlyTapCreditsUnpinsAndCloses) {
  setBalance(50);
  auto& center = CoinsReceivedCenter::shared();
  center.present(20, true, true);
  CoinsReceivedSteps steps(*center.request.get(), coins());
  steps.frame(0.2);
  // The tap comes long before the first landing, so the tap itself has to grant the coins. It does
  // not close the overlay: `finish` with the request's id does that below.
  EXPECT_TRUE(steps.tap());
  EXPECT_EQ(wallet->balance(), 70);
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  center.finish(steps.request().id);
  EXPECT_EQ(center.request.get(), std::nullopt);
  EXPECT_FALSE(center.window());
  steps.frame(2.0);  // a frame after the tap changes nothing
  EXPECT_EQ(wallet->balance(), 70);
}

TEST_F(CoinsReceivedTest, ReplacedRequestIsCreditedAtReplacement) {
  setBalance(0);
  auto& center = CoinsReceivedCenter::shared();
  center.present(5, true, true);
  // Copied out by value, because the next `present` replaces the request in the center and the
  // stale steps below still need the old one.
  const auto first = *center.request.get();
  const auto window = center.window();
  ASSERT_TRUE(window);
  center.present(5, true, true);
  EXPECT_EQ(wallet->balance(), 5);  // the first one's coins
  ASSERT_TRUE(center.request.get());
  EXPECT_NE(center.request.get()->id, first.id);
  // The starting balance is read after the replaced request's coins are credited. Read before
  // that, it would be 0 and the new count-up would start 5 too low.
  EXPECT_EQ(center.request.get()->initialBalance, 5);
  EXPECT_EQ(center.window(), window);  // same window

  // These steps are built after the replacement, from a request whose coins are already credited,
  // so the grant has to be remembered outside the steps object.
  CoinsReceivedSteps stale(first, coins());
  stale.frame(2.0);  // the dropped view's steps grant nothing more
  EXPECT_EQ(wallet->balance(), 5);
  CoinsReceivedSteps current(*center.request.get(), coins());
  current.frame(2.475);
  EXPECT_EQ(wallet->balance(), 10);
}

TEST_F(CoinsReceivedTest, NothingShownForNoCoinsOrWithoutAScreen) {
  setBalance(40);
  auto& center = CoinsReceivedCenter::shared();
  center.present(0, true, true);
  EXPECT_EQ(center.request.get(), std::nullopt);
  EXPECT_EQ(wallet->balance(), 40);

  // Without a screen the coins still count, 40 + 15 = 55, but no request, window or pin is left
  // behind that no view would ever clear.
  OverlayScene::setAvailable(false);
  center.present(15, true, true);
  EXPECT_EQ(wallet->balance(), 55);
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  EXPECT_EQ(center.request.get(), std::nullopt);
  EXPECT_FALSE(center.window());
}

TEST_F(CoinsReceivedTest, FlightGeometry) {
  // An empty pill frame selects the fallback target, 60 units from the right edge and 70 down,
  // both scaled: with 390 / 375 = 1.04 that is x = 327.6 and y = 72.8.
  const auto noPill = cr::Geometry::make({390, 844}, platform::ui::Rect());
  EXPECT_DOUBLE_EQ(noPill.scale, 390.0 / 375);
  EXPECT_DOUBLE_EQ(noPill.target.x, 390 - 60 * noPill.scale);
  EXPECT_DOUBLE_EQ(noPill.target.y, 70 * noPill.scale);
  const auto pad = cr::Geometry::make({1024, 1366}, platform::ui::Rect(900, 40, 80, 32));
  // The scale is neither the smaller nor the larger ratio. Here the height gives 1.68 and is used
  // although the width gives 2.73; on the phone above the width's 1.04 wins over the height's
  // 1.039.
  EXPECT_DOUBLE_EQ(pad.scale, 1366.0 / 812);
  EXPECT_EQ(pad.target, (platform::ui::Point{940, 56}));

  EXPECT_NEAR(cr::bigCoinScale(0), 0, 1e-9);
  EXPECT_GT(cr::bigCoinScale(0.25), 1);  // the overshoot
  // The back curve at its midpoint: 1 + 0.4254 - 0.3377 = 1.0877, still above full size shortly
  // before the coin is gone at 1.0 s.
  EXPECT_NEAR(cr::bigCoinScale(0.9), 1 + 1.70158 * 0.25 - 2.70158 * 0.125, 1e-9);
  EXPECT_EQ(cr::bigCoinScale(1.0), 0);
  EXPECT_EQ(cr::backdropOpacity(0.5), 0.75);
  EXPECT_NEAR(cr::backdropOpacity(1.8), 0, 1e-12);

  const MiniCoinParams coin{.delay = 0, .maxSize = 1.5, .normalOffset = 0, .rotation = 10};
  // Both ends of the flight are exclusive: at exactly 0.8 s and exactly 1.55 s the coin has no
  // placement.
  EXPECT_FALSE(cr::miniCoinPlacement(coin, 0.8, noPill));
  EXPECT_FALSE(cr::miniCoinPlacement(coin, 0.8 + 0.75, noPill));
  const auto mid = cr::miniCoinPlacement(coin, 0.8 + 0.375, noPill);
  ASSERT_TRUE(mid);
  EXPECT_NEAR(mid->scale, 1.5, 1e-9);
  // The flight starts slowly: at half its time the coin has covered 1 - cos(pi / 4) = 0.293 of the
  // way, while its size is already at the maximum.
  const double eased = 1 - std::cos(0.5 * std::numbers::pi / 2);
  EXPECT_NEAR(mid->center.x, noPill.center.x + (noPill.target.x - noPill.center.x) * eased, 1e-9);
}

}  // namespace
}  // namespace dotwell::test

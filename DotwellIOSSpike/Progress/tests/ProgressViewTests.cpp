// The progress views: the reward panel's timeline, the tutorial overlay's geometry, the coin
// shop's free-coins tile (titles and the claim through a scripted wallet service), and goldens
// of the pill, the tile, the reward panel and the "X2" badge.
#include <Progress/BonusRewardPanelView.h>
#include <Progress/BonusTutorialOverlay.h>
#include <Progress/CoinPill.h>
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinShopView.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/OutlinedTitle.h>
#include <Progress/ProgressHooks.h>
#include <Progress/TutorialSpotlightScrim.h>
#include <Progress/Wallet.h>

#include "RecordingReports.h"
#include "ScriptedWalletManager.h"

#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Rect;
using namespace std::chrono_literals;

TEST(BonusRewardPanelTimeline, DoneOnceAfterTheFirstTapOrTheTimer) {
  struct Case {
    std::optional<double> tapAt;
    double doneAt;
  };
  const Case cases[] = {{1.0, 1.3}, {std::nullopt, 2.8}, {2.6, 2.8}};
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    decl::State<double> scale(0.6);
    decl::State<double> opacity(0);
    decl::State<bool> dismissed(false);
    int done = 0;
    double doneAt = -1;
    const auto start = loop.clock().monotonicNow();
    const auto onDone = [&] {
      ++done;
      doneAt = std::chrono::duration<double>(loop.clock().monotonicNow() - start).count();
    };
    BonusRewardPanelView::appear(scale, opacity, dismissed, onDone);
    EXPECT_EQ(*opacity, 1);
    EXPECT_EQ(*scale, 1);
    if (c.tapAt) {
      loop.advance(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(*c.tapAt)));
      BonusRewardPanelView::dismiss(opacity, dismissed, onDone);
      BonusRewardPanelView::dismiss(opacity, dismissed, onDone);  // a second tap does nothing
    }
    loop.advance(5s);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt, c.doneAt, 1e-6);
    EXPECT_EQ(*opacity, 0);
  }
}

TEST(BonusRewardPanelLook, SubtitleAndIllustration) {
  EXPECT_EQ(BonusRewardPanelView(BoardTool::bomb, "T", "Given", nullptr).shownSubtitle(), "Given");
  EXPECT_EQ(BonusRewardPanelView(BoardTool::bomb, "T", std::nullopt, nullptr).shownSubtitle(),
            OverlayStrings::localized("bonus_unlocked_bomb_subtitle"));
  EXPECT_EQ(BonusRewardPanelView(BoardTool::paint, "T", std::nullopt, nullptr).shownSubtitle(),
            OverlayStrings::localized(""));
  EXPECT_EQ(BonusRewardPanelView::illustration(BoardTool::paint), "");
  EXPECT_EQ(BonusRewardPanelView::illustration(BoardTool::magicFinger), "bonus_magic_finger_illustration");
}

TEST(BonusTutorialGeometry, HolesCentresAndMotions) {
  const auto withTool = BonusTutorialOverlay::phaseOneHole(BoardTool::bucket, Rect(40, 700, 54, 54), 1);
  EXPECT_EQ(withTool.rect, Rect(36, 696, 62, 62));
  EXPECT_EQ(withTool.cornerRadius, 20);
  const auto swatch = BonusTutorialOverlay::phaseOneHole(std::nullopt, Rect(100, 700, 62, 62), 1);
  EXPECT_NEAR(swatch.rect.width(), 49.6, 1e-9);
  EXPECT_NEAR(swatch.rect.midX(), 131, 1e-9);
  EXPECT_NEAR(swatch.cornerRadius, 24.8, 1e-9);

  const Rect button(40, 700, 54, 54);
  const platform::ui::Point target{200, 300};
  struct Case {
    std::int64_t phase;
    std::optional<BoardTool> tool;
    std::optional<platform::ui::Point> target;
    platform::ui::Point centre;
    bool swipes;
  };
  const Case cases[] = {
      {1, BoardTool::magicFinger, target, button.center(), false},
      {2, std::nullopt, std::nullopt, button.center(), false},
      {2, BoardTool::magicFinger, target, target, true},
      {2, std::nullopt, target, target, true},
      {2, BoardTool::bucket, target, target, false},
      {3, BoardTool::magicFinger, target, target, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BonusTutorialOverlay::spotlightCenter(c.phase, button, c.target), c.centre) << c.phase;
    EXPECT_EQ(BonusTutorialOverlay::swipes(c.phase, c.tool, c.target), c.swipes) << c.phase;
  }

  // Tapping rests for most of the cycle and presses at its peak; swiping runs corner to corner.
  const auto rest = BonusTutorialOverlay::handPose(false, 0.1, 1);
  EXPECT_EQ(rest.scale, 1);
  EXPECT_EQ(rest.rotation, -35);
  EXPECT_EQ(rest.dx, 13);
  const auto press = BonusTutorialOverlay::handPose(false, 2.5, 1);
  EXPECT_NEAR(press.scale, 0.9, 1e-9);
  EXPECT_NEAR(press.rotation, -45, 1e-9);
  EXPECT_NEAR(press.dx, 7, 1e-9);
  const auto swipeStart = BonusTutorialOverlay::handPose(true, 0, 2);
  EXPECT_EQ(swipeStart.dx, -50);
  EXPECT_EQ(swipeStart.dy, 50);

  struct Radius {
    double given;
    double drawn;
  };
  for (const auto& r : {Radius{100, 31}, Radius{-4, 0}, Radius{12, 12}})
    EXPECT_EQ((TutorialSpotlightShape{Rect(0, 0, 62, 80), r.given}).clampedRadius(), r.drawn);
}

// Where the fitted board reaches low (a pad) the bubble keeps off it, sitting above the swatch it
// explains; and a spotlight near the bottom edge lifts the hand so none of it is cut off.
TEST(BonusTutorialGeometry, BubbleAndHandStayClearOfTheBoardAndTheEdge) {
  struct Bubble {
    platform::ui::Size screen;
    double inset;
    Rect button;
    bool pad;
    double centreY;
    bool holeShown = true;
  };
  const double padK = 1180.0 / 812;
  const Bubble bubbles[] = {
      // A phone keeps the bubble 228k above its bottom inset, wherever the swatch is.
      {{375, 812}, 34, Rect(26, 700, 62, 62), false, 812 - 34 - 228},
      // A pad moves it down to just above the swatch: its lip 16k clear of the swatch's top.
      {{820, 1180}, 20, Rect(20, 1060, 90, 90), true, 1060 - 67 * padK},
      // ...but never higher than the phone's place, and not at all without a swatch frame.
      {{820, 1180}, 20, Rect(20, 500, 90, 90), true, 1180 - 20 - 228 * padK},
      {{820, 1180}, 20, Rect(), true, 1180 - 20 - 228 * padK},
      // A pad's booster row reaches up into the phone's place: the bucket, left of the card, keeps
      // it there; the magic finger, under the card, lifts it to just above the button.
      {{820, 1180}, 20, Rect(12, 873, 71, 71), true, 1180 - 20 - 228 * padK},
      {{820, 1180}, 20, Rect(171, 873, 71, 71), true, 873 - 67 * padK},
      // The next step has no hole and no HUD under the card: the phone's place again.
      {{820, 1180}, 20, Rect(171, 873, 71, 71), true, 1180 - 20 - 228 * padK, false},
      // A phone keeps its one place above its booster row too.
      {{375, 812}, 34, Rect(75, 640, 54, 54), false, 812 - 34 - 228},
  };
  for (const auto& b : bubbles) {
    const auto centre = BonusTutorialOverlay::bubbleCenter(b.screen, b.inset, b.button, b.pad, b.holeShown);
    EXPECT_NEAR(centre.x, b.screen.width / 2, 1e-9);
    EXPECT_NEAR(centre.y, b.centreY, 1e-9) << b.button.minY() << " pad " << b.pad;
  }

  struct Hand {
    double spotlightY;
    double height;
    double k;
    double lift;
  };
  const Hand hands[] = {
      {400, 812, 1, 0},                    // mid-screen: its usual place
      {723, 812, 1, 0},                    // lowest point exactly 4 above the edge
      {767, 844, 1, -12},                  // a phone's palette swatch
      {1099, 1180, padK, 81 - 89 * padK},  // a pad's palette swatch
  };
  for (const auto& h : hands) {
    const double lift = BonusTutorialOverlay::handLift({100, h.spotlightY}, h.height, h.k);
    EXPECT_NEAR(lift, h.lift, 1e-9) << h.spotlightY;
    // The hand's lowest drawn point stays inside the screen.
    EXPECT_LE(h.spotlightY + lift + 85 * h.k, h.height) << h.spotlightY;
  }
}

class CoinShopTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"coin-shop-tests", dir.path()};
  ScopedReports reports;
  std::shared_ptr<ScriptedWalletManager> service = std::make_shared<ScriptedWalletManager>();

  void SetUp() override {
    auto manager = service;
    Wallet::setShared(Wallet::make(
        {.defaults = &defaults, .manager = [manager] { return std::static_pointer_cast<WalletManager>(manager); }}));
  }
  void TearDown() override {
    CoinsReceivedCenter::resetShared();
    CoinPillAnchor::resetShared();
    LoadingPanel::resetShared();
    Wallet::resetShared();
    loop.runUntilIdle();
  }
};

TEST_F(CoinShopTest, ButtonTitles) {
  EXPECT_EQ(CoinShopContent::buttonTitle(86'400), "24:00:00");
  EXPECT_EQ(CoinShopContent::buttonTitle(3'725), "1:02:05");
  EXPECT_EQ(CoinShopContent::buttonTitle(59), "0:00:59");
  EXPECT_EQ(CoinShopContent::buttonTitle(0), OverlayStrings::localized("free_title"));
}

TEST_F(CoinShopTest, GrantedClaimShowsTenCoinsWithoutCreditingThem) {
  service->setCoins(30);
  service->claimAnswer = ClaimFreeCoinsResult{.type = ClaimFreeCoinsResult::ResultType::success,
                                              .availabilityDate = {}};
  service->holdClaim = true;
  decl::State<std::int64_t> freeSecs(0);
  CoinShopContent::claim(freeSecs);
  EXPECT_EQ(*freeSecs, 86'400);      // at once
  CoinShopContent::claim(freeSecs);  // a second tap while it runs does nothing
  loop.runUntilIdle();
  EXPECT_EQ(service->claims, 1);
  EXPECT_EQ(LoadingPanel::shared().showIds().size(), 1u);
  EXPECT_EQ(LoadingPanel::shared().showIds().begin()->rfind("free-coins-claim-", 0), 0u);

  service->setCoins(40);
  service->heldClaim(ClaimFreeCoinsResult{.type = ClaimFreeCoinsResult::ResultType::success, .availabilityDate = {}},
                     nullptr);
  loop.runUntil([&] { return !reports->ofKind("claim_gift_succeeded").empty(); }, true);
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  EXPECT_EQ(*freeSecs, 86'400);
  const auto& request = CoinsReceivedCenter::shared().request.get();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->count, 10);
  EXPECT_FALSE(request->grant);
  EXPECT_EQ(request->initialBalance, 30);
  EXPECT_EQ(Wallet::shared().balance(), 40);
  const auto started = reports->ofKind("claim_gift_started");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].content["operation_id"], reports->ofKind("claim_gift_succeeded")[0].content["operation_id"]);
}

TEST_F(CoinShopTest, RefusedClaimReadsTheCountdownFromTheLedger) {
  service->claimAnswer = ClaimFreeCoinsResult{.type = ClaimFreeCoinsResult::ResultType::tooSoon,
                                              .availabilityDate = {}};
  service->availabilityAnswer = FreeCoinsAvailability{.available = false,
                                                      .availabilityDate = platform::Clock::shared().now() + 90s};
  decl::State<std::int64_t> freeSecs(0);
  CoinShopContent::claim(freeSecs);
  loop.runUntil([&] { return !reports->ofKind("claim_gift_failed").empty(); }, true);
  EXPECT_EQ(*freeSecs, 90);
  EXPECT_EQ(reports->ofKind("claim_gift_failed")[0].content["error_message"], "TooSoon");
  EXPECT_FALSE(CoinsReceivedCenter::shared().request.get());
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());

  service->claimAnswer.reset();
  service->availabilityAnswer.reset();
  freeSecs.set(0);
  CoinShopContent::claim(freeSecs);
  loop.runUntil([&] { return reports->ofKind("claim_gift_failed").size() == 2; }, true);
  EXPECT_EQ(*freeSecs, 86'400);
  EXPECT_EQ(reports->ofKind("claim_gift_failed")[1].content["error_message"], "OtherFailure");
}

class ProgressGoldenTest : public CoinShopTest {
 protected:
  void SetUp() override {
    CoinShopTest::SetUp();
    OverlayStrings::setLookup([](std::string_view key) -> std::string {
      if (key == "count_thousand_abbr") return "K";
      if (key == "free_title") return "Free";
      return std::string(key);
    });
  }
  void TearDown() override {
    OverlayStrings::setLookup(nullptr);
    CoinShopTest::TearDown();
  }
  platform::ui::Bitmap render(decl::AnyView view, double seconds = 0) {
    host = std::make_shared<decl::HostingView>(std::move(view));
    driver.install(host);
    driver.settle();
    if (seconds > 0) driver.advance(seconds);
    host->updateNow();
    driver.settle();
    return driver.render();
  }
  ::testing::AssertionResult matchesGolden(const platform::ui::Bitmap& actual, const std::string& name) {
    return platform::test::matchesGoldenImage(actual,
                                              platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                              std::filesystem::path(DOTWELL_PROGRESS_ACTUAL_DIR) / (name + ".png"),
                                              {.pixel = 2, .looseShare = 0.004, .block = 3});
  }
  static decl::AnyView onWhite(decl::AnyView v) {
    return decl::ZStack({decl::AnyView(Color::rgb(242, 247, 252)), std::move(v)});
  }

  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({240, 200}, 2)};
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(ProgressGoldenTest, TheSpotlightHoleIsCutWhereTheVeilLies) {
  // A veil below an 80-point band (as a panel's veil lies below the screen's top): its hole at
  // (20, 20) of the veil is at (20, 100) of the screen, where the tap area and outline are placed.
  const auto frame = render(onWhite(
      decl::VStack({decl::AnyView(Color::clear()).frame(240, 80),
                    decl::AnyView(TutorialSpotlightScrim(Color::black(), 1, Rect(20, 20, 60, 40), 8)).frame(240, 120)},
                   0)));
  struct Probe {
    double x, y;  // points
    bool clear;
  };
  for (const Probe& p : {Probe{50, 120, true}, Probe{50, 40, true}, Probe{150, 120, false}, Probe{50, 170, false}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    const auto px = frame.pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    EXPECT_EQ(px.r > 200, p.clear) << int(px.r);
  }
}

TEST_F(ProgressGoldenTest, PillTileBadgeAndPanel) {
  Wallet::shared().addLocalCoins(1'234);
  EXPECT_TRUE(matchesGolden(render(onWhite(CoinPill())), "coin_pill"));
  EXPECT_TRUE(matchesGolden(render(onWhite(CoinPill(false, false, nullptr))), "coin_pill_display_only"));
  EXPECT_TRUE(matchesGolden(render(onWhite(CoinShopContent(nullptr).freeCoinsTile().frame(164, std::nullopt))),
                            "free_coins_tile_waiting"));
  CoinShopContent available(nullptr);
  available.freeSecs = decl::State<std::int64_t>(0);
  EXPECT_TRUE(
      matchesGolden(render(onWhite(available.freeCoinsTile().frame(164, std::nullopt))), "free_coins_tile_available"));
  EXPECT_TRUE(matchesGolden(render(onWhite(decl::VStack({decl::AnyView(OutlinedTitle("10", 24)),
                                                         decl::AnyView(SecretMultiplierBadge(40, 1))}))),
                            "outlined_title_and_badge"));
  EXPECT_TRUE(
      matchesGolden(render(onWhite(BonusRewardPanelView(BoardTool::bucket, "NEW TOOL", "Bucket", nullptr)), 1.5),
                    "bonus_reward_panel"));
}

}  // namespace
}  // namespace dotwell::test

namespace dotwell::test {
namespace {

// The overlay end to end in its own window: pinned pill, credit at the first landing, finish.
class CoinsOverlayWindowTest : public CoinShopTest {
 protected:
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 1)};
};

TEST_F(CoinsOverlayWindowTest, FliesCreditsAndCloses) {
  auto host = std::make_shared<decl::HostingView>(
      decl::VStack({decl::HStack({decl::Spacer(), decl::AnyView(CoinPill())}), decl::Spacer()}));
  driver.install(host);
  driver.settle();
  const auto pillFrame = CoinPillAnchor::shared().frame.get();
  EXPECT_GT(pillFrame.midX(), 195);
  EXPECT_LT(pillFrame.midY(), 100);

  CoinsReceivedCenter::shared().present(25, true, true);
  ASSERT_TRUE(CoinsReceivedCenter::shared().window());
  driver.advance(1.0);
  EXPECT_EQ(Wallet::shared().balance(), 0);
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), 0);
  driver.advance(0.7);  // past the first landing at 1.55 s
  EXPECT_EQ(Wallet::shared().balance(), 25);
  EXPECT_GE(CoinPillAnchor::shared().bumpTick.get(), 1);
  driver.advance(1.0);
  EXPECT_EQ(CoinsReceivedCenter::shared().request.get(), std::nullopt);
  EXPECT_EQ(CoinPillAnchor::shared().displayOverride.get(), std::nullopt);
  EXPECT_FALSE(CoinsReceivedCenter::shared().window());
  EXPECT_EQ(Wallet::shared().balance(), 25);
}

}  // namespace
}  // namespace dotwell::test

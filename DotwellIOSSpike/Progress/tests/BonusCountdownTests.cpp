// The countdown offer's timing loop on the virtual clock (first offer after 45 s, 16 s shown, 61 s
// apart), its tool choice, the tutorial gate, stop, and the claim through a scripted video.
#include <Progress/BonusCountdownView.h>
#include <Progress/BonusInventory.h>
#include <Progress/ProgressHooks.h>

#include "RecordingReports.h"

#include <Platform/Core/Random.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Each test drives the shared BonusCountdown by advancing a virtual loop and reads its `visible`
// and `bonus` values. The countdown, inventory, hooks and random source are process-wide, so SetUp
// installs a new inventory and TearDown resets them all. Every tutorial feature starts out
// discovered, which lets `start()` pass its gate; tests that need the gate closed take features
// away.
class BonusCountdownTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"countdown-tests", dir.path()};
  ScopedReports reports;
  std::shared_ptr<BonusInventory> inventory;

  void SetUp() override {
    // No wallet is given, as nothing here pays with coins.
    inventory = BonusInventory::make({.defaults = &defaults, .wallet = nullptr, .unlocksAllTools = false});
    BonusInventory::setShared(inventory);
    std::set<std::string> seen(BonusInventory::allTutorialFeatureIds().begin(),
                               BonusInventory::allTutorialFeatureIds().end());
    inventory->discoveredFeatures.set(seen);
  }
  // The shared objects go while the members they use still exist, the countdown first. The final
  // run lets work left on the loop finish before the loop itself is destroyed.
  void TearDown() override {
    BonusCountdown::resetShared();
    BonusInventory::resetShared();
    ProgressHooks::resetShared();
    platform::RandomSource::setShared(nullptr);
    loop.runUntilIdle();
  }
  BonusCountdown& countdown() { return BonusCountdown::shared(); }
};

TEST_F(BonusCountdownTest, OffersEvery61SecondsFor16) {
  countdown().start();
  countdown().start();  // a second start changes nothing
  struct Mark {
    std::chrono::milliseconds at;
    bool visible;
  };
  // Each mark lies 100 ms from an edge. The first offer shows at 45 s and ends at 45 + 16 = 61 s;
  // the next shows at 61 + 45 = 106 s and ends at 122 s.
  const Mark marks[] = {{44'900ms, false},  {45'100ms, true},  {60'900ms, true},  {61'100ms, false},
                        {105'900ms, false}, {106'100ms, true}, {122'100ms, false}};
  auto now = 0ms;
  for (const auto& m : marks) {
    // Marks are absolute times, so the clock moves by the difference, and the table has to stay in
    // ascending order.
    loop.advance(m.at - now);
    now = m.at;
    EXPECT_EQ(countdown().visible.get(), m.visible) << m.at.count();
  }
  ASSERT_TRUE(countdown().bonus.get());  // kept between offers
  EXPECT_EQ(countdown().quantity(), BonusInventory::definition(*countdown().bonus.get())->refillQuantity);
}

TEST_F(BonusCountdownTest, MissingTutorialGatesAndStopsTheOffer) {
  auto seen = inventory->discoveredFeatures.get();
  // One missing feature is enough to close the gate, even with all the others discovered.
  seen.erase("PixelTextureWand");
  inventory->discoveredFeatures.set(seen);
  countdown().start();
  // `start()` checks the gate itself, so nothing is running even before the clock moves.
  EXPECT_FALSE(countdown().isRunning());

  seen.insert("PixelTextureWand");
  inventory->discoveredFeatures.set(seen);
  countdown().start();
  loop.advance(46s);
  EXPECT_TRUE(countdown().visible.get());
  seen.erase("PixelTextureWand");
  inventory->discoveredFeatures.set(seen);
  // This reaches 46 + 61 = 107 s. The offer hides at 61 s as usual, and the check before the next
  // one, at 106 s, finds the feature missing.
  loop.advance(61s);  // the next check ends it
  EXPECT_FALSE(countdown().isRunning());
  EXPECT_FALSE(countdown().visible.get());
  // Ending the loop clears the tool, unlike the normal end of an offer, which keeps it.
  EXPECT_EQ(countdown().bonus.get(), std::nullopt);
}

TEST_F(BonusCountdownTest, StopHidesAtOnceAndARestartWaitsAgain) {
  countdown().start();
  loop.advance(50s);
  ASSERT_TRUE(countdown().visible.get());
  // At 50 s the offer has 11 s left, so hiding here can only come from `stop()`.
  countdown().stop();
  EXPECT_FALSE(countdown().visible.get());
  EXPECT_EQ(countdown().bonus.get(), std::nullopt);
  countdown().start();
  // The restart waits the full 45 s again: hidden after 44 s, shown after 46 s.
  loop.advance(44s);
  EXPECT_FALSE(countdown().visible.get());
  loop.advance(2s);
  EXPECT_TRUE(countdown().visible.get());
}

TEST_F(BonusCountdownTest, ToolChoice) {
  platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(3));
  // Locked tools are never offered; with all four locked the loop shows nothing.
  inventory->discoveredFeatures.set({});
  EXPECT_EQ(BonusCountdown::chooseTool(), std::nullopt);
  // A session unlock is enough for a tool to be offered, even with no feature discovered.
  for (const auto tool : BonusInventory::tools()) inventory->unlockForSession(tool);

  // Stocks start at 3, so the bomb drops to 0 and the bucket to 2. Repeating the choice 20 times
  // shows that an empty tool wins outright and not by a lucky draw.
  inventory->add(BoardTool::bomb, -3);
  inventory->add(BoardTool::bucket, -1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(BonusCountdown::chooseTool(), BoardTool::bomb);  // the empty one first

  // With 2 bombs no tool is empty, so the choice falls through to the next rule.
  inventory->add(BoardTool::bomb, 2);
  inventory->lastConsumed.set(BoardTool::magicFinger);
  EXPECT_EQ(BonusCountdown::chooseTool(), BoardTool::magicFinger);  // else the one used last

  inventory->lastConsumed.set(std::nullopt);
  std::set<BoardTool> offered;
  // With no empty tool and none used last, the choice is random; 64 draws from the seeded source
  // are enough to see all four.
  for (int i = 0; i < 64; ++i) offered.insert(*BonusCountdown::chooseTool());
  EXPECT_EQ(offered.size(), 4u);  // else any unlocked tool
}

TEST_F(BonusCountdownTest, ClaimPlaysTheVideoAndAddsTheUnits) {
  // The other tools go to 4 and fireworks to 0, which fixes the offered tool without seeding the
  // random source.
  for (const auto tool : BonusInventory::tools())
    if (tool != BoardTool::fireworks) inventory->add(tool, 1);
  inventory->add(BoardTool::fireworks, -3);  // the only empty tool: offered
  bool grants = true;
  std::vector<std::string> videos;
  std::vector<std::int64_t> panels;
  auto& hooks = ProgressHooks::shared();
  // The coroutine reads `grants` only after its 2 s sleep, so the test can change the answer
  // between claims. Its captures live in the lambda object, so the hook must stay installed while
  // a video is pending.
  hooks.showRewarded = [&](std::string origin, std::optional<std::string>) -> platform::Task<bool> {
    videos.push_back(origin);
    co_await platform::sleep(2s);
    co_return grants;
  };
  hooks.presentRefillMoreBonus = [&](BoardTool, std::int64_t count) { panels.push_back(count); };

  countdown().start();
  loop.advance(46s);
  ASSERT_EQ(countdown().bonus.get(), BoardTool::fireworks);
  countdown().claim();
  EXPECT_FALSE(countdown().visible.get());
  // 3 s covers the 2 s video; the units and the panel arrive only after it ends.
  loop.advance(3s);
  EXPECT_EQ(videos, std::vector<std::string>{"bonus_countdown"});
  EXPECT_EQ(inventory->quantity(BoardTool::fireworks), 1);  // "+1" for the fireworks
  EXPECT_EQ(panels, std::vector<std::int64_t>{1});
  const auto clicked = reports->ofKind("bonus_countdown_clicked");
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0].content["bonus_id"], "bonus_fireworks");
  EXPECT_EQ(clicked[0].content["drawing_id"], "");

  // The loop goes on: the next offer comes 45 s after the 16 s end; a refused video adds nothing.
  loop.advance(58s);
  // The time is now 46 + 3 + 58 = 107 s, just past 106 s: claiming early did not move the
  // schedule.
  ASSERT_TRUE(countdown().visible.get());
  grants = false;
  countdown().claim();
  loop.advance(3s);
  // The stock stays at 1 and no second panel opens, because the video returned false.
  EXPECT_EQ(inventory->quantity(BoardTool::fireworks), 1);
  EXPECT_EQ(panels.size(), 1u);
}

}  // namespace
}  // namespace dotwell::test

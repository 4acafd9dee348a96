// The reward sheets' sequence: the refill-more sheet announces what was earned; a granted "watch"
// adds twice as many and, 0.22 s later, replaces it with the collect-more sheet for three times
// as many; a refused video changes nothing; "collect" empties the slot 0.25 s later.
#include <Rewards/RewardSheets.h>

#include "ScriptedBoosters.h"

#include <Game/GameServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Color.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

class RewardSheetTest : public ::testing::Test {
 protected:
  RewardSheetTest() {
    GameServices services;
    services.boosters = boosters;
    services.ads = ads;
    GameServices::setShared(std::move(services));
  }
  ~RewardSheetTest() override {
    loop.runUntilIdle();
    PanelCenter::resetShared();
    GameServices::reset();
  }
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();

  void advance(double seconds) {
    loop.advance(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
  }
  std::optional<platform::Uuid> shownItem() const {
    const auto& item = PanelCenter::shared().item();
    if (!item) return std::nullopt;
    return item->id;
  }

  platform::test::TestLoop loop;
  std::shared_ptr<ScriptedBoosters> boosters = std::make_shared<ScriptedBoosters>();
};

TEST_F(RewardSheetTest, AGrantedWatchAddsTwiceTheEarnedUnitsThenShowsTheTripleAfterAPause) {
  presentRefillMore(BoardTool::bomb, 2);
  const auto first = shownItem();
  ASSERT_TRUE(first.has_value());
  int hides = 0;
  watchForMoreBonus(BoardTool::bomb, 2, [&hides] { ++hides; });
  advance(1.0);
  EXPECT_EQ(boosters->videos, (std::vector<std::string>{"bonus_refill_more"}));
  EXPECT_EQ(boosters->added, (std::vector<std::pair<BoardTool, std::int64_t>>{{BoardTool::bomb, 4}}));
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(shownItem(), first) << "the first sheet stays while it slides away";
  advance(0.23);
  ASSERT_TRUE(shownItem().has_value());
  EXPECT_NE(shownItem(), first) << "replaced by the collect-more sheet";
}

TEST_F(RewardSheetTest, ARefusedWatchChangesNothingAndCollectEmptiesTheSlotAfterItsAnimation) {
  boosters->grants = false;
  presentRefillMore(BoardTool::fireworks, 1);
  const auto first = shownItem();
  int hides = 0;
  watchForMoreBonus(BoardTool::fireworks, 1, [&hides] { ++hides; });
  advance(1.5);
  EXPECT_TRUE(boosters->added.empty());
  EXPECT_EQ(hides, 0);
  EXPECT_EQ(shownItem(), first);

  collectBonusSheet([&hides] { ++hides; });
  EXPECT_EQ(hides, 1);
  advance(0.2);
  EXPECT_TRUE(shownItem().has_value());
  advance(0.06);
  EXPECT_FALSE(shownItem().has_value());
}

// The ad placements report a refused video with an error toast in the one panel slot, which takes
// the sheet's place: the sheet comes back so that the player may watch again or collect.
TEST_F(RewardSheetTest, TheSheetComesBackWhenTheRefusedVideosToastTookItsSlot) {
  boosters->grants = false;
  boosters->onRefusal = [] { PanelCenter::shared().presentErrorToast("toast_error_title"); };
  presentRefillMore(BoardTool::bomb, 2);
  const auto first = shownItem();
  watchForMoreBonus(BoardTool::bomb, 2, nullptr);
  advance(1.5);
  EXPECT_TRUE(boosters->added.empty());
  EXPECT_EQ(shownItem(), first) << "the refill-more sheet is back in the slot";
  ASSERT_TRUE(PanelCenter::shared().item().has_value());
  EXPECT_TRUE(PanelCenter::shared().item()->blocksInput);

  boosters->grants = true;
  watchForMoreBonus(BoardTool::bomb, 2, nullptr);
  advance(1.5);
  EXPECT_EQ(boosters->added, (std::vector<std::pair<BoardTool, std::int64_t>>{{BoardTool::bomb, 4}}));
  EXPECT_NE(shownItem(), first) << "the collect-more sheet follows the granted try";
}

// A slot that something else emptied or filled with another panel meanwhile is left to it.
TEST_F(RewardSheetTest, ARefusedVideoLeavesASlotTakenByAnotherPanelAlone) {
  boosters->grants = false;
  presentRefillMore(BoardTool::bomb, 2);
  watchForMoreBonus(BoardTool::bomb, 2, nullptr);
  advance(0.5);
  PanelCenter::shared().presentRetryPanel([] {});
  const auto retry = shownItem();
  advance(1.0);
  EXPECT_EQ(shownItem(), retry);
}

TEST(RewardSheetTexts, BadgesAndPictures) {
  EXPECT_EQ(plusBadgeText(6), "+6");
  EXPECT_EQ(plusBadgeText(-3), "+-3");
  EXPECT_EQ(bonusSheetPicture(BoardTool::paint), "bonus_bucket_on");
  EXPECT_EQ(bonusSheetPicture(BoardTool::magicFinger), "bonus_magic_finger_on");
}

}  // namespace
}  // namespace dotwell::test

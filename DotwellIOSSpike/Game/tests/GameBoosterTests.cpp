// The boosters' decisions: a booster button's tap, the refill and retry panels' endings, the
// unlock queue, the booster and first-drawing tutorials, the admin switch that hides the boosters,
// the texture buttons, and the tool row's fitting.
#include "GameTestFixture.h"

#include <Game/GameToolRow.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <optional>
#include <string>

namespace dotwell::test {
namespace {

// A test that needs a second screen calls content() again. The fakes (progress, boosters, shell
// and so on) belong to the base fixture, so what a test wrote into them is still there for the new
// game.
class GameBoosterTest : public GameTest {
 protected:
  std::shared_ptr<GameContent> c = content();
  // Goes through `c` on every call, so after `c = content()` it gives the new game's board; a
  // reference kept from before still means the old one.
  BoardModel& board() { return *c->model(); }
};

// The expected fields default to painting with no panel and no tooltip, so a case names only what
// differs. State 0 goes with stock in hand here, 1 with none left and 2 with a locked booster.
struct TapCase {
  std::string name;
  std::uint8_t state = 0;  // what the progress store reports
  std::int64_t stock = 0;
  std::int64_t balance = 0;
  bool blocked = false;
  bool armedAlready = false;
  // Expected:
  BoardTool tool = BoardTool::paint;
  bool refill = false;
  bool retry = false;
  bool tooltip = false;
};

// A lock wins even over 3 in stock and 99 coins; a block asks for the retry panel in spite of
// stock; a tap on the armed booster puts it away; otherwise stock or enough coins arms it. At a
// cost of 10, a balance of 10 arms and 9 asks for a refill.
TEST_F(GameBoosterTest, TapBoosterArmsDisarmsExplainsOrAsksForAPanel) {
  // The bomb costs 10 coins.
  const TapCase cases[] = {
      {.name = "in stock", .stock = 2, .tool = BoardTool::bomb},
      {.name = "no stock, balance equal to the cost", .state = 1, .balance = 10, .tool = BoardTool::bomb},
      {.name = "no stock, one coin short", .state = 1, .balance = 9, .refill = true},
      {.name = "blocked spends, even in stock", .stock = 3, .balance = 99, .blocked = true, .retry = true},
      {.name = "armed already: disarmed", .stock = 1, .armedAlready = true, .tool = BoardTool::paint},
      {.name = "locked", .state = 2, .stock = 3, .balance = 99, .tooltip = true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A new game per case, so a tool or request left by the previous case cannot satisfy this one.
    // The fakes stay, which is why their values are written again below, zeros included.
    c = content();
    // Starts with a real colour in hand; otherwise the check for index 0 after arming would prove
    // nothing.
    board().selectColor(2);
    progress->unlockStates[BoardTool::bomb] = {.value = tc.stock, .state = tc.state};
    progress->wallet = tc.balance;
    boosters->stock[BoardTool::bomb] = tc.stock;
    boosters->blocked.set(tc.blocked);
    if (tc.armedAlready) board().tool.set(BoardTool::bomb);

    // The value and state the button captured are not trusted beyond the lock: 255 reads it now.
    c->tapBooster(BoardTool::bomb, 0, 255);

    EXPECT_EQ(board().tool.get(), tc.tool);
    if (tc.tool == BoardTool::bomb) {
      EXPECT_EQ(board().magicBudget(), 0);
      EXPECT_EQ(board().selectedIndex.get(), 0) << "no colour while a booster is armed";
    }
    EXPECT_EQ(board().refillRequest.get().has_value(), tc.refill);
    EXPECT_EQ(board().retryRequest.get().has_value(), tc.retry);
    // Both panels leave the booster waiting here, and their endings depend on it. If it were set
    // without a panel, a later close could arm a booster that was not asked for.
    EXPECT_EQ(c->pendingArmTool.get().has_value(), tc.refill || tc.retry);
    EXPECT_EQ(c->lockedTooltip.get().has_value(), tc.tooltip);
  }
}

TEST_F(GameBoosterTest, AnotherBoosterIsArmedDirectlyAndTheLockedTooltipKeepsTheLatestText) {
  progress->unlockStates[BoardTool::bomb] = {.value = 1, .state = 0};
  progress->unlockStates[BoardTool::bucket] = {.value = 1, .state = 0};
  boosters->stock = {{BoardTool::bomb, 1}, {BoardTool::bucket, 1}};
  c->tapBooster(BoardTool::bucket, 1, 0);
  c->tapBooster(BoardTool::bomb, 1, 0);
  EXPECT_EQ(board().tool.get(), BoardTool::bomb);

  // Two locked taps 1 s apart: the second text stays until 1.65 s after the second tap.
  c->tapBooster(BoardTool::magicFinger, 0, 2);
  const auto first = c->lockedTooltip.get();
  loop.advance(std::chrono::seconds(1));
  // The store has the bucket in state 0 with 1 in stock; the captured state 2 alone is enough to
  // bring up the tooltip.
  c->tapBooster(BoardTool::bucket, 0, 2);
  const auto second = c->lockedTooltip.get();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // Now 1.7 s after the first tap, past its hide at 1.65 s, but only 0.7 s after the second, whose
  // hide falls at 2.65 s on the same clock.
  loop.advance(std::chrono::milliseconds(700));
  EXPECT_EQ(c->lockedTooltip.get(), second) << "the first tap's hide leaves the newer text";
  loop.advance(std::chrono::milliseconds(1000));
  EXPECT_FALSE(c->lockedTooltip.get().has_value());
}

// Two starting points: `pending` means a tapped bomb waits to be armed, while `boardTool` set to
// the bomb means it is already in hand. Stock and balance are what the player has when the panel
// closes.
struct RefillCloseCase {
  std::string name;
  bool pending = false;
  BoardTool boardTool = BoardTool::paint;
  std::int64_t stock = 0;
  std::int64_t balance = 0;
  BoardTool expectedTool = BoardTool::paint;
};

// Both situations turn on the same question: is there stock, or at least the 10 coins for one
// bomb? A waiting bomb is armed with 4 in stock or with 10 coins and dropped at 9; a bomb in hand
// without stock stays at 10 coins and gives way to painting at 9.
TEST_F(GameBoosterTest, ClosingTheRefillPanelArmsTheWaitingBoosterOrFallsBackToPainting) {
  const RefillCloseCase cases[] = {
      {.name = "refilled while waiting: armed", .pending = true, .stock = 4, .expectedTool = BoardTool::bomb},
      {.name = "coins enough while waiting: armed", .pending = true, .balance = 10, .expectedTool = BoardTool::bomb},
      {.name = "nothing gained while waiting", .pending = true, .balance = 9, .expectedTool = BoardTool::paint},
      {.name = "armed, none left, too poor",
       .boardTool = BoardTool::bomb,
       .balance = 9,
       .expectedTool = BoardTool::paint},
      {.name = "armed, coins enough: unchanged",
       .boardTool = BoardTool::bomb,
       .balance = 10,
       .expectedTool = BoardTool::bomb},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    c = content();
    board().selectColor(1);
    board().tool.set(tc.boardTool);
    progress->wallet = tc.balance;
    boosters->stock[BoardTool::bomb] = tc.stock;
    if (tc.pending) c->pendingArmTool.set(BoardTool::bomb);
    board().refillRequest.set(BoardTool::bomb);
    c->closeRefillPanel(BoardTool::bomb);
    EXPECT_FALSE(board().refillRequest.get().has_value());
    EXPECT_FALSE(c->pendingArmTool.get().has_value());
    EXPECT_EQ(board().tool.get(), tc.expectedTool);
    // Only a bomb armed by the close itself has to drop colour 1. In the unchanged case the tool
    // was set directly, so no arming step ran.
    if (tc.expectedTool == BoardTool::bomb && tc.pending) {
      EXPECT_EQ(board().selectedIndex.get(), 0);
    }
  }
}

TEST_F(GameBoosterTest, ValidatingTheRetryArmsWithoutChecksAndClosingClearsBothRequests) {
  c->pendingArmTool.set(BoardTool::fireworks);
  board().retryRequest.set(BoardTool::fireworks);
  c->retryValidated();
  EXPECT_EQ(board().tool.get(), BoardTool::fireworks) << "no stock and no coins, armed all the same";
  EXPECT_TRUE(board().retryRequest.get().has_value()) << "only closing clears the request";
  // Closing drops the waiting tool together with the request, so validation has to come first:
  // afterwards it finds nothing to arm.
  c->retryClosed();
  EXPECT_FALSE(board().retryRequest.get().has_value());
  EXPECT_FALSE(c->pendingArmTool.get().has_value());

  c->retryValidated();  // nothing pending: nothing happens
  EXPECT_EQ(board().tool.get(), BoardTool::fireworks);
}

TEST_F(GameBoosterTest, FiveFinishedDrawingsQueueThreeUnlocksShownOneAfterAnother) {
  // Distinct ids keep five records in the store; a repeated id would overwrite the one before.
  for (int i = 0; i < 5; ++i) {
    GameSaveRecord record;
    record.drawingId = "done" + std::to_string(i);
    record.complete = true;
    projects->stored[record.drawingId] = std::make_shared<const GameSaveRecord>(record);
  }
  for (const auto tool : {BoardTool::bomb, BoardTool::magicFinger, BoardTool::fireworks})
    progress->unlockStates[tool] = {.value = 0, .state = 2};

  c->unlockToolsForProgress();
  EXPECT_EQ(c->unlockPanelTool.get(), BoardTool::bomb);
  EXPECT_EQ(c->pendingUnlocks.get(), (std::vector<BoardTool>{BoardTool::magicFinger, BoardTool::fireworks}));
  // Recording does not wait for the queue: three events and the session key of the fireworks exist
  // while only the bomb's panel is up.
  ASSERT_EQ(boosters->unlockEvents.size(), 3u);
  EXPECT_EQ(boosters->unlockEvents[0], (std::pair<std::string, std::string>{"bonus_bomb", "g1"}));
  EXPECT_EQ(boosters->session.count("BonusTutorialFireworks"), 1u);

  // The panel's done action starts the bomb's tutorial; the queue waits for it.
  c->finishUnlockPanel(BoardTool::bomb);
  EXPECT_EQ(progress->features.get().count("BonusTutorialBomb"), 1u);
  EXPECT_EQ(c->tutorialTool.get(), BoardTool::bomb);
  EXPECT_EQ(c->tutorialPhase.get(), 1);
  // The running tutorial holds the queue back, so the magic finger and the fireworks go on waiting
  // until bonusUsed() below.
  c->advanceUnlockQueue();
  EXPECT_FALSE(c->unlockPanelTool.get().has_value());

  // Tutorial: selecting the bomb moves to phase 2 (the finger points at it), using it refunds it,
  // returns to painting and announces the next unlock.
  board().selectColor(2);
  // With one bomb in stock the tap arms it without a panel, and colour 2 is what the return to
  // painting has to bring back.
  boosters->stock[BoardTool::bomb] = 1;
  progress->unlockStates[BoardTool::bomb] = {.value = 1, .state = 0};
  // (The screen's observers run the change handlers; they are called here as the observers would.)
  c->tapBooster(BoardTool::bomb, 0, 255);
  // The arguments are the old and the new tool. Taking up the tutorial's own booster moves phase 1
  // to 2; the target is set only by the phase's handler, so that one is called second.
  c->toolChanged(BoardTool::paint, board().tool.get());
  EXPECT_EQ(c->tutorialPhase.get(), 2);
  c->tutorialPhaseChanged(1, 2);
  ASSERT_TRUE(board().tutorialTarget.get().has_value());
  EXPECT_EQ(board().tutorialTarget.get()->value.index(), 1u) << "pointing at the booster";
  // This one call ends the step: it gives the bomb back, restores painting with colour 2, clears
  // phase and target, and moves the queue on to the magic finger.
  c->bonusUsed();
  EXPECT_EQ(boosters->added, (std::vector<std::pair<BoardTool, std::int64_t>>{{BoardTool::bomb, 1}}));
  EXPECT_EQ(board().tool.get(), BoardTool::paint);
  EXPECT_EQ(board().selectedIndex.get(), 2) << "back to the previous colour";
  EXPECT_EQ(c->tutorialPhase.get(), 0);
  EXPECT_FALSE(board().tutorialTarget.get().has_value());
  EXPECT_EQ(c->unlockPanelTool.get(), BoardTool::magicFinger);
}

TEST_F(GameBoosterTest, AQueuedUnlockIsDroppedAtCompletionAndTheAdminSwitchCancelsEverything) {
  c->pendingUnlocks.set({BoardTool::bomb});
  c->tutorialTool.set(BoardTool::bucket);  // the queue waits
  c->advanceUnlockQueue();
  EXPECT_EQ(c->pendingUnlocks.get().size(), 1u);
  for (std::int64_t n = 1; n <= board().paletteCount(); ++n) paintColour(board(), n);
  // The bucket's tutorial is still set, yet the call that waited above now empties the queue:
  // completion outranks the waiting.
  c->advanceUnlockQueue();
  EXPECT_TRUE(c->pendingUnlocks.get().empty()) << "a finished drawing drops the queue";
  // A panel whose time runs out after the end records the unlock but starts no tutorial over the
  // result.
  c->tutorialTool.set(std::nullopt);
  c->finishUnlockPanel(BoardTool::bomb);
  EXPECT_EQ(progress->features.get().count("BonusTutorialBomb"), 1u);
  EXPECT_FALSE(c->tutorialTool.get().has_value());
  EXPECT_EQ(c->tutorialPhase.get(), 0);

  auto d = content();
  d->pendingUnlocks.set({BoardTool::fireworks});
  d->unlockPanelTool.set(BoardTool::magicFinger);
  d->tutorialTool.set(BoardTool::bomb);
  d->tutorialPhase.set(2);
  d->pendingArmTool.set(BoardTool::bomb);
  d->model()->tool.set(BoardTool::bomb);
  d->model()->refillRequest.set(BoardTool::bomb);
  // The handler acts on its argument; the shell's own switch is set only further down, for
  // unlockTool().
  d->hideBonusButtonsChanged(true);
  EXPECT_EQ(d->model()->tool.get(), BoardTool::paint);
  EXPECT_TRUE(d->pendingUnlocks.get().empty());
  EXPECT_FALSE(d->unlockPanelTool.get() || d->tutorialTool.get() || d->pendingArmTool.get());
  EXPECT_EQ(d->tutorialPhase.get(), 0);
  EXPECT_FALSE(d->model()->refillRequest.get() || d->model()->tutorialTarget.get());

  // With the switch on, an unlock is recorded as discovered and shows no panel.
  shell->hideBonus.set(true);
  d->unlockTool(BoardTool::fireworks);
  EXPECT_FALSE(d->unlockPanelTool.get().has_value());
  EXPECT_EQ(progress->features.get().count("BonusTutorialFireworks"), 1u);
}

TEST_F(GameBoosterTest, TheMagicFingerKeepsItsToolAfterTheTutorialUseAndLeavingItEmptiesItsBudget) {
  c->tutorialTool.set(BoardTool::magicFinger);
  c->tutorialPhase.set(2);
  board().tool.set(BoardTool::magicFinger);
  board().setMagicBudget(40);
  c->bonusUsed();
  // The bomb gives way to painting in the same call; the magic finger stays armed, though the
  // tutorial ends for both.
  EXPECT_EQ(board().tool.get(), BoardTool::magicFinger) << "refunded but still selected";
  EXPECT_EQ(c->tutorialPhase.get(), 0);

  board().tool.set(BoardTool::paint);
  // The change is reported by hand, old tool first. Leaving the magic finger takes the rest of its
  // budget away, marks the gauge for a restart and ends a touch in progress.
  c->toolChanged(BoardTool::magicFinger, BoardTool::paint);
  EXPECT_EQ(board().magicBudget(), 0);
  EXPECT_TRUE(c->magicGaugeAwaitingRestart.get());
  EXPECT_FALSE(board().magicTouching.get());
}

TEST_F(GameBoosterTest, TheFirstDrawingTutorialPointsAtTheLowestUnfinishedColourAndMovingTheBoardHidesTheFinger) {
  paintColour(board(), 1);
  c->drawingTutorialPhase.set(2);
  c->firstDrawingTutorialTarget(1, 2);
  ASSERT_TRUE(board().tutorialTarget.get().has_value());
  // std::get throws for another kind of target, so this checks the kind as well as the group.
  // Colour 1 is painted, which makes 2 the lowest one left.
  EXPECT_EQ(std::get<BoardTutorialTarget::Drawing>(board().tutorialTarget.get()->value).group, 2);
  c->boardMoved();
  EXPECT_TRUE(c->tutorialFingerHidden.get());
  // Phase 0 ends the tutorial and also resets the hidden flag, which would otherwise carry over to
  // the next finger shown.
  c->firstDrawingTutorialTarget(2, 0);
  EXPECT_FALSE(c->tutorialFingerHidden.get());
  EXPECT_FALSE(board().tutorialTarget.get().has_value());
}

TEST_F(GameBoosterTest, TheWandPicksBuildingBlocksInItsTutorialStepThenCycles) {
  const auto& all = TileTextureDef::all();
  // The texture is looked up by id. If the catalogue lacks it, `block` stays empty and only the
  // index check is skipped.
  std::optional<std::int64_t> block;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].id == "building_block") block = static_cast<std::int64_t>(i);
  c->textureTutorialStage.set(TextureTutorialStage::wandButton);
  c->tapTextureWand();
  if (block) {
    EXPECT_EQ(board().tileTextureIndex.get(), *block);
  }
  EXPECT_EQ(c->textureTutorialStage.get(), TextureTutorialStage::idle);
  const auto before = board().tileTextureIndex.get();
  c->tapTextureWand();
  EXPECT_NE(board().tileTextureIndex.get(), before) << "later taps cycle";
  ASSERT_EQ(boosters->textureEvents.size(), 2u);
  EXPECT_EQ(boosters->textureEvents[1].second, "magic_wand");

  // The menu: the tutorial's step, or the standalone panel step for a player who left before
  // choosing; the panel opens either way.
  c->textureTutorialStage.set(TextureTutorialStage::menuButton);
  c->tapTextureMenu();
  EXPECT_EQ(c->textureTutorialStage.get(), TextureTutorialStage::panelSelection);
  EXPECT_TRUE(c->showStyles.get());
  auto d = content();
  // Added after the game was made, so the tap itself looks the feature up. The test set no
  // tutorial stage on this game, hence the standalone step.
  progress->insertDiscoveredFeature("PixelTextureMenu");
  d->tapTextureMenu();
  EXPECT_EQ(d->textureTutorialStage.get(), TextureTutorialStage::panelSelectionStandalone);

  // Zoom twice: back where it was, the token bumped twice.
  const auto token = board().zoomToken.get();
  c->tapZoom();
  c->tapZoom();
  EXPECT_FALSE(c->isZoomed.get());
  EXPECT_EQ(board().zoomToken.get(), token + 2);
}

TEST_F(GameBoosterTest, TheWandStepWaitsHalfASecondUnlessTheResultCameMeanwhile) {
  c->startTextureWandStep();
  // Stage and feature are set at once and only the move to the button waits, so a step cut short
  // is recorded as well.
  EXPECT_EQ(c->textureTutorialStage.get(), TextureTutorialStage::wandPreparing);
  EXPECT_EQ(progress->features.get().count("PixelTextureWand"), 1u);
  loop.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(c->textureTutorialStage.get(), TextureTutorialStage::wandButton);

  auto d = content();
  d->startTextureWandStep();
  // The result arrives while the delay runs. When the time is up the stage is left as it is, so
  // the wand's step does not start over the result.
  d->showResult.set(true);
  loop.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(d->textureTutorialStage.get(), TextureTutorialStage::wandPreparing);
}

// `trailing` counts the buttons after the boosters and `hidden` means the boosters are off.
// `factor` is the plain ratio and may exceed 1; the loop caps it.
struct FitCase {
  int trailing;
  bool hidden;
  double width;
  double screenHeight;
  double designWidth;
  double factor;
};

// One more trailing button adds 43 points (368 to 411, 140 to 183), and hiding the boosters takes
// off 228.
TEST(GameToolRowLayout, TheRowShrinksAsAWholeWhenTheBarIsNarrowerThanItsDesignWidth) {
  const FitCase cases[] = {
      {3, false, 375, 812, 368, 1},            // a phone: 368 design points fit
      {3, false, 300, 812, 368, 300.0 / 368},  // narrower: scaled
      {4, false, 375, 812, 411, 375.0 / 411},  // quick clear adds a button
      {3, true, 375, 812, 140, 1},             // boosters hidden
      {4, true, 100, 812, 183, 100.0 / 183},
      {3, false, 1024, 1366, 368, 1024 / (368 * 1366 / 812.0)},
  };
  for (const auto& tc : cases) {
    const double d = gameToolRowDesignWidth(tc.trailing, tc.hidden);
    EXPECT_DOUBLE_EQ(d, tc.designWidth);
    // The design width is scaled by the screen's height over 812 before it is compared with the
    // bar. On the 1024 by 1366 screen 368 becomes about 619 and the ratio about 1.65; the row is
    // not enlarged, so 1 is expected.
    EXPECT_NEAR(gameToolRowFactor(tc.width, d, tc.screenHeight / 812), std::min(tc.factor, 1.0), 1e-9);
  }
  // The three widths fit 30 plus 6 per digit: 100 gives 48, 15 gives 42 and 10000 gives 60.
  EXPECT_EQ(boosterCostTagWidth(100), 48);
  EXPECT_EQ(boosterCostTagWidth(15), 42);
  EXPECT_EQ(boosterCostTagWidth(10000), 60);
}

}  // namespace
}  // namespace dotwell::test

namespace dotwell::test {
namespace {

// The tool row drawn on a 375 × 812 phone: the bucket armed with 3 in stock, the bomb out of stock
// (its cost tag, the button lifted), the magic finger locked (grey with a lock), the fireworks
// with 120 in stock (shrunk digits); the trailing texture menu, wand and zoom buttons.
class GameToolRowGoldenTest : public GameTest {
 protected:
  // Settles again after the forced update, so that work the update causes is in the picture too.
  // The host is a member and stays alive after the call.
  platform::ui::Bitmap render(platform::ui::decl::AnyView view) {
    host = std::make_shared<platform::ui::decl::HostingView>(std::move(view));
    driver.install(host);
    driver.settle();
    host->updateNow();
    driver.settle();
    return driver.render();
  }
  // Scale 1 makes a point a pixel, so the crop below can use layout numbers as pixel coordinates.
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 812}, 1)};
  std::shared_ptr<platform::ui::decl::HostingView> host;
};

TEST_F(GameToolRowGoldenTest, ToolRowStates) {
  // In state 0 the value goes with the stock count (3, 120); in state 1 the bomb's 10 goes with
  // its cost tag.
  progress->unlockStates = {{BoardTool::bucket, {.value = 3, .state = 0}},
                            {BoardTool::bomb, {.value = 10, .state = 1}},
                            {BoardTool::magicFinger, {.value = 0, .state = 2}},
                            {BoardTool::fireworks, {.value = 120, .state = 0}}};
  auto c = content();
  c->model()->tool.set(BoardTool::bucket);
  namespace decl = platform::ui::decl;
  const auto frame = render(
      decl::ZStack({decl::AnyView(platform::ui::Color::whiteColor()),
                    decl::VStack({decl::Spacer(), decl::AnyView(GameToolRow(c, 375, 60)).frame(375, 60)}, 0)}));
  // Cropped to the row's band at the bottom.
  platform::ui::Bitmap band(375, 80);
  // Copies rows 732 to 811. The row's frame starts at 752, so the 20 pixels above it, where a
  // lifted button can reach, are compared too.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 375; ++x) band.setPixel(x, y, frame.pixel(x, 812 - 80 + y));
  EXPECT_TRUE(platform::test::matchesGoldenImage(
      band, platform::test::sourceFolder(__FILE__) / "golden" / "tool_row_states.png",
      std::filesystem::path(DOTWELL_GAME_ACTUAL_DIR) / "tool_row_states.png",
      {.pixel = 2, .looseShare = 0.002, .block = 3}));
}

}  // namespace
}  // namespace dotwell::test

// The board observers: haptics and the bucket unlock on colour completions, pixels and the
// first-drawing tutorial on painted cells, the texture tutorial's gate, the magic finger's gauge,
// flash expiry, and the frames the HUD reports.
#include <Game/tests/GameTestFixture.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

class GameObserverTest : public GameTest {
 protected:
  std::shared_ptr<GameContent> appeared(GameInputs inputs = {.drawing = gameDrawing()}) {
    auto game = content(std::move(inputs));
    game->handleAppear();
    return game;
  }
};

TEST_F(GameObserverTest, OneBombCompletingTwoColoursGivesTwoMediumImpacts) {
  progress->bucketLocked = true;
  auto game = appeared();
  auto& board = *game->model();
  const auto before = HapticsPlayer::shared().requestSequence();
  auto cells = board.unpaintedCells(1);
  const auto more = board.unpaintedCells(2);
  cells.insert(cells.end(), more.begin(), more.end());
  board.paintCells(cells);  // one stroke finishes colours 1 and 2
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), before + 2);
  std::int64_t highest = 0;
  for (const auto& f : board.completionFlashes.get()) highest = std::max(highest, f.id);
  EXPECT_EQ(game->lastHapticCompletionFlashID, highest);
  paintColour(board, 3);
  // The last colour also finishes the drawing, whose completion adds its light tap.
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), before + 3 + 1) << "an old flash never buzzes again";
  game->handleDisappear();
}

TEST_F(GameObserverTest, PaintedCellsCountTowardsPixelsAndFinishTheTutorialStep) {
  auto game = appeared();
  auto& board = *game->model();
  game->drawingTutorialPhase.set(2);
  board.paintCells({{0, 0}, {1, 0}});
  EXPECT_EQ(progress->pixels, 2);
  EXPECT_EQ(progress->achievements["AchievementPixels"], 2);
  EXPECT_EQ(game->drawingTutorialPhase.get(), 0);
  EXPECT_EQ(progress->features.get().count("FirstDrawingTutorialCompleted"), 1u);
  board.clearProgress();
  EXPECT_EQ(progress->pixels, 2) << "a clear does nothing here";
  game->handleDisappear();
}

// A save that reaches the board after it opened (the journal or the library read late, as after a
// relaunch on a disk that had been full) brings back cells painted in an earlier session: they
// were counted then, and counting them again gave a second pixel trophy for one picture.
TEST_F(GameObserverTest, StoredCellsJoiningLateAreNotCountedAsPaintedAgain) {
  auto game = appeared();
  auto& board = *game->model();
  board.paintCells({{0, 0}});
  saves->arrive(board.drawingId(), {{0, 1, 2, 5, 6, 7}, false});
  ASSERT_EQ(board.paintedCount.get(), 6) << "the stored cells joined";
  EXPECT_EQ(progress->pixels, 1);
  EXPECT_EQ(progress->achievements["AchievementPixels"], 1);
  board.paintCells({{3, 0}});
  EXPECT_EQ(progress->achievements["AchievementPixels"], 2) << "painting counts on";
  game->handleDisappear();

  // A store that tells nothing of it: the stored cells join at the board's next save instead.
  saves->records.clear();
  auto quiet = appeared(GameInputs{.drawing = gameDrawing("g2")});
  auto& second = *quiet->model();
  second.paintCells({{0, 0}});
  saves->records["g2"] = {{0, 1, 2, 5}, false};
  second.saveProgress();
  ASSERT_EQ(second.paintedCount.get(), 4);
  EXPECT_EQ(progress->achievements["AchievementPixels"], 3);
  quiet->handleDisappear();
}

TEST_F(GameObserverTest, TextureTutorialWaitsForTheNextPaintAfterACompletedColour) {
  progress->features.set({"FirstDrawingTutorialCompleted"});
  auto game = appeared();
  game->adGate.set(false);
  auto& board = *game->model();
  // 10 cells: a colour of 4 (40 %), then the colour of 2 cell by cell; its last cell reaches
  // 60 % and completes it in the same change.
  std::int64_t big = 0, small = 0;
  for (std::int64_t n = 1; n <= board.paletteCount(); ++n) {
    if (board.colorTotal()[static_cast<std::size_t>(n)] == 4 && big == 0) big = n;
    if (board.colorTotal()[static_cast<std::size_t>(n)] == 2) small = n;
  }
  ASSERT_NE(big, 0);
  ASSERT_NE(small, 0);
  paintColour(board, big);
  for (const auto& cell : board.unpaintedCells(small)) board.paintCells({cell});
  EXPECT_EQ(board.paintedCount.get(), 6);
  EXPECT_EQ(game->textureTutorialStage.get(), TextureTutorialStage::idle) << "a change that completes a colour waits";
  for (std::int64_t n = 1; n <= board.paletteCount(); ++n) {
    if (board.remaining()[static_cast<std::size_t>(n)] > 0) {
      board.paintCells({board.unpaintedCells(n).front()});
      break;
    }
  }
  EXPECT_EQ(game->textureTutorialStage.get(), TextureTutorialStage::menuButton);
  EXPECT_EQ(progress->features.get().count("PixelTextureMenu"), 1u);
  game->handleDisappear();
}

TEST_F(GameObserverTest, TextureTutorialGateIsBlockedByPanelsAndTheGate) {
  progress->features.set({"FirstDrawingTutorialCompleted"});
  auto game = appeared({.drawing = gameDrawing(), .startInterstitialPolicy = DrawingStartInterstitialPolicy::always});
  ASSERT_TRUE(game->adGate.get());
  auto& board = *game->model();
  paintColour(board, 1);
  paintColour(board, 2);
  board.paintCells(std::vector<BoardCell>{board.unpaintedCells(3).front()});
  EXPECT_EQ(game->textureTutorialStage.get(), TextureTutorialStage::idle) << "blocked by the start gate";
  game->handleDisappear();
}

TEST_F(GameObserverTest, MagicGaugeShowsTheDepletedNoticeForAMoment) {
  auto game = appeared();
  auto& board = *game->model();
  board.magicTouching.set(true);
  board.magicProgress.set(0.5);
  board.magicProgress.set(0);
  EXPECT_FALSE(board.magicTouching.get());
  EXPECT_TRUE(game->showMagicDepleted.get());
  EXPECT_TRUE(game->magicGaugeAwaitingRestart.get());
  loop.advance(1200ms);
  EXPECT_FALSE(game->showMagicDepleted.get());
  EXPECT_TRUE(game->magicGaugeAwaitingRestart.get()) << "the gauge waits for a refill";
  board.setMagicBudget(0);
  board.revision.set(board.revision.get() + 1);
  board.setMagicBudget(50);
  board.revision.set(board.revision.get() + 1);
  EXPECT_FALSE(game->magicGaugeAwaitingRestart.get());
  game->handleDisappear();
}

TEST_F(GameObserverTest, FlashExpiresAfterItsBadgeShows) {
  auto game = appeared();
  auto& board = *game->model();
  paintColour(board, 1);
  paintColour(board, 2);
  ASSERT_EQ(board.completionFlashes.get().size(), 2u);
  const auto first = board.completionFlashes.get()[0];
  game->expireCompletionFlash(first.id);
  loop.advance(800ms);
  EXPECT_EQ(board.completionFlashes.get().size(), 2u);
  loop.advance(100ms);
  ASSERT_EQ(board.completionFlashes.get().size(), 1u);
  EXPECT_NE(board.completionFlashes.get()[0].id, first.id);
  game->handleDisappear();
}

TEST_F(GameObserverTest, FrameMergesReplaceAndNeverRemove) {
  auto game = content();
  game->mergeSwatchFrames({{1, {0, 0, 10, 10}}, {2, {10, 0, 10, 10}}});
  game->mergeSwatchFrames({{2, {20, 0, 10, 10}}});
  const auto& frames = game->swatchFrames.get();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames.at(1), (platform::ui::Rect{0, 0, 10, 10}));
  EXPECT_EQ(frames.at(2), (platform::ui::Rect{20, 0, 10, 10}));
}

}  // namespace
}  // namespace dotwell::test

// Painting, the step after each batch, selection, restarting, the magic budget and saving.
#include "BoardFixture.h"

namespace dotwell::test {
namespace {

using BoardPainting = BoardTest;

// The record  2 2 3 / 1 1 3 / 4 -1 0  becomes, renumbered from the centre outwards,
//   4 4 3
//   1 1 3
//   2 -1 0
DrawingRaw fourColours() {
  return drawing({{2, 2, 3}, {1, 1, 3}, {4, -1, 0}}, {"#111111", "#222222", "#333333", "#444444"});
}

TEST_F(BoardPainting, CountsFlashesAndRevision) {
  auto b = board(fourColours());
  ASSERT_EQ(b->value(1, 1), 1);
  const std::int64_t three = b->value(2, 0);
  EXPECT_EQ(b->colorTotal()[static_cast<std::size_t>(three)], 2);

  EXPECT_TRUE(b->paintCell(2, 0));
  EXPECT_FALSE(b->paintCell(2, 0));  // already painted: no change
  EXPECT_EQ(b->paintedCount.get(), 1);
  EXPECT_TRUE(b->completionFlashes.get().empty());
  EXPECT_EQ(b->revision.get(), 0);  // paintCell leaves revision to afterPaint

  EXPECT_TRUE(b->paintCell(2, 1));  // the last cell of that colour
  ASSERT_EQ(b->completionFlashes.get().size(), 1u);
  EXPECT_EQ(b->completionFlashes.get()[0], (CompletionFlash{1, three}));
  EXPECT_EQ(b->flashCounter(), 1);
  EXPECT_EQ(b->remaining()[static_cast<std::size_t>(three)], 0);
  b->afterPaint();
  EXPECT_EQ(b->revision.get(), 1);

  // Off the board, background and pre-coloured cells are refused and count nothing.
  EXPECT_FALSE(b->paintCell(3, 0));
  EXPECT_FALSE(b->paintCell(-1, 0));
  EXPECT_FALSE(b->paintCell(2, 2));
  EXPECT_FALSE(b->paintCell(1, 2));
  EXPECT_EQ(b->paintedCount.get(), 2);
  EXPECT_EQ(b->completionFlashes.get().size(), 1u);
}

TEST_F(BoardPainting, FinishingTheSelectedColourMovesTheSelection) {
  auto b = board(fourColours());
  const std::int64_t two = b->value(0, 0);
  b->selectColor(two);
  b->paintCells({{0, 0}, {1, 0}});
  EXPECT_EQ(b->selectedIndex.get(), 1);   // the smallest colour with cells left
  EXPECT_EQ(b->previousColorGroup(), 1);  // a plain move: previousColorGroup is from selectColor

  // With no colour left the selection stays on the finished colour.
  b->selectColor(b->value(0, 2));
  b->paintCells(b->unpaintedCells(0));
  EXPECT_EQ(b->selectedIndex.get(), b->value(0, 2));
}

TEST_F(BoardPainting, CompletionIsReportedOnce) {
  auto b = board(fourColours());
  b->paintCells(b->unpaintedCells(0));
  EXPECT_TRUE(b->didFinish());
  EXPECT_EQ(b->finished.get(), 1);
  EXPECT_EQ(b->paintedCount.get(), b->foreground());
  EXPECT_EQ(b->completionFlashes.get().size(), 4u);
  // A replay clears the flags and marks the cells back; its batches do not finish it again.
  b->clearPaintFlags();
  for (std::int64_t row = 0; row < 3; ++row) {
    for (std::int64_t col = 0; col < 3; ++col) b->markPaintedForReplay(col, row);
  }
  b->afterPaint();
  EXPECT_EQ(b->finished.get(), 1);
  // After a restart it can be completed, and reported, again.
  b->clearProgress();
  EXPECT_FALSE(b->didFinish());
  b->paintCells(b->unpaintedCells(0));
  EXPECT_EQ(b->finished.get(), 2);
  EXPECT_EQ(b->flashCounter(), 8);  // never reset
}

TEST_F(BoardPainting, BrushPaintsOnlyTheSelectedColour) {
  auto b = board(fourColours());
  const std::vector<BoardCell> stroke{{0, 1}, {0, 0}, {1, 1}, {5, 5}, {1, 2}, {2, 2}};
  b->selectColor(0);
  EXPECT_TRUE(b->paintSelectedColorCells(stroke).empty());
  EXPECT_EQ(b->revision.get(), 0);
  b->selectColor(1);
  EXPECT_EQ(b->paintSelectedColorCells(stroke), (std::vector<BoardCell>{{0, 1}, {1, 1}}));
  EXPECT_EQ(b->paintedCount.get(), 2);
  EXPECT_EQ(b->revision.get(), 1);
  EXPECT_TRUE(b->paintSelectedColorCells(stroke).empty());  // nothing new
  EXPECT_EQ(b->revision.get(), 1);
}

TEST_F(BoardPainting, SelectingAColour) {
  auto b = board(fourColours());
  b->tool.set(BoardTool::bomb);
  b->selectColor(0);  // a bonus tool with no colour
  EXPECT_EQ(b->tool.get(), BoardTool::bomb);
  EXPECT_EQ(b->previousColorGroup(), 1);
  b->selectColor(3);
  EXPECT_EQ(b->tool.get(), BoardTool::paint);
  EXPECT_EQ(b->previousColorGroup(), 0);
  b->tool.set(BoardTool::bucket);
  b->selectColor(3);  // same colour: nothing at all
  EXPECT_EQ(b->tool.get(), BoardTool::bucket);

  // Keeping a useful selection.
  b->selectColor(b->value(2, 0));
  b->paintCell(2, 0);
  b->paintCell(2, 1);  // finished, without afterPaint
  b->selectNextUnfinishedColor();
  EXPECT_EQ(b->selectedIndex.get(), 1);
  b->selectColor(0);
  b->selectNextUnfinishedColor();
  EXPECT_EQ(b->selectedIndex.get(), 0);
}

TEST_F(BoardPainting, ClearPaintFlagsKeepsCounts) {
  auto b = board(drawing({{-1, 1}, {1, 1}}, {"#111111"}), /*onboarding=*/true);
  b->paintCell(1, 0);
  b->afterPaint();
  b->clearPaintFlags();
  EXPECT_FALSE(b->isPainted(0, 0));  // the onboarding's pre-coloured cell too
  EXPECT_FALSE(b->isPainted(1, 0));
  EXPECT_EQ(b->paintedCount.get(), 1);
  EXPECT_EQ(b->remaining()[1], 2);
  EXPECT_EQ(b->revision.get(), 2);
}

TEST_F(BoardPainting, MagicBudget) {
  struct Case {
    std::int64_t cells;
    std::int64_t budget;
  };
  const Case cases[] = {{1000, 200}, {4000, 400}, {10000, 600}, {2009, 200}, {4019, 401}, {1, 200}};
  for (const Case& c : cases) {
    auto b = board(filled(1, c.cells));
    b->magicProgress.set(0.25);
    b->resetMagicBudget();
    EXPECT_EQ(b->magicBudget(), c.budget) << c.cells;
    EXPECT_EQ(b->magicMaxBudget(), c.budget) << c.cells;
    EXPECT_EQ(b->magicProgress.get(), 1.0);
  }
}

TEST_F(BoardPainting, SavingHandsTheProgressToTheStore) {
  auto b = board(fourColours());
  b->paintCells({{2, 1}, {0, 0}});
  b->saveProgress();
  ASSERT_EQ(saves->saves.size(), 1u);
  const auto& p = saves->saves[0];
  EXPECT_EQ(p.drawingId, "d1");
  EXPECT_EQ(p.drawing, fourColours());
  EXPECT_EQ(p.paintedIndices, (std::vector<std::int64_t>{0, 5}));  // ascending flat indices
  EXPECT_FALSE(p.complete);
  // Where the drawing came from is the game session's to stamp; a board alone saves the defaults.
  EXPECT_EQ(p.origin, "catalog");
  EXPECT_EQ(p.sourcePostLocalId, std::nullopt);
  EXPECT_EQ(p.aiPrompt, std::nullopt);
  EXPECT_DOUBLE_EQ(p.progress, 2.0 / 7.0);
  EXPECT_EQ(b->lastSavedPaintedCount(), 2);

  b->paintCells(b->unpaintedCells(0));
  b->saveProgress();
  ASSERT_EQ(saves->saves.size(), 2u);
  EXPECT_TRUE(saves->saves[1].complete);
  EXPECT_DOUBLE_EQ(saves->saves[1].progress, 1.0);
}

TEST_F(BoardPainting, ACompleteSaveIsNeverOverwritten) {
  saves->records["d1"] = {{0, 1, 2, 3, 4, 5, 6}, true};
  auto b = board(fourColours());
  ASSERT_TRUE(b->didFinish());
  b->clearProgress();  // restart: the board is cleared, the stored save stays complete
  EXPECT_EQ(b->paintedCount.get(), 0);
  EXPECT_TRUE(saves->saves.empty());
  EXPECT_TRUE(saves->records["d1"].complete);
  b->paintCell(0, 0);
  b->afterPaint();
  b->saveProgress();
  EXPECT_TRUE(saves->saves.empty());
  EXPECT_EQ(b->lastSavedPaintedCount(), 1);
}

TEST_F(BoardPainting, RestartSavesOnlyWhatWasSaved) {
  // Never saved: a restart saves nothing.
  auto fresh = board(fourColours());
  fresh->clearProgress();
  EXPECT_TRUE(saves->saves.empty());

  // An incomplete save becomes empty.
  saves->records["d1"] = {{0, 1}, false};
  auto b = board(fourColours());
  EXPECT_EQ(b->paintedCount.get(), 2);
  b->clearProgress();
  ASSERT_EQ(saves->saves.size(), 1u);
  EXPECT_TRUE(saves->saves[0].paintedIndices.empty());
  EXPECT_FALSE(saves->saves[0].complete);
  EXPECT_EQ(saves->saves[0].progress, 0.0);
  EXPECT_EQ(b->selectedIndex.get(), 1);
  EXPECT_TRUE(b->completionFlashes.get().empty());
}

// A board made while the store was still loading restored nothing. Once the store holds the
// drawing's save, the board's next save keeps the stored cells with its own instead of replacing
// them (leaving without painting used to send an empty save over the stored progress); a restart
// still clears everything.
TEST_F(BoardPainting, ASaveTheStoreReceivedAfterTheBoardWasMadeIsKept) {
  struct Case {
    const char* name;
    std::vector<BoardCell> painted;
    bool restart;
    std::vector<std::int64_t> saved;
  };
  const std::vector<Case> cases = {
      {"left without painting", {}, false, {0, 1}},
      {"a cell painted meanwhile", {{2, 1}}, false, {0, 1, 5}},
      {"restarted", {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saves->records.clear();
    saves->saves.clear();
    auto b = board(fourColours());
    ASSERT_EQ(b->paintedCount.get(), 0);
    saves->records["d1"] = {{0, 1}, false};  // the store has loaded
    if (!c.painted.empty()) b->paintCells(c.painted);
    if (c.restart) {
      b->clearProgress();
    } else {
      b->saveProgress();
    }
    ASSERT_EQ(saves->saves.size(), 1u);
    EXPECT_EQ(saves->saves[0].paintedIndices, c.saved);
    EXPECT_DOUBLE_EQ(saves->saves[0].progress, static_cast<double>(c.saved.size()) / 7.0);
    EXPECT_EQ(b->paintedCount.get(), static_cast<std::int64_t>(c.saved.size())) << "the board shows what it saved";
  }
}

// A board opened while the store was still loading shows the stored cells as soon as the store
// holds them, joined with whatever was painted meanwhile, and only that first stored save counts:
// a complete one is left to the store, a restart wins over it, and the board's own saves coming
// back through the store change nothing.
TEST_F(BoardPainting, AStoredSaveArrivingAfterTheBoardWasMadeShowsOnIt) {
  struct Case {
    const char* name;
    std::vector<BoardCell> paintedBefore;
    bool savedBefore;
    bool restartBefore;
    BoardSaveStore::Record arriving;
    std::int64_t shown;
  };
  const std::vector<Case> cases = {
      {"nothing painted yet", {}, false, false, {{0, 1}, false}, 2},
      {"a cell painted meanwhile", {{2, 1}}, false, false, {{0, 1}, false}, 3},
      {"the board saved first", {{2, 1}}, true, false, {{0, 1, 5}, false}, 3},
      {"a complete save", {}, false, false, {{0, 1, 2, 3, 4, 5, 6}, true}, 0},
      {"restarted before", {}, false, true, {{0, 1}, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saves->records.clear();
    saves->saves.clear();
    auto b = board(fourColours());
    if (!c.paintedBefore.empty()) b->paintCells(c.paintedBefore);
    if (c.savedBefore) b->saveProgress();
    if (c.restartBefore) b->clearProgress();
    const std::int64_t before = b->paintedCount.get();
    const std::int64_t revision = b->revision.get();
    saves->arrive("d1", c.arriving);
    EXPECT_EQ(b->paintedCount.get(), c.shown);
    if (c.shown > before) {
      EXPECT_GT(b->revision.get(), revision) << "the board is drawn again";
      EXPECT_TRUE(b->isPainted(0, 0));
      EXPECT_TRUE(b->isPainted(1, 0));
      EXPECT_EQ(b->colorProgress(b->value(0, 0)), 1.0) << "the colour of the stored cells is done";
    }
    // The next save keeps them all, and a later change of the store is not joined again.
    b->saveProgress();
    if (c.arriving.complete) {
      EXPECT_TRUE(saves->saves.empty()) << "a complete save is never written over";
    } else {
      ASSERT_FALSE(saves->saves.empty());
      EXPECT_EQ(static_cast<std::int64_t>(saves->saves.back().paintedIndices.size()), c.shown);
    }
    if (c.arriving.complete) continue;
    saves->arrive("d1", {{0, 1, 2, 3, 4, 5}, false});
    EXPECT_EQ(b->paintedCount.get(), c.shown);
  }
}

TEST_F(BoardPainting, BoardsThatNeverSave) {
  auto onboarding = board(fourColours(), /*onboarding=*/true);
  onboarding->paintCells({{0, 0}});
  onboarding->saveProgress();
  EXPECT_EQ(onboarding->lastSavedPaintedCount(), 0);  // not even that changes

  auto background = board(drawing({{0, -1}}, {"#111111"}));
  background->saveProgress();

  // Without a store nothing is restored and the save is dropped (and logged).
  const BoardModel storeless(fourColours(), false, nullptr, *defaults);
  EXPECT_EQ(storeless.paintedCount.get(), 0);
  EXPECT_TRUE(saves->saves.empty());
}

}  // namespace
}  // namespace dotwell::test

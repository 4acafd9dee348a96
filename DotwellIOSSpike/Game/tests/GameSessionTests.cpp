// The game session: the stamp on every save of its board, whoever starts the save, and the
// autosave's comparison against the last save decision.
#include <Game/GameSession.h>

#include <BoardModel/tests/BoardFixture.h>

namespace dotwell::test {
namespace {

// Seven paintable cells in four colours.
DrawingRaw sessionDrawing() {
  return drawing({{2, 2, 3}, {1, 1, 3}, {4, -1, 0}}, {"#111111", "#222222", "#333333", "#444444"});
}

class GameSessionTest : public BoardTest {
 protected:
  GameSession session(GameSaveStamp stamp = {}, bool onboarding = false) {
    return GameSession({.drawing = sessionDrawing(),
                        .inOnboarding = onboarding,
                        .stamp = std::move(stamp),
                        .saves = saves,
                        .defaults = defaults.get()});
  }
};

TEST_F(GameSessionTest, EverySaveOfTheBoardCarriesTheStamp) {
  const GameSaveStamp stamp{.origin = "ml", .sourcePostLocalId = "post-1", .aiPrompt = "a fox"};
  GameSession s = session(stamp);
  EXPECT_EQ(s.stamp(), stamp);
  auto& board = *s.board();
  board.paintCells({{0, 1}});
  s.saveIfChanged();  // the autosave
  board.paintCells({{1, 1}});
  s.saveProgress();       // leaving the drawing
  board.clearProgress();  // a restart saves from the board itself
  ASSERT_EQ(saves->saves.size(), 3u);
  for (const auto& p : saves->saves) {
    EXPECT_EQ(p.drawingId, "d1");
    EXPECT_EQ(p.origin, "ml");
    EXPECT_EQ(p.sourcePostLocalId, "post-1");
    EXPECT_EQ(p.aiPrompt, "a fox");
  }
  EXPECT_EQ(saves->saves[1].paintedIndices, (std::vector<std::int64_t>{3, 4}));
  EXPECT_TRUE(saves->saves[2].paintedIndices.empty());
}

TEST_F(GameSessionTest, TheAutosaveSavesOnlyWhatChangedSinceTheLastSave) {
  saves->records["d1"] = {{3}, false};
  GameSession s = session();
  auto& board = *s.board();
  ASSERT_EQ(board.paintedCount.get(), 1) << "restored through the session's store";
  s.saveIfChanged();
  EXPECT_TRUE(saves->saves.empty()) << "what was restored counts as saved";

  board.paintCells({{1, 1}});
  s.saveIfChanged();
  s.saveIfChanged();
  ASSERT_EQ(saves->saves.size(), 1u);
  EXPECT_EQ(saves->saves[0].paintedIndices, (std::vector<std::int64_t>{3, 4}));
  EXPECT_EQ(saves->saves[0].origin, "catalog") << "the default stamp";
  EXPECT_EQ(saves->saves[0].sourcePostLocalId, std::nullopt);
}

TEST_F(GameSessionTest, OnboardingAndAMissingStoreSaveNothing) {
  GameSession onboarding = session({}, /*onboarding=*/true);
  onboarding.board()->paintCells({{0, 1}});
  onboarding.saveIfChanged();
  onboarding.saveProgress();
  EXPECT_TRUE(saves->saves.empty());

  // No store given and none installed: the board is still playable and its saves are dropped.
  ASSERT_EQ(BoardSaveStore::shared(), nullptr);
  GameSession alone({.drawing = sessionDrawing(), .defaults = defaults.get()});
  EXPECT_TRUE(alone.board()->paintCell(0, 1));
  alone.board()->afterPaint();
  alone.saveIfChanged();
  EXPECT_EQ(alone.board()->lastSavedPaintedCount(), 1);
}

}  // namespace
}  // namespace dotwell::test

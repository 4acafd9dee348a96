// The game screen's lifecycle on the virtual clock: the appear steps once per content, the
// autosave tick, the background save, onboarding boards, the load-error board, and what a
// picked drawing starts from.
#include <Game/tests/GameTestFixture.h>

#include <Game/GameView.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Adds nothing to GameTest beyond a name for this group.
class GameLifecycleTest : public GameTest {};

// The second appear must be ignored as a whole: each list below would otherwise hold two entries.
TEST_F(GameLifecycleTest, AppearingTwiceRunsTheAppearStepsOnce) {
  auto game = content();
  game->handleAppear();
  game->handleAppear();
  EXPECT_EQ(projects->prepared, std::vector<std::string>{"g1"});
  EXPECT_EQ(shell->currentDrawings, std::vector<std::string>{"g1"});
  ASSERT_EQ(shell->navigations.size(), 1u);
  EXPECT_EQ(shell->navigations[0], (std::pair<std::string, std::string>{"catalog", "ingame_screen"}));
  EXPECT_EQ(defaults->string(kResumeDrawingKey), "g1");
  EXPECT_EQ(BoardModel::current(), game->model());
  EXPECT_EQ(shell->drawingState, GameDrawingState::started);
  game->handleDisappear();
}

// Two painted cells still make one save, since a save covers what has gathered since the last one.
// The held rows have unsaved cells too, so there it is the result or the time-lapse alone that
// stops the save.
TEST_F(GameLifecycleTest, AutosaveSavesOnlyWhenCellsChangedAndNothingHoldsIt) {
  struct Case {
    const char* name;
    int paint;  // cells painted before the ticks
    bool showResult;
    bool timelapse;
    std::size_t saves;  // within a second
  };
  const Case cases[] = {{"painted", 2, false, false, 1},
                        {"nothing painted", 0, false, false, 0},
                        {"result shown", 2, true, false, 0},
                        {"time-lapse running", 2, false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Saves and records outlive a row: old saves would be counted again, and an old record could
    // open the next board already painted.
    saves->saves.clear();
    saves->records.clear();
    auto game = content();
    game->handleAppear();
    auto& board = *game->model();
    for (int i = 0; i < c.paint; ++i) board.paintCells({{i, 0}});
    game->showResult.set(c.showResult);
    board.timelapseRunning.set(c.timelapse);
    loop.advance(1s);
    EXPECT_EQ(saves->saves.size(), c.saves);
    loop.advance(5s);
    EXPECT_EQ(saves->saves.size(), c.saves) << "ticks without new cells save nothing";
    // The holds are lifted only after the counts are read, because the cells they held back could
    // be saved from here on.
    game->showResult.set(false);
    board.timelapseRunning.set(false);
    game->handleDisappear();
  }
}

TEST_F(GameLifecycleTest, AutosaveWaitsForAPauseButNeverMoreThanASecond) {
  // Painting that goes on saves within a second of its first unsaved cell; painting that stops
  // saves half a second later; a kill then loses at most the last second.
  auto game = content();
  game->handleAppear();
  auto& board = *game->model();
  board.paintCells({{0, 0}});
  loop.advance(300ms);
  EXPECT_TRUE(saves->saves.empty()) << "painting may go on";
  // 800 ms after the only cell, so the half-second pause has passed.
  loop.advance(500ms);
  ASSERT_EQ(saves->saves.size(), 1u) << "saved once painting paused";
  EXPECT_EQ(saves->saves.back().paintedIndices.size(), 1u);
  // A cell every 200 ms: no pause, yet each cell is saved within a second.
  const std::size_t savesBefore = saves->saves.size();
  const std::vector<BoardCell> cells = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}};
  // The 200 ms gaps are shorter than the half-second pause, so the saves during these 1.8 seconds
  // have to come from the one-second limit.
  for (const auto& cell : cells) {
    board.paintCells({cell});
    loop.advance(200ms);
  }
  EXPECT_GE(saves->saves.size(), savesBefore + 2) << "saved while painting went on";
  loop.advance(1s);
  // A save holds the whole painted set, not just the new cells: nine from the loop and the one
  // before it make ten.
  EXPECT_EQ(saves->saves.back().paintedIndices.size(), cells.size() + 1);
  game->handleDisappear();
}

TEST_F(GameLifecycleTest, GoingToTheBackgroundSavesAtOnce) {
  auto game = content();
  game->handleAppear();
  game->model()->paintCells({{0, 0}});
  auto& lifecycle = platform::system::ApplicationLifecycle::shared();
  // The loop is not run before the check, so the save has to happen inside the state change and
  // cannot wait for a tick.
  lifecycle.setState(platform::system::ApplicationState::Inactive);
  ASSERT_EQ(saves->saves.size(), 1u) << "saved as soon as the app stopped being active";
  EXPECT_EQ(saves->saves[0].paintedIndices, std::vector<std::int64_t>{0});
  lifecycle.setState(platform::system::ApplicationState::Background);
  // No cell is painted between this and the disappear, so the one save counted at the end shows
  // that disappearing saves even without new cells.
  saves->saves.clear();
  game->handleDisappear();
  // Coming back and leaving again, with a fresh cell painted, gives a listener left behind by the
  // gone screen every reason to save.
  lifecycle.setState(platform::system::ApplicationState::Active);
  game->model()->paintCells({{1, 0}});
  lifecycle.setState(platform::system::ApplicationState::Background);
  EXPECT_EQ(saves->saves.size(), 1u) << "only the disappear save; the gone screen does not save";
}

TEST_F(GameLifecycleTest, DisappearSavesStopsTheCountdownAndRecordsTheWayBack) {
  // The countdown starts at appear only when every tutorial is done, so this has to come first.
  progress->discoverAll();
  auto game = content();
  game->handleAppear();
  EXPECT_EQ(progress->countdownStarts, 1) << "every tutorial is done";
  game->model()->paintCells({{0, 0}});
  game->handleDisappear();
  EXPECT_EQ(saves->saves.size(), 1u);
  EXPECT_EQ(progress->countdownStops, 1);
  // The way back is the pair recorded at appear with its ends swapped.
  EXPECT_EQ(shell->navigations.back(), (std::pair<std::string, std::string>{"ingame_screen", "catalog"}));
  loop.advance(10s);
  EXPECT_EQ(saves->saves.size(), 1u) << "no tick after the screen went";
}

// A tutorial phase other than 0 makes the screen ineligible and stops the countdown; going back to
// 0 starts it again, without a new appear. The loop must run after each change before the counts
// are read.
TEST_F(GameLifecycleTest, CountdownFollowsItsEligibility) {
  progress->discoverAll();
  auto game = content();
  game->handleAppear();
  ASSERT_EQ(progress->countdownStarts, 1);
  game->tutorialPhase.set(1);
  loop.runUntilIdle();
  EXPECT_EQ(progress->countdownStops, 1);
  game->tutorialPhase.set(0);
  loop.runUntilIdle();
  EXPECT_EQ(progress->countdownStarts, 2);
  game->handleDisappear();
}

// The set callback marks the board as onboarding. The five seconds cover the autosave tick, and
// the disappear covers the save on leaving; neither may write.
TEST_F(GameLifecycleTest, OnboardingBoardNeverSavesNorWritesTheResumeKey) {
  auto game = content({.drawing = gameDrawing(), .onboardingDone = [] {}});
  game->handleAppear();
  game->model()->paintCells({{0, 0}});
  loop.advance(5s);
  game->handleDisappear();
  EXPECT_TRUE(saves->saves.empty());
  EXPECT_FALSE(defaults->string(kResumeDrawingKey).has_value());
  EXPECT_TRUE(progress->achievements.empty()) << "no pixel achievements in onboarding";
}

// A game is still made in each case, with the error held by its model. The row then goes through
// the tick, the background and the disappear, since each of these saves on a normal board.
TEST_F(GameLifecycleTest, MissingOrBadDrawingShowsTheErrorAndNeverSaves) {
  struct Case {
    const char* name;
    std::optional<DrawingRaw> drawing;
    const char* packaged;  // the package's drawing.json; nullptr: none
  };
  DrawingRaw noMatrix;
  noMatrix.id = "picked-post";
  // The main bundle root is shared by the whole process. It is kept here and put back after the
  // loop, as later tests open the real packaged drawing.
  const auto packageRoot = platform::Bundle::main().resourcePath();
  const Case cases[] = {{"no packaged file", std::nullopt, nullptr},
                        {"packaged file is not a drawing", std::nullopt, "<html>not json</html>"},
                        {"truncated packaged file", std::nullopt, R"({"id":"x","colors":{"1":"#FFF)"},
                        {"a picked post without a matrix", noMatrix, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own folder, so a drawing.json written for one row is not found by another.
    const auto package = dir.path() / "package" / c.name;
    std::filesystem::create_directories(package);
    if (c.packaged) platform::writeFileAtomically(package / "drawing.json", std::string_view(c.packaged));
    platform::Bundle::setMainRoot(package);
    auto game = content({.drawing = c.drawing});
    EXPECT_TRUE(game->model()->loadError.get().has_value());
    game->handleAppear();
    loop.advance(5s);
    platform::system::ApplicationLifecycle::shared().setState(platform::system::ApplicationState::Background);
    game->handleDisappear();
    // Returns the shared lifecycle to its starting state, so that going to the background is a
    // change again in the next row.
    platform::system::ApplicationLifecycle::shared().reset();
    EXPECT_TRUE(saves->saves.empty());
  }
  platform::Bundle::setMainRoot(packageRoot);
}

TEST_F(GameLifecycleTest, PackagedDrawingOpensWithoutOne) {
  const auto packaged = GameContent::packagedDrawing();
  ASSERT_TRUE(packaged.has_value());
  // Empty inputs fall back to the packaged drawing and take "bundle" as their identity, having no
  // drawing id to use.
  auto game = content({});
  EXPECT_FALSE(game->model()->loadError.get().has_value());
  EXPECT_EQ(gameContentIdentity({}), "bundle");
}

TEST_F(GameLifecycleTest, PickingARecommendedPostStartsFromFreshInputs) {
  CatalogPost post;
  post.post_id = "next-post";
  post.local_id = "local-9";
  post.data.colors = std::map<std::string, std::string>{{"1", "#123456"}};
  post.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 1}, {0, 1}};
  bool onboardingEnded = false;
  // The post id becomes the content's identity, while the local id travels separately as the
  // source post.
  const auto inputs = pickedInputs(post, [&] { onboardingEnded = true; });
  EXPECT_EQ(gameContentIdentity(inputs), "next-post");
  EXPECT_EQ(inputs.source, Analytics::DrawingStartedSource::resultRecommended);
  EXPECT_EQ(inputs.startInterstitialPolicy, DrawingStartInterstitialPolicy::always);
  EXPECT_TRUE(inputs.fromCatalog);
  EXPECT_EQ(inputs.sourcePostLocalId, "local-9");
  EXPECT_FALSE(inputs.aiPrompt.has_value());
  inputs.onboardingDone();
  EXPECT_TRUE(onboardingEnded) << "onboarding's completion carries over";
  auto game = content(inputs);
  EXPECT_TRUE(game->adGate.get());
  EXPECT_FALSE(game->showResult.get());
  EXPECT_EQ(game->drawingTutorialPhase.get(), 0);
  // The matrix holds three cells of colour 1 and one 0, and a 0 is not counted as foreground.
  EXPECT_EQ(game->model()->foreground(), 3);
}

TEST_F(GameLifecycleTest, BabyModeClosesTheSettings) {
  auto game = content();
  game->handleAppear();
  game->showSettings.set(true);
  shell->baby.set(true);
  // Read without running the loop, so the panel has to close within the set itself.
  EXPECT_FALSE(game->showSettings.get());
  game->handleDisappear();
}

TEST_F(GameLifecycleTest, DelayedStepsOutlivingTheScreenDoNothing) {
  auto game = content();
  game->handleAppear();
  // Held apart from the game, so that the board can still be read after the game is destroyed.
  auto board = game->model();
  paintColour(*board, 3);
  ASSERT_EQ(board->completionFlashes.get().size(), 1u);
  // Starts the delayed removal of the flash. The game is gone before the delay ends, so the step
  // must check that its screen still exists before it touches anything.
  game->expireCompletionFlash(board->completionFlashes.get()[0].id);
  game->handleDisappear();
  game.reset();
  loop.advance(1s);
  EXPECT_EQ(board->completionFlashes.get().size(), 1u) << "the step found no screen and left the board alone";
}

}  // namespace
}  // namespace dotwell::test

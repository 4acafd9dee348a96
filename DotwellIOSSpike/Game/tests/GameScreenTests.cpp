// The game screen headless, end to end: it opens on a drawing, a swatch tap picks a colour, a
// drag paints, the autosave keeps the progress within a second, and the same drawing opened
// again comes back painted. Also the layers a person sees at the start and with a load error.
#include <Game/tests/GameTestFixture.h>

#include <Game/BoardMTKView.h>
#include <Game/GameLayout.h>
#include <Game/GameView.h>

#include <BoardRender/BoardRenderer.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>

#include <cmath>
#include <optional>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using namespace std::chrono_literals;

// A 12 × 12 drawing of two colours in halves, large enough to hit with a finger.
DrawingRaw screenDrawing() {
  std::vector<std::vector<std::int64_t>> rows(12, std::vector<std::int64_t>(12, 1));
  for (auto& row : rows)
    for (std::size_t c = 6; c < 12; ++c) row[c] = 2;
  return drawing(rows, {"#E63946", "#1D3557"}, "screen-1");
}

class GameScreenTest : public GameTest {
 protected:
  GameScreenTest() { BoardSaveStore::setShared(saves); }
  ~GameScreenTest() override {
    // A shown board may leave frames on the GPU thread; they finish here, or the process could
    // exit while the driver still compiles a shader and tear its libraries down under it.
    platform::gpu::Device::shared().waitUntilIdle();
    loop.runUntilIdle();
    BoardSaveStore::setShared(nullptr);
  }

  std::shared_ptr<decl::HostingView> open(platform::ui::TestDriver& driver, GameInputs inputs) {
    auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameView(std::move(inputs))));
    driver.install(host);
    driver.advance(0.5);
    return host;
  }
  struct ShownGame {
    std::shared_ptr<GameContent> game;
    std::shared_ptr<decl::HostingView> host;
  };
  /// The screen drawing's game in `driver`, every tool's and the first drawing's tutorial seen
  /// before it opens, so that none opens by itself.
  ShownGame showWithTutorialsSeen(platform::ui::TestDriver& driver) {
    progress->discoverAll();
    auto all = progress->features.get();
    all.insert("FirstDrawingTutorialCompleted");
    progress->features.set(all);
    ShownGame shown{GameContent::make({.drawing = screenDrawing()}, nullptr), nullptr};
    shown.host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(shown.game)));
    driver.install(shown.host);
    driver.advance(0.5);
    return shown;
  }
};

TEST_F(GameScreenTest, PaintsSavesAndComesBackRestored) {
  progress->features.set({"FirstDrawingTutorialCompleted"});
  {
    platform::ui::TestDriver driver(loop);
    auto game = GameContent::make({.drawing = screenDrawing()}, nullptr);
    auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
    driver.install(host);
    driver.advance(0.5);
    auto* swatch = host->findNode("swatch.1");
    ASSERT_NE(swatch, nullptr) << driver.dumpTree();
    const auto swatchFrame = host->windowFrame(*swatch);
    driver.tap({swatchFrame.x() + swatchFrame.width() / 2, swatchFrame.y() + swatchFrame.height() / 2});
    driver.advance(0.3);
    auto board = BoardModel::current();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->selectedIndex.get(), 1);

    // Drag along the middle row across the cells of colour 1, from its first cell to its last.
    const auto boards = driver.findAll(
        [](const platform::ui::View& v) { return dynamic_cast<const BoardMTKView*>(&v) != nullptr; });
    ASSERT_EQ(boards.size(), 1u);
    auto* surface = boards[0];
    const auto renderer = game->renderer.lock();
    ASSERT_NE(renderer, nullptr) << "the renderer runs on llvmpipe";
    const auto size = surface->bounds().size;
    std::vector<std::int64_t> cols;
    for (std::int64_t c = 0; c < board->cols(); ++c)
      if (board->value(c, 6) == 1) cols.push_back(c);
    ASSERT_FALSE(cols.empty());
    auto onScreen = [&](std::int64_t col) {
      const auto p = renderer->cellScreenPoint(col, 6, size);
      return platform::ui::Point{p.x + surface->frame().x(), p.y + surface->frame().y()};
    };
    const auto before = board->paintedCount.get();
    driver.drag(onScreen(cols.front()), onScreen(cols.back()), 0.3, 20);
    EXPECT_GT(board->paintedCount.get(), before) << "the drag painted colour 1";
    EXPECT_GE(board->inputCompleteToken.get(), 1) << "the touch sequence ended";
    const auto painted = board->paintedCount.get();
    ASSERT_TRUE(saves->saves.empty());
    driver.advance(1.0);
    ASSERT_FALSE(saves->saves.empty()) << "the autosave kept it within a second";
    EXPECT_EQ(static_cast<std::int64_t>(saves->saves.back().paintedIndices.size()), painted);
  }
  loop.runUntilIdle();
  {
    platform::ui::TestDriver driver(loop);
    auto host = open(driver, {.drawing = screenDrawing()});
    auto board = BoardModel::current();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->paintedCount.get(), static_cast<std::int64_t>(saves->saves.back().paintedIndices.size()));
  }
}

TEST_F(GameScreenTest, StartGateCoversTheBoardUntilPlayMayBegin) {
  ads->showSeconds = 2;
  platform::ui::TestDriver driver(loop);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(
      GameView({.drawing = screenDrawing(), .startInterstitialPolicy = DrawingStartInterstitialPolicy::always})));
  driver.install(host);
  driver.advance(0.1);
  EXPECT_NE(host->findNode("game.startGate"), nullptr);
  driver.advance(2.5);
  EXPECT_EQ(host->findNode("game.startGate"), nullptr);
  EXPECT_NE(host->findNode("hud"), nullptr);
}

// A countdown reward adds boosters and the gift counts down with no change on the board: the tool
// row and the top bar must show the store's new values all the same.
TEST_F(GameScreenTest, TheHudShowsAStockOrGiftChangeMadeOutsideTheBoardAtOnce) {
  progress->discoverAll();
  progress->unlockStates[BoardTool::bucket] = {.value = 10, .state = 1};
  progress->giftSeconds = 300;
  platform::ui::TestDriver driver(loop);
  auto host = open(driver, {.drawing = screenDrawing()});
  ASSERT_NE(host->findText("5:00"), nullptr) << driver.dumpTree();
  ASSERT_EQ(host->findText("12"), nullptr);

  progress->unlockStates[BoardTool::bucket] = {.value = 12, .state = 0};
  progress->quantities.set({{"bonus_bucket", 12}});
  driver.advance(0.1);
  EXPECT_NE(host->findText("12"), nullptr) << "the bucket's badge shows the new stock";

  driver.advance(1.0);
  EXPECT_EQ(progress->giftTicks, 1);
  EXPECT_NE(host->findText("4:59"), nullptr) << "the gift countdown shows the tick";
}

// While the gift counts down, each second changes the top bar's text and nothing else: the bar
// follows the countdown itself, and the game screen is not rebuilt once a second.
TEST_F(GameScreenTest, TheGiftCountdownRebuildsTheTopBarAloneWhileItShows) {
  progress->discoverAll();
  progress->giftSeconds = 300;
  platform::ui::TestDriver driver(loop);
  auto game = GameContent::make({.drawing = screenDrawing()}, nullptr);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  driver.advance(0.5);
  ASSERT_NE(host->findText("5:00"), nullptr) << driver.dumpTree();
  int screenChanges = 0;
  auto counting = game->objectWillChange().sink([&](const int&) { ++screenChanges; });
  const int ticksBefore = progress->giftTicks;
  driver.advance(3.0);
  ASSERT_EQ(progress->giftTicks - ticksBefore, 3);
  EXPECT_NE(host->findText(giftCountdownText(progress->giftSeconds)), nullptr) << "the bar shows each tick";
  EXPECT_EQ(screenChanges, 0) << "the ticks rebuild the top bar, not the game screen";
}

TEST_F(GameScreenTest, LoadErrorReplacesTheHud) {
  DrawingRaw broken;
  broken.id = "broken";
  platform::ui::TestDriver driver(loop);
  auto host = open(driver, {.drawing = broken});
  EXPECT_NE(host->findNode("game.loadError"), nullptr);
  EXPECT_EQ(host->findNode("hud"), nullptr);
  EXPECT_EQ(host->findNode("palette"), nullptr);
}

TEST_F(GameScreenTest, OnboardingShowsOnlyTheSkipButtonAndThePalette) {
  int finished = 0;
  platform::ui::TestDriver driver(loop);
  auto host = open(driver, {.drawing = screenDrawing(), .onboardingDone = [&] { ++finished; }});
  EXPECT_NE(host->findNode("hud.skip"), nullptr);
  EXPECT_EQ(host->findNode("topbar"), nullptr);
  EXPECT_EQ(host->findNode("hud.toolrow"), nullptr);
  EXPECT_EQ(host->findNode("hud.rule"), nullptr);
  EXPECT_EQ(host->findNode("hud.banner"), nullptr);
  EXPECT_NE(host->findNode("palette"), nullptr);
  const auto skip = host->windowFrame(*host->findNode("hud.skip"));
  driver.tap({skip.x() + skip.width() / 2, skip.y() + skip.height() / 2});
  driver.advance(0.3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(projects->archived, std::vector<std::string>{"screen-1"}) << "archived before onboarding ends";
}

// The board is drawn only between the HUD's opaque bars while the HUD shows whole: from the top
// bar's lower edge to the top of the bottom panel (above the tool row). The result hides the HUD
// and gives the board its whole drawable at once; closing it brings the cover back. The board
// view itself stays through both.
TEST_F(GameScreenTest, TheBoardIsDrawnOnlyBetweenTheHudBarsWhileTheHudShows) {
  platform::ui::TestDriver driver(loop);
  const auto shown = showWithTutorialsSeen(driver);
  const auto& game = shown.game;
  const auto& host = shown.host;
  // Found again at each step, so a board made anew would show.
  const auto boardView = [&]() -> BoardMTKView* {
    const auto boards = driver.findAll(
        [](const platform::ui::View& v) { return dynamic_cast<const BoardMTKView*>(&v) != nullptr; });
    EXPECT_EQ(boards.size(), 1u);
    return boards.empty() ? nullptr : static_cast<BoardMTKView*>(boards[0]);
  };
  const auto drawnArea = [&] {
    const auto* view = boardView();
    return view ? view->gpuView()->drawnArea() : std::nullopt;
  };
  auto* board = boardView();
  ASSERT_NE(board, nullptr);
  const auto* bar = host->findNode("topbar");
  const auto* tools = host->findNode("hud.toolrow");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(tools, nullptr);
  const double perPoint = board->gpuView()->drawableSize().height / board->bounds().height();
  const auto area = board->gpuView()->drawnArea();
  ASSERT_TRUE(area) << "the bars cover the board's top and bottom";
  EXPECT_EQ(area->y, static_cast<int>(std::floor(host->windowFrame(*bar).maxY() * perPoint)));
  EXPECT_LE(area->y + area->height, static_cast<int>(std::ceil(host->windowFrame(*tools).minY() * perPoint)));
  EXPECT_GT(area->y + area->height, static_cast<int>(host->windowFrame(*tools).minY() * perPoint) - 20 * perPoint)
      << "the panel starts just above its tool row";
  EXPECT_EQ(area->width, static_cast<int>(board->gpuView()->drawableSize().width));

  game->showResult.set(true);
  driver.advance(0.05);
  EXPECT_EQ(drawnArea(), std::nullopt) << "the HUD fades out over the whole board";
  EXPECT_EQ(boardView(), board) << "the board is kept, with its renderer, under the result";
  game->showResult.set(false);
  driver.advance(0.5);
  EXPECT_EQ(drawnArea(), area);
  EXPECT_EQ(boardView(), board);
}

// The tutorials lay their screen-sized overlay over the screen: the HUD under it stays where it
// was, in both phases, for every tool and for the first drawing's tutorial.
TEST_F(GameScreenTest, TheTutorialsMoveNothingUnderTheirOverlay) {
  platform::ui::TestDriver driver(loop);
  const auto shown = showWithTutorialsSeen(driver);
  const auto& game = shown.game;
  const auto& host = shown.host;
  const auto frameOf = [&](const char* id) {
    const auto* node = host->findNode(id);
    EXPECT_NE(node, nullptr) << id;
    return node ? host->windowFrame(*node) : platform::ui::Rect{};
  };
  const auto bar = frameOf("topbar");
  const auto palette = frameOf("palette");
  for (const auto tool : {BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger, BoardTool::fireworks})
    for (const std::int64_t phase : {1, 2}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(tool) << " phase " << phase);
      // As after an unlock: its panel shows over the screen and its closing starts the tutorial.
      game->unlockPanelTool.set(tool);
      driver.advance(0.5);
      game->finishUnlockPanel(tool);
      game->tutorialPhase.set(phase);
      driver.advance(0.5);
      ASSERT_NE(host->findNode("tutorial.booster"), nullptr);
      EXPECT_EQ(frameOf("topbar"), bar);
      EXPECT_EQ(frameOf("palette"), palette);
      game->tutorialTool.set(std::nullopt);
      game->tutorialPhase.set(0);
      driver.advance(0.5);
    }
  // The first drawing's tutorial is the same overlay on a swatch.
  for (const std::int64_t phase : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "first drawing, phase " << phase);
    game->drawingTutorialPhase.set(phase);
    driver.advance(0.5);
    ASSERT_NE(host->findNode("tutorial.firstDrawing"), nullptr);
    EXPECT_EQ(frameOf("topbar"), bar);
    EXPECT_EQ(frameOf("palette"), palette);
  }
}

}  // namespace
}  // namespace dotwell::test

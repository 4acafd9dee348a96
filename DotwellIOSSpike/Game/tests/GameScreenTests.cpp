// The game screen headless, end to end: it opens on a drawing, a swatch tap picks a colour, a
// drag paints, the autosave keeps the progress within a second, and the same drawing opened
// again comes back painted. Also the layers a person sees at the start and with a load error, the
// wheel over the palette, the result made before the time-lapse ends and its replay asked of the
// board, the sheets' order, and the screen drawn through a storm of random input.
#include <Game/tests/GameTestFixture.h>

#include <Game/BoardMTKView.h>
#include <Game/GameLayout.h>
#include <Game/GameView.h>

#include <BoardRender/BoardRenderer.h>
#include <Settings/SFXPlayer.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <fmt/core.h>

#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <random>
#include <string>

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
    return show(driver);
  }
  /// The screen drawing's game in `driver`, half a second after it opened.
  ShownGame show(platform::ui::TestDriver& driver) {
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
    const auto [game, host] = show(driver);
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

TEST_F(GameScreenTest, OnboardingsSkipWorksThroughTheFirstTutorialStepsVeil) {
  // The first-drawing tutorial's first step veils the screen but for its swatch; the skip button
  // stays above the veil and ends onboarding from there.
  int finished = 0;
  platform::ui::TestDriver driver(loop);
  auto game = GameContent::make({.drawing = screenDrawing(), .onboardingDone = [&] { ++finished; }}, nullptr);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  driver.advance(0.5);
  game->drawingTutorialPhase.set(1);
  driver.advance(0.5);
  ASSERT_NE(host->findNode("tutorial.firstDrawing"), nullptr);
  const auto* lifted = host->findNode("tutorial.onboardingHeader");
  ASSERT_NE(lifted, nullptr);
  const auto skip = host->windowFrame(*host->findNode("hud.skip"));
  driver.tap(skip.center());
  driver.advance(0.3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(projects->archived, std::vector<std::string>{"screen-1"});
  // Once the step is over the header is the HUD's own again.
  game->drawingTutorialPhase.set(2);
  driver.advance(0.5);
  EXPECT_EQ(host->findNode("tutorial.onboardingHeader"), nullptr);
  host.reset();
  loop.runUntilIdle();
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

// The result view raises its coins and chrome only on seeing the time-lapse end, so the screen
// must make it before then: the result comes while the first run is waiting or running, and
// the run ends under it.
TEST_F(GameScreenTest, TheResultIsMadeBeforeTheFirstTimelapseEnds) {
  platform::ui::TestDriver driver(loop);
  const auto shown = showWithTutorialsSeen(driver);
  const auto& game = shown.game;
  const auto renderer = game->renderer.lock();
  ASSERT_NE(renderer, nullptr) << "the renderer runs on llvmpipe";
  auto board = game->model();
  paintColour(*board, 1);
  paintColour(*board, 2);
  bool sawRun = false;
  for (int step = 0; step < 200 && !game->showResult.get(); ++step) {
    driver.advance(0.02);
    sawRun = sawRun || board->timelapseRunning.get();
    ASSERT_FALSE(sawRun && !board->timelapseRunning.get()) << "the first run ended before the result came";
  }
  ASSERT_TRUE(game->showResult.get());
  EXPECT_TRUE(board->timelapseRunning.get() || renderer->firstTimelapsePending());
  driver.advance(6.0);
  EXPECT_FALSE(board->timelapseRunning.get()) << "and it ends while the result shows";
  EXPECT_TRUE(game->showResult.get());
}

// The result's replay control asks the board for a replay: the renderer's next frame plays
// "click" and "applause" and replays the picture, and a second tap while that replay runs is
// dropped (no cue, the replay is not restarted).
TEST_F(GameScreenTest, TheResultsReplayGoesThroughTheBoardsReplayRequest) {
  using platform::media::AudioEngine;
  std::shared_ptr<AudioEngine> engine;
  SFXPlayer::setShared(
      std::make_unique<SFXPlayer>(SettingsStore::shared(), platform::Bundle::main(), [&](const auto& format) {
        engine = std::make_shared<AudioEngine>(
            platform::media::AudioEngineOptions{format, SFXPlayer::kVoiceCount, 512, true});
        return engine;
      }));
  struct DropPlayer {
    ~DropPlayer() { SFXPlayer::setShared(nullptr); }
  } dropPlayer;
  SettingsStore::shared().setSfx(true);
  // Voices that are playing effect `name` (the engine renders by hand, so a started cue stays).
  const auto voicesOf = [&](std::string_view name) {
    std::atomic<bool> done{false};
    SFXPlayer::shared().playbackQueue().post([&] { done = true; });
    loop.runUntil([&] { return done.load(); });
    const auto buffer = SFXPlayer::shared().bufferFor(name, 1.0f);
    int n = 0;
    for (int v = 0; v < engine->voiceCount(); ++v)
      if (engine->voiceState(v).playing && engine->voiceState(v).buffer == buffer) ++n;
    return n;
  };

  platform::ui::TestDriver driver(loop);
  const auto shown = showWithTutorialsSeen(driver);
  const auto& game = shown.game;
  const auto renderer = game->renderer.lock();
  ASSERT_NE(renderer, nullptr) << "the renderer runs on llvmpipe";
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(SFXPlayer::shared().hasEffect("click") && SFXPlayer::shared().hasEffect("applause"));
  auto board = game->model();
  paintColour(*board, 1);
  paintColour(*board, 2);
  driver.advance(6.0);  // the result framing and the first run
  ASSERT_TRUE(game->showResult.get());
  ASSERT_FALSE(board->timelapseRunning.get());
  ASSERT_EQ(voicesOf("click"), 0);

  auto actions = game->resultActions();
  actions.onReplay();
  driver.advance(1.0 / 30);
  ASSERT_TRUE(renderer->timelapse().has_value()) << "the next frame starts the replay";
  EXPECT_FALSE(renderer->timelapse()->first);
  EXPECT_TRUE(board->timelapseRunning.get());
  EXPECT_EQ(voicesOf("click"), 1);
  EXPECT_EQ(voicesOf("applause"), 1);
  const double startedAt = renderer->timelapse()->phaseStart;
  driver.advance(0.3);
  ASSERT_TRUE(renderer->timelapse().has_value());
  const auto marked = renderer->timelapse()->fgIndex;

  actions.onReplay();
  driver.advance(1.0 / 30);
  EXPECT_EQ(board->timelapseReplayToken, 2);
  ASSERT_TRUE(renderer->timelapse().has_value());
  EXPECT_GE(renderer->timelapse()->fgIndex, marked) << "the running replay is not restarted";
  EXPECT_GE(renderer->timelapse()->phaseStart, startedAt);
  EXPECT_EQ(voicesOf("click"), 1) << "the request during the replay plays nothing";
  EXPECT_EQ(voicesOf("applause"), 1);
  driver.advance(4.0);
  EXPECT_FALSE(renderer->timelapse().has_value());
  EXPECT_FALSE(board->timelapseRunning.get());
  EXPECT_EQ(voicesOf("click"), 1) << "nor is it kept for after the replay";
}

// The sheets lie texture, music, settings from the bottom up. The settings view brings no scrim
// of its own: a tap beside it reaches what lies under it and leaves it open; its own close
// button closes it, moving it out to the bottom.
TEST_F(GameScreenTest, TheSheetsStackTextureMusicSettingsAndTheSettingsCloseOnlyThemselves) {
  // Not every tutorial seen: no booster countdown chip over the board area.
  progress->features.set({"FirstDrawingTutorialCompleted"});
  platform::ui::TestDriver driver(loop);
  const auto [game, host] = show(driver);
  game->showSettings.set(true);
  game->showMusic.set(true);
  game->showStyles.set(true);
  driver.advance(0.5);
  std::vector<std::string> sheets;  // in tree order, which is the drawing order among equals
  std::vector<const platform::ui::decl::Node*> stack{host->rootNode()};
  while (!stack.empty()) {
    const auto* n = stack.back();
    stack.pop_back();
    const auto& id = n->accessibilityIdentifier;
    if (id == "game.textureSheet" || id == "game.musicSheet" || id == "game.settings") sheets.push_back(id);
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  EXPECT_EQ(sheets, (std::vector<std::string>{"game.textureSheet", "game.musicSheet", "game.settings"}));

  game->showMusic.set(false);
  game->showStyles.set(false);
  driver.advance(0.5);
  const auto* settings = host->findNode("game.settings");
  ASSERT_NE(settings, nullptr) << driver.dumpTree();
  const auto open = host->windowFrame(*settings);
  const platform::ui::Point beside{8, open.maxY() + 0.5 * (driver.device().screenHeight - open.maxY())};
  ASSERT_FALSE(open.contains(beside));
  driver.tap(beside);
  driver.advance(0.3);
  EXPECT_TRUE(game->showSettings.get()) << "a tap beside the settings leaves them open";

  const auto* close = host->findNode("panel.close");
  ASSERT_NE(close, nullptr);
  const auto closeFrame = host->windowFrame(*close);
  // Whether a node of that identifier is on its way out (drawn by its removal transition).
  const auto leaving = [&](std::string_view id) {
    std::vector<const platform::ui::decl::Node*> nodes{host->rootNode()};
    while (!nodes.empty()) {
      const auto* n = nodes.back();
      nodes.pop_back();
      for (const auto& l : n->leaving())
        if (l->accessibilityIdentifier == id) return true;
      for (const auto& c : n->children()) nodes.push_back(c.get());
      for (const auto& c : n->leaving()) nodes.push_back(c.get());
    }
    return false;
  };
  driver.tap({closeFrame.midX(), closeFrame.midY()});
  driver.advance(0.1);
  EXPECT_FALSE(game->showSettings.get());
  EXPECT_EQ(host->findNode("game.settings"), nullptr);
  EXPECT_TRUE(leaving("game.settings")) << "its removal is animated";
  driver.advance(0.3);
  EXPECT_FALSE(leaving("game.settings"));
}

// At a desktop the wheel over the palette moves the strip along its swatches; it does not zoom
// the board under it.
TEST_F(GameScreenTest, TheWheelOverThePaletteScrollsItInsteadOfZoomingTheBoard) {
  progress->features.set({"FirstDrawingTutorialCompleted"});
  std::vector<std::string> colours;
  std::vector<std::vector<std::int64_t>> rows(4, std::vector<std::int64_t>(20));
  for (std::int64_t c = 0; c < 20; ++c) {
    colours.push_back(fmt::format("#{:02X}{:02X}80", 10 * c, 255 - 10 * c));
    for (auto& row : rows) row[static_cast<std::size_t>(c)] = c + 1;
  }
  platform::ui::TestDriver driver(loop);
  auto game = GameContent::make({.drawing = drawing(rows, colours, "palette-20")}, nullptr);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  driver.advance(0.5);
  const auto* first = host->findNode("swatch.1");
  const auto* palette = host->findNode("palette");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(palette, nullptr);
  const double before = host->windowFrame(*first).minX();
  const auto renderer = game->renderer.lock();
  ASSERT_NE(renderer, nullptr);
  const float zoom = renderer->camera().zoom();
  const auto strip = host->windowFrame(*palette);
  driver.desktop().wheel({strip.midX(), strip.midY()}, -2);
  driver.advance(0.3);
  EXPECT_LT(host->windowFrame(*host->findNode("swatch.1")).minX(), before) << "the strip moved towards its end";
  EXPECT_EQ(driver.touches().activeCount(), 0u) << "no pinch";
  EXPECT_EQ(renderer->camera().zoom(), zoom) << "the board kept its zoom";
}

// The game screen under a storm of input on the virtual clock, as a person at a desktop would give
// it: random taps (the HUD's buttons among them), drags and two-finger pans over the board, wheel
// turns over the board and the palette, the panels and sheets opened and closed, time passing,
// and the back arrow's interstitial, which takes time; a banner that goes under the panels with
// its creative's fetch joined. After every step the screen, changed or not, must be drawn within
// one frame by the paced host with no change left unbuilt, and the HUD must still answer at the
// end: a lost frame request or a tree that stops rebuilding would leave a dead screen behind.

// A 16 × 16 drawing of four colours in bands, so drags cross colours and the palette has a few.
DrawingRaw stressDrawing() {
  std::vector<std::vector<std::int64_t>> rows(16, std::vector<std::int64_t>(16, 1));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 16; ++c) rows[r][c] = static_cast<std::int64_t>(1 + (r / 4 + c / 8) % 4);
  return drawing(rows, {"#E63946", "#1D3557", "#F1FAEE", "#A8DADC"}, "stress-ai");
}

// A banner as the app's: it goes while a panel suppresses it, and it owns the fetch of its
// creative, which it cancels and joins as it goes, as a video asset joins its fetch. Joined on the
// main thread, the fetch runs the main loop meanwhile, inside the rebuild that removed the banner,
// and reports its end there: a change lands in the middle of that rebuild.
struct StressBannerState : decl::ObservableObject {
  platform::Published<int> fetching{0};
  int joins = 0;
  int joinsTimedOut = 0;
  explicit StressBannerState(RecordingAds& ads) { observe(ads.bannerShown, fetching); }
  bool shown(const RecordingAds& ads) const { return ads.bannerShown.get(); }
};

class StressCreativeFetch {
 public:
  explicit StressCreativeFetch(std::shared_ptr<StressBannerState> state) : state_(std::move(state)) {}
  ~StressCreativeFetch() {
    if (!handle_.isValid()) return;
    if (!handle_.isDone()) ++state_->joins;
    handle_.cancel();
    if (!handle_.join(std::chrono::seconds(5))) ++state_->joinsTimedOut;
  }
  StressCreativeFetch(const StressCreativeFetch&) = delete;
  StressCreativeFetch& operator=(const StressCreativeFetch&) = delete;
  void start() {
    if (!handle_.isValid()) handle_ = platform::spawn(platform::mainExecutor(), fetch(state_));
  }

 private:
  static platform::Task<void> fetch(std::shared_ptr<StressBannerState> state) {
    state->fetching.set(state->fetching.get() + 1);
    try {
      co_await platform::sleep(std::chrono::seconds(20));
    } catch (...) {
      state->fetching.set(state->fetching.get() - 1);
      throw;
    }
    state->fetching.set(state->fetching.get() - 1);
  }
  std::shared_ptr<StressBannerState> state_;
  platform::TaskHandle<void> handle_;
};

struct StressBannerCreative : decl::View<StressBannerCreative> {
  std::shared_ptr<StressBannerState> state;
  // Made afresh with every description; only the first, kept by the node, is started.
  decl::State<std::shared_ptr<StressCreativeFetch>> fetch{std::make_shared<StressCreativeFetch>(state)};
  decl::AnyView body() const {
    return decl::AnyView(platform::ui::Color::rgb(40, 40, 40)).frame(std::nullopt, 50).onAppear([f = *fetch] {
      f->start();
    });
  }
};

struct StressBannerSlot : decl::View<StressBannerSlot> {
  decl::ObservedObject<StressBannerState> state;
  RecordingAds* ads;
  decl::AnyView body() const {
    if (!state->shown(*ads)) return decl::AnyView(platform::ui::Color::clear()).frame(std::nullopt, 0);
    decl::AnyView creative = StressBannerCreative{{}, state.get()};
    if (state->fetching.get() > 0) creative = creative.overlay(decl::Text("loading"));
    return creative;
  }
};

// Its own suite, so it runs in a process of its own beside the screen's other tests.
class GameScreenStressTest : public GameScreenTest {};

TEST_F(GameScreenStressTest, EveryChangeIsDrawnWithinAFrameThroughRandomInput) {
  using platform::ui::Point;
  ads->showSeconds = 0.6;
  const auto banner = std::make_shared<StressBannerState>(*ads);
  ads->banner = [banner, ads = ads.get()] { return decl::AnyView(StressBannerSlot{{}, banner, ads}); };
  // The phone's screen at one pixel a point: what is checked is when frames and rebuilds come, not
  // their pixels, and each of the test's thousands of frames then paints a ninth of the pixels.
  auto device = platform::DeviceProfile::phone();
  device.scale = 1;
  platform::ui::TestDriver driver(loop, device);
  auto game = GameContent::make({.drawing = stressDrawing(),
                                 .source = Analytics::DrawingStartedSource::aiGeneration,
                                 .aiPrompt = std::string("a fox in the snow")},
                                nullptr);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  auto& paced = driver.host();
  paced.start();
  driver.advance(0.5);

  const auto screen = driver.device();
  const double width = screen.screenWidth, height = screen.screenHeight;
  std::mt19937 random(20261229);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const auto anywhere = [&] { return Point{uniform(5, width - 5), uniform(5, height - 5)}; };
  const auto overBoard = [&] { return Point{uniform(20, width - 20), uniform(height * 0.25, height * 0.65)}; };
  const auto centreOf = [&](const char* id) -> std::optional<Point> {
    const auto* node = host->findNode(id);
    if (!node) return std::nullopt;
    const auto f = host->windowFrame(*node);
    return Point{f.x() + f.width() / 2, f.y() + f.height() / 2};
  };
  constexpr std::array kButtons = {"topbar.settings",  "topbar.music", "tool.textureMenu", "tool.zoom",
                                   "tool.textureWand", "panel.close",  "sheet.scrim",      "texturePanel.close",
                                   "swatch.1",         "swatch.2",     "swatch.3",         "hud.skip"};

  for (int step = 0; step < 60; ++step) {
    std::string what;
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0: {
        const auto p = anywhere();
        what = "tap";
        driver.tap(p);
        break;
      }
      case 1:
      case 2: {
        const auto from = overBoard(), to = overBoard();
        what = "drag";
        driver.drag(from, to, uniform(0.05, 0.4), 8);
        break;
      }
      case 3: {
        const auto p = std::uniform_int_distribution<int>(0, 1)(random) ? overBoard() : centreOf("palette");
        what = "wheel";
        if (p) {
          driver.desktop().wheel(*p, std::uniform_int_distribution<int>(0, 1)(random) ? 1 : -1);
          driver.advance(0.05);
          driver.desktop().wheel(*p, 1);
        }
        break;
      }
      case 4: {
        const auto from = overBoard();
        what = "right-drag";
        driver.desktop().buttonDown(platform::ui::DesktopInput::Button::Right, from);
        for (int i = 1; i <= 6; ++i) {
          driver.advance(0.02);
          driver.desktop().pointerMoved(from + Point{i * uniform(-12, 12), i * uniform(-12, 12)});
        }
        driver.desktop().buttonUp(platform::ui::DesktopInput::Button::Right, from + Point{30, 10});
        break;
      }
      case 5:
      case 6: {
        const char* id = kButtons[std::uniform_int_distribution<std::size_t>(0, kButtons.size() - 1)(random)];
        what = std::string("button ") + id;
        if (const auto p = centreOf(id)) driver.tap(*p);
        break;
      }
      case 7:
        // Time passes: the gift and save ticks, the tutorial's and the panels' timers.
        what = "wait";
        driver.advance(uniform(0.5, 2));
        break;
    }
    driver.advance(uniform(0.0, 0.3));
    // Whatever the step left to show reaches the screen at the next frame.
    const bool pending = platform::ui::WindowStack::shared().needsDisplay();
    const auto frames = paced.pacedFrameCount();
    driver.advance(1.0 / 60);
    if (pending) {
      ASSERT_GT(paced.pacedFrameCount(), frames) << "step " << step << " (" << what << ") was not drawn";
    }
    // And no change is left waiting for a rebuild that never comes.
    ASSERT_FALSE(host->hasPendingUpdate()) << "step " << step << " (" << what << ") left the tree stale";
  }
  EXPECT_GT(banner->joins, 0) << "the banner went with its fetch running at least once";
  // Each join stalls the main thread until the fetch has ended; one that ran out its time never
  // saw the cancellation it asked for.
  EXPECT_EQ(banner->joinsTimedOut, 0);

  // Everything closed, the HUD shows again and still takes a tap: the palette picks colour 2.
  driver.advance(3.0);
  game->showSettings.set(false);
  game->showMusic.set(false);
  game->showStyles.set(false);
  driver.advance(1.0);
  const auto swatch = centreOf("swatch.2");
  ASSERT_TRUE(swatch) << driver.dumpTree();
  driver.tap(*swatch);
  driver.advance(0.3);
  const auto board = BoardModel::current();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->selectedIndex.get(), 2);

  // The back arrow's interstitial, with frames drawn while it shows.
  const auto back = centreOf("topbar.back");
  ASSERT_TRUE(back);
  const auto before = ads->interstitials.size();
  driver.tap(*back);
  const auto frames = paced.pacedFrameCount();
  driver.advance(0.3);
  ASSERT_EQ(ads->interstitials.size(), before + 1);
  EXPECT_EQ(ads->interstitials.back(), Analytics::InterstitialOrigin::ingameBack);
  EXPECT_GT(paced.pacedFrameCount(), frames);
  driver.advance(1.0);  // the interstitial ends and the screen is left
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

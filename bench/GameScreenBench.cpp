// One frame of the whole game screen (the board through its renderer, the HUD and the palette,
// composited by the headless host into its frame buffer, as a window shows it) of 390 x 844
// points at a pixel scale of 3 (1170 x 2532, the phone's screen) or 1 (a window on a normal
// screen). Peers: the floor, the same screen's board pass alone (BM_GameScreenBoardPass: its
// renderer drawing into its own GPU view, without the host composing the screen), which no frame
// of the screen can beat; and for reference, built into this program from BoardGPUBench.cpp so
// all run together, the bare board frame (BM_BoardFrame_Renderer/120, a board on a GPU view of
// its own the size of the whole screen, slower than the screen's smaller board view, so no floor)
// and a bare full-view textured quad of 390 x 844 (BM_BoardFrame_BareTexturedQuad/1).
// Targets: the screen frame within 1.3x its board pass at either scale, under 16.7 ms at 1 and
// under 8.3 ms at 3 (120 Hz); a frame after one painted cell (the board's cells uploaded again,
// the palette and its rings rebuilt) within 2x of the board pass (at 1 of the bare quad). The first argument is 1 with unchanged parts of the
// screen composed from kept drawings (as the app draws), 0 with every part drawn each frame, for
// comparison; the second is the pixel scale. The screen is the one in play: a player past the
// tutorials, a drawing opened with its progress. Each run takes its screen down
// at its end, so a frame draws one screen only. For where a frame's time goes,
// BM_GameScreenCompositionAfterBoardPass times the host's composition alone, once the board's
// frame is finished on the GPU (no target: a part of the frame, not a peer).
#include "BenchBoards.h"

#include <BoardModel/BoardModel.h>
#include <BoardRender/BoardRenderer.h>
#include <Game/BoardMTKView.h>
#include <Game/GameContent.h>
#include <Game/GameServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
#include <Game/GameView.h>
#include <Progress/BonusInventory.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Views/Window.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

struct GameBenchScreen {
  std::shared_ptr<dotwell::GameContent> content;
  std::shared_ptr<platform::ui::Window> window;
  std::unique_ptr<platform::ui::HeadlessHost> host;
  std::shared_ptr<platform::ui::decl::HostingView> hosting;
  dotwell::BoardMTKView* surface = nullptr;
  std::shared_ptr<dotwell::BoardRenderer> renderer;

  GameBenchScreen() = default;
  GameBenchScreen(GameBenchScreen&&) = default;
  GameBenchScreen& operator=(GameBenchScreen&&) = delete;
  // A shown window stays in the window stack, and the host draws every window in it: a screen
  // left there by an earlier run would be drawn (and its ticks run) in every later run's frames.
  ~GameBenchScreen() {
    if (!window) return;
    window->setHidden(true);
    renderer.reset();
    hosting.reset();
    window.reset();
    host.reset();
    content.reset();
    platform::RunLoop::main().runUntilIdle();
  }
};

GameBenchScreen makeGameBenchScreen(double scale) {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  // The screen's sounds go to the silent driver: probing the machine's sound servers leaves their
  // runtime folder in the temporary folder and adds start-up time to nothing measured.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static const bool ready = [] {
    platform::Container::setUp(dotwell::bench::scratchFolder() / "game");
    // A player past the tutorials: the frame measured is the screen in play, not a first
    // drawing's tutorial overlay (a dim and a hand that moves every frame).
    // The screen's ads slot has no default: a double that shows none and records its calls.
    dotwell::test::installRecordingAds();
    auto& progress = *dotwell::GameServices::shared().progress;
    for (const auto& id : dotwell::BonusInventory::allTutorialFeatureIds()) progress.insertDiscoveredFeature(id);
    progress.insertDiscoveredFeature("FirstDrawingStarted");
    progress.saveBonuses();
    return true;
  }();
  (void)ready;
  // Headless, pixels are sized by the device's scale (no window host sets one of its own).
  auto profile = platform::DeviceProfile::phone();
  profile.screenWidth = 390;
  profile.screenHeight = 844;
  profile.scale = scale;
  platform::DeviceProfile::setCurrent(profile);
  GameBenchScreen screen;
  // The same picture as the peer's: 40 colours in diagonal bands, a quarter painted.
  screen.content = dotwell::GameContent::make({.drawing = dotwell::bench::bandedDrawing(200)}, nullptr);
  auto& board = *screen.content->model();
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c) board.paintCell(c, r);
  board.afterPaint();
  // As a drawing opened with its progress shows it: colours finished before are not celebrated
  // again (their badges belong to the moment a colour is finished in play).
  board.completionFlashes.set({});
  screen.window = platform::ui::View::make<platform::ui::Window>();
  auto hosting = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::AnyView(dotwell::GameContentView(screen.content)));
  screen.window->addSubview(hosting);
  hosting->setFrame({0, 0, 390, 844});
  screen.window->makeKeyAndVisible();
  screen.hosting = hosting;
  screen.host = std::make_unique<platform::ui::HeadlessHost>();
  hosting->updateNow();
  screen.host->renderFrame();
  std::vector<platform::ui::View*> pending{hosting.get()};
  while (!pending.empty() && !screen.surface) {
    auto* view = pending.back();
    pending.pop_back();
    screen.surface = dynamic_cast<dotwell::BoardMTKView*>(view);
    for (const auto& child : view->subviews()) pending.push_back(child.get());
  }
  screen.renderer = screen.content->renderer.lock();
  if (screen.renderer)
    screen.renderer->setCamera(dotwell::BoardCamera(screen.renderer->camera().cols(), screen.renderer->camera().rows(),
                                                    {12, {0.5f, 0.5f}, 0.4f}));
  return screen;
}

bool readyOrSkipped(const GameBenchScreen& screen, benchmark::State& state) {
  if (screen.surface && screen.renderer) return true;
  state.SkipWithError("the game screen's renderer could not be made");
  return false;
}

void gameBenchFrame(GameBenchScreen& screen) {
  screen.renderer->requestRedraw();
  screen.surface->gpuView()->draw();
  screen.host->drawFrame();
  platform::gpu::Device::shared().waitUntilIdle();
  platform::RunLoop::main().runUntilIdle();
}

// The board's own frame, drawn and finished on the GPU.
void boardPass(GameBenchScreen& screen) {
  screen.renderer->requestRedraw();
  screen.surface->gpuView()->draw();
  platform::gpu::Device::shared().waitUntilIdle();
}

void BM_GameScreenFrame(benchmark::State& state) {
  auto screen = makeGameBenchScreen(static_cast<double>(state.range(1)));
  if (!readyOrSkipped(screen, state)) return;
  screen.hosting->setReusesDrawing(state.range(0) != 0);
  gameBenchFrame(screen);
  const auto before = screen.hosting->drawReuseCounts();
  for (auto _ : state) gameBenchFrame(screen);
  // Kept drawings made and composed a frame: a drawing made every frame is never reused.
  const auto& after = screen.hosting->drawReuseCounts();
  state.counters["recorded"] = benchmark::Counter(static_cast<double>(after.recorded - before.recorded),
                                                  benchmark::Counter::kAvgIterations);
  state.counters["composed"] = benchmark::Counter(static_cast<double>(after.composed - before.composed),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameScreenFrame)->Args({0, 3})->Args({1, 3})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The floor of a screen frame: the same screen's board pass alone (its renderer drawing into its
// own GPU view, finished on the GPU), without the host composing the screen.
void BM_GameScreenBoardPass(benchmark::State& state) {
  auto screen = makeGameBenchScreen(static_cast<double>(state.range(0)));
  if (!readyOrSkipped(screen, state)) return;
  gameBenchFrame(screen);
  for (auto _ : state) boardPass(screen);
  platform::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_GameScreenBoardPass)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

// What a frame adds to its board pass when nothing overlaps: the host composing the screen once
// the board's new frame is finished on the GPU (its read-back, its blend onto the screen, the
// HUD), the board pass itself left out of the timing.
void BM_GameScreenCompositionAfterBoardPass(benchmark::State& state) {
  auto screen = makeGameBenchScreen(static_cast<double>(state.range(0)));
  if (!readyOrSkipped(screen, state)) return;
  gameBenchFrame(screen);
  for (auto _ : state) {
    state.PauseTiming();
    boardPass(screen);
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
    screen.host->drawFrame();
  }
  platform::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_GameScreenCompositionAfterBoardPass)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_GameScreenFrameAfterOnePaintedCell(benchmark::State& state) {
  auto screen = makeGameBenchScreen(static_cast<double>(state.range(1)));
  if (!readyOrSkipped(screen, state)) return;
  screen.hosting->setReusesDrawing(state.range(0) != 0);
  auto& board = *screen.content->model();
  const auto cells = board.unpaintedCells(0);
  std::size_t next = 0;
  gameBenchFrame(screen);
  for (auto _ : state) {
    if (next >= cells.size()) {
      state.SkipWithError("ran out of cells");
      break;
    }
    board.paintCells({cells[next++]});
    gameBenchFrame(screen);
  }
}
BENCHMARK(BM_GameScreenFrameAfterOnePaintedCell)
    ->Args({0, 3})
    ->Args({1, 3})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 3 / its board pass alone", .ours = "BM_GameScreenFrame/1/3",
                    .peer = "BM_GameScreenBoardPass/3", .target = 1.3);
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 1 / its board pass alone", .ours = "BM_GameScreenFrame/1/1",
                    .peer = "BM_GameScreenBoardPass/1", .target = 1.3);
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 3 / bare board frame (reference)",
                    .ours = "BM_GameScreenFrame/1/3", .peer = "BM_BoardFrame_Renderer/120");
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 1 / bare textured quad 390 x 844 (reference)",
                    .ours = "BM_GameScreenFrame/1/1", .peer = "BM_BoardFrame_BareTexturedQuad/1");
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 1 against a 60 Hz frame", .ours = "BM_GameScreenFrame/1/1",
                    .peer = nullptr, .target = 0, .cpu = false, .limitMs = 16.7);
DOTWELL_BENCH_RATIO(.what = "game screen frame at scale 3 against a 120 Hz frame", .ours = "BM_GameScreenFrame/1/3",
                    .peer = nullptr, .target = 0, .cpu = false, .limitMs = 8.3);
DOTWELL_BENCH_RATIO(.what = "frame after one painted cell at scale 1 / bare textured quad 390 x 844",
                    .ours = "BM_GameScreenFrameAfterOnePaintedCell/1/1", .peer = "BM_BoardFrame_BareTexturedQuad/1",
                    .target = 2);
DOTWELL_BENCH_RATIO(.what = "frame after one painted cell at scale 3 / its board pass alone",
                    .ours = "BM_GameScreenFrameAfterOnePaintedCell/1/3", .peer = "BM_GameScreenBoardPass/3",
                    .target = 2);

// The board as the game screen shows it against the bare board: one frame of the board view
// hosted in the declarative tree with the touch feedback layers over it (the magic-finger gauge
// and a paint touch circle), composed by the headless host at 1170 x 2532 pixels, against one
// frame of the renderer alone into its GPU view, read back (the bare board of BoardGPUBench plus
// the read-back every shown frame needs). The hosted frame is the host's own frame buffer, as a
// window presents it. The picture: a 200 x 200 board zoomed so labels and tiles are drawn.
// Limit: the hosted frame within 1.5x the bare one. The hosted board without the layers is
// measured too, to tell the composition's cost from the layers'.
#include "BenchBoards.h"

#include <BoardModel/BoardModel.h>
#include <BoardRender/BoardRenderer.h>
#include <Game/BoardMTKView.h>
#include <Game/BoardTouchFeedbackViews.h>
#include <Game/PixelBoardView.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

constexpr int kWidth = 1170, kHeight = 2532;
constexpr double kScale = 3;

platform::gpu::Device& gpuDevice() {
  static const bool headless = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return true;
  }();
  (void)headless;
  return platform::gpu::Device::shared();
}

platform::UserDefaults& viewBenchDefaults() {
  static platform::UserDefaults defaults("bench.board-view", dotwell::bench::scratchFolder() / "board-view");
  return defaults;
}

std::shared_ptr<dotwell::BoardModel> benchBoard(int n) {
  auto model = dotwell::bench::bandedBoard(n, viewBenchDefaults());
  model->setTileTextureIndex(6);
  return model;
}

void zoomIn(dotwell::BoardRenderer& renderer) {
  renderer.setCamera(
      dotwell::BoardCamera(renderer.camera().cols(), renderer.camera().rows(), {12, {0.5f, 0.5f}, 0.4f}));
}

void BM_BoardView_BareBoardWithReadBack(benchmark::State& state) {
  platform::test::TestLoop loop;
  auto& gpu = gpuDevice();
  auto model = benchBoard(200);
  auto view = platform::gpu::GPUView::make(&gpu);
  view->setPaused(true);
  view->setDrawableSize({kWidth, kHeight});
  auto renderer = dotwell::BoardRenderer::make(model, *view);
  if (!renderer) {
    state.SkipWithError("renderer could not be made");
    return;
  }
  renderer->setViewSize({kWidth / kScale, kHeight / kScale});
  zoomIn(*renderer);
  renderer->requestRedraw();
  view->draw();
  gpu.waitUntilIdle();
  for (auto _ : state) {
    renderer->requestRedraw();
    view->draw();
    gpu.waitUntilIdle();
    loop.runUntilIdle();
    benchmark::DoNotOptimize(view->currentFrame());
  }
}
BENCHMARK(BM_BoardView_BareBoardWithReadBack)->Unit(benchmark::kMillisecond);

// One frame of the board hosted in a declarative tree, with the touch layers over it or not.
void hostedBoardFrames(benchmark::State& state, bool touchLayers) {
  namespace decl = platform::ui::decl;
  platform::test::TestLoop loop;
  gpuDevice();
  platform::ui::TestDriver driver(loop,
                                  platform::ui::TestDriver::customDevice({kWidth / kScale, kHeight / kScale}, kScale));
  auto model = benchBoard(200);
  std::shared_ptr<dotwell::BoardRenderer> renderer;
  dotwell::PixelBoardViewOptions options;
  options.onRendererReady = [&renderer](const std::shared_ptr<dotwell::BoardRenderer>& r) { renderer = r; };
  std::vector<decl::AnyView> layers{decl::AnyView(dotwell::PixelBoardView(model, options))};
  if (touchLayers) {
    layers.push_back(decl::AnyView(dotwell::MagicFingerGauge(0.6)));
    layers.push_back(
        decl::AnyView(dotwell::PaintTouchCircle(platform::ui::Color::rgb(224, 16, 16), 0.3)).position(200, 400));
  }
  auto host = std::make_shared<decl::HostingView>(decl::ZStack(layers));
  driver.install(host);
  driver.settle();
  host->updateNow();
  driver.settle();
  if (!renderer) {
    state.SkipWithError("renderer could not be made");
    return;
  }
  zoomIn(*renderer);
  auto* boardView = dynamic_cast<dotwell::BoardMTKView*>(host->subviews().empty() ? nullptr
                                                                                  : host->subviews().front().get());
  if (!boardView) {
    state.SkipWithError("no board view hosted");
    return;
  }
  auto gpu = boardView->gpuView();
  gpu->setPaused(true);  // frames are drawn by the loop below, not the display link
  for (auto _ : state) {
    renderer->requestRedraw();
    gpu->draw();
    gpu->device().waitUntilIdle();
    loop.runUntilIdle();
    // The frame as the host draws it and a window shows it (as the game screen's bench takes
    // it), not the test driver's bitmap of it: that converts and copies the whole screen once
    // more, work no hosted frame does.
    driver.settle();
    benchmark::DoNotOptimize(&driver.host().drawFrame());
  }
}

void BM_BoardView_Hosted(benchmark::State& state) { hostedBoardFrames(state, false); }
BENCHMARK(BM_BoardView_Hosted)->Unit(benchmark::kMillisecond);

void BM_BoardView_HostedWithTouchLayers(benchmark::State& state) { hostedBoardFrames(state, true); }
BENCHMARK(BM_BoardView_HostedWithTouchLayers)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "hosted board frame / bare board with read-back", .ours = "BM_BoardView_Hosted",
                    .peer = "BM_BoardView_BareBoardWithReadBack", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "hosted board frame with touch layers / bare board with read-back",
                    .ours = "BM_BoardView_HostedWithTouchLayers", .peer = "BM_BoardView_BareBoardWithReadBack",
                    .target = 1.5);

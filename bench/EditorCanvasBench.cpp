// The pixel editor canvas's redraw at a phone's full resolution (390 × 844 points at scale 3,
// 1170 × 2532 pixels): a 100 × 100 grid zoomed so every grid line is drawn, a selection whose
// outline has 3,000 segments and a line preview's handles, against drawing only its grid image
// into the same rectangle (limit: at most 3×).
#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/PixelEditorCanvasUIView.h>

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/DisplayScale.h>

#include <benchmark/benchmark.h>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

std::shared_ptr<PixelEditorCanvasUIView> benchCanvas() {
  PixelRows pixels(100, std::vector<std::int64_t>(100, 0));
  for (std::size_t r = 0; r < 100; ++r)
    for (std::size_t c = 0; c < 100; ++c) pixels[r][c] = static_cast<std::int64_t>((r * 7 + c * 3) % 5) + 1;
  auto session = std::make_shared<PixelEditorSession>(
      std::move(pixels),
      std::vector<RGBA32>{
          {230, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}, {250, 250, 250, 255}, {20, 20, 20, 128}});
  // 750 lone cells: four outline segments each.
  std::vector<PixelCell> cells;
  for (std::int64_t r = 0; r < 100 && cells.size() < 750; r += 2)
    for (std::int64_t c = 0; c < 100 && cells.size() < 750; c += 2) cells.push_back({r, c});
  session->addToSelection(cells);
  session->selectTool(PixelEditorToolType::line);
  session->setPreview(std::make_unique<LinePreview>(10, 10, 80, 60));
  auto canvas = PixelEditorCanvasUIView::make(session);
  canvas->setFrame({0, 0, 390, 844});
  // 390 points × 2 zoom / 100 cells × 3 = 23.4 device pixels a cell: the minor lines show.
  canvas->zoom = 2;
  canvas->rerender();
  return canvas;
}

void BM_CanvasDraw100GridLinesOutlineHandles(benchmark::State& state) {
  platform::ui::DisplayScale::setHostScale(3);
  auto canvas = benchCanvas();
  platform::ui::Bitmap target(1170, 2532);
  const auto segments = canvas->session->selection.boundarySegments().size();
  for (auto _ : state) {
    platform::ui::Canvas painter(target, 3);
    canvas->draw(painter, canvas->bounds());
    painter.flush();
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["outline_segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_CanvasDraw100GridLinesOutlineHandles)->Unit(benchmark::kMillisecond);

void BM_PeerGridImageOnly(benchmark::State& state) {
  platform::ui::DisplayScale::setHostScale(3);
  auto canvas = benchCanvas();
  platform::ui::Bitmap target(1170, 2532);
  const auto rect = canvas->canvasRect();
  for (auto _ : state) {
    platform::ui::Canvas painter(target, 3);
    painter.drawImage(*canvas->canvasImage, rect, platform::ui::ContentMode::ScaleToFill,
                      platform::ui::Interpolation::None);
    painter.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_PeerGridImageOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "editor canvas draw / its grid image only",
                    .ours = "BM_CanvasDraw100GridLinesOutlineHandles", .peer = "BM_PeerGridImageOnly", .target = 3);

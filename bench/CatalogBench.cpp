// A frame of the catalog grid with its live GPU previews, beside its peer in the same run:
// - the catalog screen (carousel, pills, 20 drawing tiles with live previews on a 390 x 844 phone
//   at scale 3), the virtual clock stepped one 60 Hz frame and the tree drawn into a frame buffer
//   as the hosts keep it, against a bare redraw of the same tile pictures (nearest-neighbour, at
//   the grid's rects) onto a cleared frame buffer of that size; target within 1.5x.
// - the same screen while the grid glides after a fling, against the same peer (a bare redraw
//   costs the same wherever the rows stand).
// The live frames count the kept drawings they recorded and composed.
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogView.h>
#include <Catalog/tests/CatalogTestSupport.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include "BenchScreens.h"

#include <vector>
#include "BenchRatio.h"

namespace {

namespace catalog_test = dotwell::catalog_test;

// Twenty 32 x 32 drawings of eight colours.
std::shared_ptr<catalog_test::FakeCatalogSources> catalogBenchSources() {
  auto sources = std::make_shared<catalog_test::FakeCatalogSources>();
  std::vector<dotwell::DotwellPost> posts;
  for (int p = 0; p < 20; ++p) {
    auto post = catalog_test::communityPost("bench" + std::to_string(p));
    auto& drawing = post.drawings.front();
    drawing.colors.clear();
    for (int c = 1; c <= 8; ++c) drawing.colors[std::to_string(c)] = c % 2 ? "#3A7BD5" : "#F5A623";
    drawing.matrix.assign(32, std::vector<std::int64_t>(32));
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) drawing.matrix[j][i] = (i * 3 + j + p) % 9;
    posts.push_back(std::move(post));
  }
  sources->remote["__for_you__"] = std::move(posts);
  return sources;
}

// The catalog screen on the phone, settled for a second, and one frame of it at a time.
struct CatalogBenchScreen {
  CatalogBenchScreen() {
    driver.install(host);
    driver.settle();
    driver.advance(1.0);
  }
  ~CatalogBenchScreen() { model->shutdown(); }
  void frame() { dotwell::bench::drawPhoneFrame(driver, target, *host); }

  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 3)};
  std::shared_ptr<dotwell::CatalogModel> model = dotwell::CatalogModel::create(catalogBenchSources());
  std::shared_ptr<platform::ui::decl::HostingView> host = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::AnyView(dotwell::CatalogView(model, [] {})));
  platform::ui::FrameBuffer target{1170, 2532};
};

// Kept drawings made and composed a frame since `before`: a drawing made every frame is never
// reused.
void countReuse(benchmark::State& state, const CatalogBenchScreen& screen,
                const platform::ui::decl::HostingView::DrawReuseCounts& before) {
  const auto& after = screen.host->drawReuseCounts();
  state.counters["recorded"] = benchmark::Counter(static_cast<double>(after.recorded - before.recorded),
                                                  benchmark::Counter::kAvgIterations);
  state.counters["composed"] = benchmark::Counter(static_cast<double>(after.composed - before.composed),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_CatalogGridFrame_LivePreviews(benchmark::State& state) {
  CatalogBenchScreen screen;
  const auto before = screen.host->drawReuseCounts();
  for (auto _ : state) screen.frame();
  countReuse(state, screen, before);
}
BENCHMARK(BM_CatalogGridFrame_LivePreviews)->Unit(benchmark::kMillisecond);

// A fling across the grid, down (content up) or back, outside the timing.
void fling(CatalogBenchScreen& screen, bool down) {
  screen.driver.drag({195, down ? 700.0 : 400.0}, {195, down ? 400.0 : 700.0}, 0.1, 6);
}

// The same screen while the grid glides: a fling every second (outside the timing), up and down
// in turn, and frames drawn as it slows. Before the timing the grid is flung down and back once,
// glides drawn to rest, so that every run measures a grid seen before, whatever its length.
void BM_CatalogGridFrame_LivePreviewsScrolling(benchmark::State& state) {
  CatalogBenchScreen screen;
  for (const bool down : {true, false}) {
    fling(screen, down);
    for (int i = 0; i < 120; ++i) screen.frame();
  }
  const auto before = screen.host->drawReuseCounts();
  int frame = 0;
  bool down = true;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      state.PauseTiming();
      fling(screen, down);
      down = !down;
      state.ResumeTiming();
    }
    screen.frame();
  }
  countReuse(state, screen, before);
}
BENCHMARK(BM_CatalogGridFrame_LivePreviewsScrolling)->Unit(benchmark::kMillisecond);

void BM_CatalogGridFrame_BitmapPeer(benchmark::State& state) {
  platform::test::TestLoop loop;
  auto sources = catalogBenchSources();
  std::vector<platform::ui::Image> pictures;
  for (const auto& post : sources->remote["__for_you__"])
    pictures.push_back(dotwell::tileColorImage(*dotwell::CatalogPost::fromCommunityPost(post)));
  // The grid's two columns of 172 x 168 with 7 between, rows 12 apart, where the screen lays them
  // out: below the header bar (62) and the floating block (200), padded 12. Each picture sits in
  // its tile as the preview does, 2 in from the sides and the top.
  const double left = (390 - (2 * 172 + 7)) / 2.0;
  const double top = 62 + 200 + 12;
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const double x = left + static_cast<double>(i % 2) * (172 + 7);
      const double y = top + static_cast<double>(i / 2) * (168 + 12);
      if (y > 844) break;
      canvas.drawImage(pictures[i], {x + 2, y + 2, 168, 162}, platform::ui::ContentMode::ScaleToFill,
                       platform::ui::Interpolation::None);
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_CatalogGridFrame_BitmapPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "catalog grid frame / bare tile redraw", .ours = "BM_CatalogGridFrame_LivePreviews",
                    .peer = "BM_CatalogGridFrame_BitmapPeer", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "catalog grid glide / bare tile redraw",
                    .ours = "BM_CatalogGridFrame_LivePreviewsScrolling", .peer = "BM_CatalogGridFrame_BitmapPeer",
                    .target = 1.5);

// A frame of the daily tab while its month grid scrolls, beside its peer in the same run:
// - the daily screen (December's header with its progress column, today's card and the 14 days
//   before it, November's collapsed section, every day a live GPU preview of a 32 x 32 drawing) on
//   a 390 x 844 phone at scale 3 (1170 x 2532), flung up and down in turn (the flings outside the
//   timing), the virtual clock stepped one 60 Hz frame and the tree drawn into a frame buffer as
//   the hosts keep it;
// - against a bare redraw of the same tile pictures (nearest-neighbour, at the grid's rects: three
//   columns below the header, the card and the month's header) onto a cleared frame buffer of
//   that size; target within 1.5x, as the catalog's glide.
#include <Catalog/CatalogPostHelpers.h>
#include <Daily/DailyView.h>
#include <Daily/tests/DailyTestSupport.h>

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

namespace daily_test = dotwell::daily_test;

// A 32 x 32 drawing of eight colours, different for every day.
dotwell::CatalogPost benchPost(const std::string& id, int seed) {
  auto post = daily_test::post(id);
  std::map<std::string, std::string> colors;
  for (int c = 1; c <= 8; ++c) colors[std::to_string(c)] = c % 2 ? "#3A7BD5" : "#F5A623";
  std::vector<std::vector<std::int64_t>> matrix(32, std::vector<std::int64_t>(32));
  for (int j = 0; j < 32; ++j)
    for (int i = 0; i < 32; ++i) matrix[j][i] = (i * 3 + j + seed) % 9;
  post.data.colors = std::move(colors);
  post.data.matrix = std::move(matrix);
  return post;
}

std::shared_ptr<daily_test::FakeDailySources> dailyBenchSources() {
  auto sources = std::make_shared<daily_test::FakeDailySources>();
  sources->feed = {{2026, 11, daily_test::ids("n", 30)}, {2026, 12, daily_test::ids("d", 31)}};
  int seed = 0;
  for (const auto& month : sources->feed)
    for (const auto& id : month.postIds) sources->available[id] = benchPost(id, seed++);
  return sources;
}

struct DailyBenchScreen {
  DailyBenchScreen() {
    daily_test::setToday(loop, 2026, 12, 15);
    driver.install(host);
    driver.settle();
    driver.advance(1.0);
  }
  ~DailyBenchScreen() {
    host.reset();
    loop.runUntilIdle();
    model->shutdown();
  }
  void frame() { dotwell::bench::drawPhoneFrame(driver, target, *host); }
  void fling(bool down) { driver.drag({195, down ? 700.0 : 400.0}, {195, down ? 400.0 : 700.0}, 0.1, 6); }

  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 3)};
  std::shared_ptr<daily_test::FakeDailySources> sources = dailyBenchSources();
  std::shared_ptr<dotwell::DailyModel> model = dotwell::DailyModel::create(sources);
  std::shared_ptr<platform::ui::decl::HostingView> host = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::AnyView(dotwell::DailyView(model)));
  platform::ui::FrameBuffer target{1170, 2532};
};

void BM_DailyGridFrame_LivePreviewsScrolling(benchmark::State& state) {
  DailyBenchScreen screen;
  // Flung down and back once, drawn to rest, so that every run measures sections seen before.
  for (const bool down : {true, false}) {
    screen.fling(down);
    for (int i = 0; i < 120; ++i) screen.frame();
  }
  const auto before = screen.host->drawReuseCounts();
  int frame = 0;
  bool down = true;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      state.PauseTiming();
      screen.fling(down);
      down = !down;
      state.ResumeTiming();
    }
    screen.frame();
  }
  const auto& after = screen.host->drawReuseCounts();
  state.counters["recorded"] = benchmark::Counter(static_cast<double>(after.recorded - before.recorded),
                                                  benchmark::Counter::kAvgIterations);
  state.counters["composed"] = benchmark::Counter(static_cast<double>(after.composed - before.composed),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DailyGridFrame_LivePreviewsScrolling)->Unit(benchmark::kMillisecond);

void BM_DailyGridFrame_BitmapPeer(benchmark::State& state) {
  platform::test::TestLoop loop;
  const auto sources = dailyBenchSources();
  std::vector<platform::ui::Image> pictures;
  for (int day = 14; day >= 1; --day)
    pictures.push_back(dotwell::tileColorImage(sources->available.at("d" + std::to_string(day))));
  // Three columns of 106 x 105 with 12 between, inside the section's 16 padding, below the title
  // bar (44), the ring band (14), the month's header (129), today's card (184) and the grid's 10.
  const double left = 16;
  const double width = (390 - 32 - 24) / 3.0;
  const double height = width * 84 / 85;
  const double top = 44 + 14 + 129 + 184 + 10;
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const double x = left + static_cast<double>(i % 3) * (width + 12);
      const double y = top + static_cast<double>(i / 3) * (height + 12);
      if (y > 844) break;
      canvas.drawImage(pictures[i], {x + 2, y + 2, width - 4, height - 4}, platform::ui::ContentMode::ScaleToFill,
                       platform::ui::Interpolation::None);
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_DailyGridFrame_BitmapPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "daily grid glide / bare tile redraw", .ours = "BM_DailyGridFrame_LivePreviewsScrolling",
                    .peer = "BM_DailyGridFrame_BitmapPeer", .target = 1.5);

// One frame of the coins-received overlay at 1170 x 2532 (390 x 844 points at scale 3), half-way
// through the flight (the backdrop fading, the title and amount fading, all ten coins in the air),
// rebuilt from the elapsed time, laid out and drawn as the overlay's window does each frame;
// compared with the 16.7 ms budget of one frame at 60 frames a second.
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/CoinsReceivedView.h>

#include <Platform/Core/Random.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include "BenchRatio.h"

namespace {

constexpr double kCoinsFrameBudgetMs = 1000.0 / 60;

void BM_CoinsReceivedFrame_1170x2532(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({390, 844}, 3));
  platform::SeededRandom random(11);
  const dotwell::CoinsReceivedRequest request{
      .id = platform::Uuid::random(), .count = 25, .animate = true, .grant = false, .initialBalance = 100};
  const dotwell::CoinsReceivedSteps steps(request, dotwell::coins_received::makeMiniCoins(random));
  const platform::ui::Rect pill(290, 60, 84, 32);
  constexpr double t = 1.55;  // the last coin has left, the first is landing
  auto host = std::make_shared<platform::ui::decl::HostingView>(
      dotwell::CoinsReceivedView::frameAt(steps, t, {390, 844}, pill, [] {}));
  driver.install(host);
  driver.settle();
  platform::ui::Bitmap target(1170, 2532);
  for (auto _ : state) {
    host->setRootView(dotwell::CoinsReceivedView::frameAt(steps, t, {390, 844}, pill, [] {}));
    host->updateNow();
    platform::ui::Canvas canvas(target, 3);
    target.clear(platform::ui::Color::clear());
    host->draw(canvas, {0, 0, 390, 844});
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["budget_ms"] = kCoinsFrameBudgetMs;
}
BENCHMARK(BM_CoinsReceivedFrame_1170x2532)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "coins-received frame against a 60 Hz frame", .ours = "BM_CoinsReceivedFrame_1170x2532",
                    .peer = nullptr, .target = 0, .cpu = false, .limitMs = 16.7);

// A frame of the AI generation screen with 12 shimmering pending cells, beside its peer in the
// same run:
// - the screen on a 390 x 844 phone at scale 3 (1170 x 2532), the virtual clock stepped one
//   shimmer tick (0.1 s, so every grid on screen re-shades) and the tree drawn into a frame
//   buffer as the hosts keep it;
// - against a bare redraw of the same number of static 8 x 8 grids (64 filled squares each) at
//   the rects the screen laid its grids out at, onto a cleared frame buffer of that size.
// Target: at most 2x.
#include <Content/AICredits.h>
#include <Content/AIGenerationModel.h>
#include <Create/AIGenerationView.h>
#include <Create/ShimmerPixelGrid.h>
#include <Progress/Wallet.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include "BenchRatio.h"

namespace {

namespace decl = platform::ui::decl;
constexpr int kPendingCells = 12;

platform::Task<dotwell::DrawingRaw> parkGeneration(std::vector<platform::Continuation<dotwell::DrawingRaw>>* parked) {
  platform::UniqueFunction<void(platform::Continuation<dotwell::DrawingRaw>)> park =
      [parked](platform::Continuation<dotwell::DrawingRaw> c) { parked->push_back(std::move(c)); };
  co_return co_await platform::withContinuation<dotwell::DrawingRaw>(std::move(park));
}

struct AIBenchScreen {
  AIBenchScreen() {
    auto profile = platform::ui::TestDriver::customDevice({390, 844}, 3);
    platform::DeviceProfile::setCurrent(profile);
    dotwell::AICredits::setShared(std::make_unique<dotwell::AICredits>(defaults));
    dotwell::Wallet::setShared(dotwell::Wallet::make({.defaults = &defaults}));
    dotwell::setAIGenerationServices({.surprisePrompts = []() -> platform::Task<std::vector<std::string>> {
      co_return std::vector<std::string>{};
    }});
    dotwell::AIGenerationModel::Dependencies d;
    d.defaults = &defaults;
    d.credits = &dotwell::AICredits::shared();
    // Generations that never end: every cell keeps shimmering.
    d.generate = [this](std::string) { return parkGeneration(&parked); };
    d.projectStore = [] { return std::shared_ptr<dotwell::ProjectStore>(); };
    d.bridge = [] { return std::shared_ptr<dotwell::MurraBridge>(); };
    d.finishedHaptic = [] {};
    dotwell::AIGenerationModel::setShared(dotwell::AIGenerationModel::make(std::move(d)));
    for (int i = 0; i < kPendingCells; ++i)
      dotwell::AIGenerationModel::shared().start("a shimmering fox", dotwell::AIGenerationSource::credit);
    host = std::make_shared<decl::HostingView>(decl::AnyView(dotwell::AIGenerationView(nullptr)));
    driver.install(host);
    driver.settle();
    driver.advance(1.0);
  }
  ~AIBenchScreen() {
    host.reset();
    loop.runUntilIdle();
    dotwell::AIGenerationModel::setShared(nullptr);
    dotwell::setAIGenerationServices({});
    dotwell::Wallet::resetShared();
    dotwell::AICredits::setShared(nullptr);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }
  void frame() {
    driver.advance(ShimmerTick);
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    host->draw(canvas, {0, 0, 390, 844});
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
  /// Where the screen shows its grids now.
  std::vector<platform::ui::Rect> gridRects() const {
    std::vector<platform::ui::Rect> rects;
    for (const auto& gen : dotwell::AIGenerationModel::shared().pending().get())
      if (auto* node = host->findNode("ai.pending." + gen.id)) {
        const auto f = host->windowFrame(*node);
        if (f.maxY() > 0 && f.minY() < 844) rects.push_back(f.insetBy(2, 2));
      }
    return rects;
  }

  static constexpr double ShimmerTick = dotwell::ShimmerPixelGrid::kTickSeconds;
  std::vector<platform::Continuation<dotwell::DrawingRaw>> parked;
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"ai-bench", dir.path() / "prefs"};
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 3)};
  std::shared_ptr<decl::HostingView> host;
  platform::ui::FrameBuffer target{1170, 2532};
};

void BM_AIScreenFrame_TwelveShimmeringCells(benchmark::State& state) {
  AIBenchScreen screen;
  for (int i = 0; i < 10; ++i) screen.frame();
  state.counters["grids_on_screen"] = static_cast<double>(screen.gridRects().size());
  for (auto _ : state) screen.frame();
}
BENCHMARK(BM_AIScreenFrame_TwelveShimmeringCells)->Unit(benchmark::kMillisecond);

void BM_AIScreenFrame_BareStaticGridsPeer(benchmark::State& state) {
  std::vector<platform::ui::Rect> rects;
  {
    AIBenchScreen screen;
    screen.frame();
    rects = screen.gridRects();
  }
  const auto values = dotwell::ShimmerPixelGrid::randomValues();
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    for (const auto& r : rects) {
      canvas.save();
      canvas.translate(r.x(), r.y());
      dotwell::ShimmerPixelGrid::draw(canvas, values, r.width() / dotwell::ShimmerPixelGrid::kSide);
      canvas.restore();
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["grids_on_screen"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_AIScreenFrame_BareStaticGridsPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "AI screen frame, 12 shimmering cells / bare static grids",
                    .ours = "BM_AIScreenFrame_TwelveShimmeringCells", .peer = "BM_AIScreenFrame_BareStaticGridsPeer",
                    .target = 2);

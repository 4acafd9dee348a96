// The result screen's drawing costs, each beside its peer in the same run:
// - the result image of a 100 x 100 drawing (18 points a cell at scale 2: 3600 x 3600 pixels)
//   against one solid fill of the same bitmap; target within 1.5x;
// - the exported picture at the share size (the same board with the default texture laid over
//   every cell) against Cairo filling the same cells over white; target within 1.5x;
// - one fireworks frame (six bursts half-way through their explosion: six blurred flashes and
//   360 particles) composited by the headless host at 1170 x 2532, against Cairo drawing the same
//   366 circles straight onto a cleared bitmap of that size; target within 1.5x.
#include <BoardRender/BoardImageHelpers.h>
#include <Results/CelebrationFireworks.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>
#include "BenchRatio.h"

namespace {

constexpr int kResultBenchCells = 100;
constexpr double kResultBenchScale = 2;
constexpr int kResultBenchSide = static_cast<int>(kResultBenchCells * 18 * kResultBenchScale);

struct ResultBenchBoard {
  std::vector<std::vector<std::int64_t>> matrix;
  std::map<std::int64_t, dotwell::BoardImageHelpers::RGB8> palette;
  ResultBenchBoard() : matrix(kResultBenchCells, std::vector<std::int64_t>(kResultBenchCells)) {
    for (int i = 1; i <= 40; ++i)
      palette[i] = {static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(i * 97),
                    static_cast<std::uint8_t>(i * 31)};
    for (int j = 0; j < kResultBenchCells; ++j)
      for (int i = 0; i < kResultBenchCells; ++i) matrix[j][i] = (i + j) % 41;  // bands, some background
  }
};

// A 64 x 64 tile of shading as the package's textures have it (a bevelled square), made a
// hard-light still as the game makes it.
dotwell::BoardImageHelpers::Image resultBenchTexture() {
  platform::ui::Bitmap shade(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const auto g = static_cast<std::uint8_t>(x < 5 || y < 5 ? 250 : x > 58 || y > 58 ? 180 : 225);
      shade.setPixel(x, y, {g, g, g, 255});
    }
  return std::make_shared<const platform::ui::Bitmap>(dotwell::BoardImageHelpers::hardLightStill(shade));
}

void BM_ResultImage_100x100(benchmark::State& state) {
  const ResultBenchBoard board;
  platform::ui::Bitmap target(kResultBenchSide, kResultBenchSide);
  for (auto _ : state) {
    dotwell::BoardImageHelpers::drawGridSnapshot(target, board.matrix, kResultBenchCells, board.palette,
                                                 {.includeNegative = true,
                                                  .greyAll = false,
                                                  .painted = std::nullopt,
                                                  .cell = 18,
                                                  .scale = kResultBenchScale,
                                                  .opacity = 0,
                                                  .texture = nullptr});
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ResultImage_100x100)->Unit(benchmark::kMillisecond);

void BM_ResultImage_SolidFillPeer(benchmark::State& state) {
  platform::ui::Bitmap target(kResultBenchSide, kResultBenchSide);
  for (auto _ : state) {
    target.clear(platform::ui::Color::whiteColor());
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ResultImage_SolidFillPeer)->Unit(benchmark::kMillisecond);

// The picture the share button exports: the texture's still over every coloured cell.
void BM_ResultImage_Share_100x100(benchmark::State& state) {
  const ResultBenchBoard board;
  const auto texture = resultBenchTexture();
  platform::ui::Bitmap target(kResultBenchSide, kResultBenchSide);
  for (auto _ : state) {
    dotwell::BoardImageHelpers::drawGridSnapshot(target, board.matrix, kResultBenchCells, board.palette,
                                                 {.includeNegative = true,
                                                  .greyAll = false,
                                                  .painted = std::nullopt,
                                                  .cell = 18,
                                                  .scale = kResultBenchScale,
                                                  .opacity = 0.25,
                                                  .texture = texture});
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ResultImage_Share_100x100)->Unit(benchmark::kMillisecond);

void BM_ResultImage_Share_CairoCellsPeer(benchmark::State& state) {
  const ResultBenchBoard board;
  platform::ui::Bitmap target(kResultBenchSide, kResultBenchSide);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, kResultBenchScale);
    canvas.clear(platform::ui::Color::whiteColor());
    for (int j = 0; j < kResultBenchCells; ++j)
      for (int i = 0; i < kResultBenchCells; ++i) {
        const auto v = board.matrix[j][i];
        if (v == 0) continue;
        const auto& c = board.palette.at(v);
        canvas.fillRect({i * 18.0, j * 18.0, 18, 18}, platform::ui::Color::rgb(c[0], c[1], c[2]));
      }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ResultImage_Share_CairoCellsPeer)->Unit(benchmark::kMillisecond);

const std::vector<platform::ui::Point>& fireworksBenchCentres() {
  static const std::vector<platform::ui::Point> centres = {{80, 150}, {300, 200}, {200, 420},
                                                           {90, 640}, {310, 700}, {195, 780}};
  return centres;
}

void BM_FireworksFrame_Declarative(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({390, 844}, 3));
  std::vector<platform::ui::decl::AnyView> bursts;
  const auto& colours = dotwell::CelebrationFireworksModel::defaultColors();
  for (std::size_t i = 0; i < fireworksBenchCentres().size(); ++i)
    bursts.push_back(dotwell::FireworkBurst(fireworksBenchCentres()[i], colours[i % colours.size()], 60));
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::ZStack(
      {platform::ui::Color::black(),
       platform::ui::decl::ZStack(bursts).frame(390, 844, platform::ui::decl::Alignment::topLeading())}));
  driver.install(host);
  driver.settle();
  driver.advance(0.3);  // half-way through the explosions' ease-out
  // The tree drawn into a frame-sized bitmap, as the peer draws: no window compositing around it.
  platform::ui::Bitmap target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    host->draw(canvas, {0, 0, 390, 844});
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_FireworksFrame_Declarative)->Unit(benchmark::kMillisecond);

void BM_FireworksFrame_CairoPeer(benchmark::State& state) {
  platform::ui::Bitmap target(1170, 2532);
  const auto& colours = dotwell::CelebrationFireworksModel::defaultColors();
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::black());
    for (std::size_t b = 0; b < fireworksBenchCentres().size(); ++b) {
      const auto c = fireworksBenchCentres()[b];
      const auto colour = colours[b % colours.size()];
      platform::ui::Path flash;
      flash.addEllipse({c.x - 9, c.y - 9, 18, 18});
      canvas.fillPath(flash, colour.withAlpha(0.5));
      for (std::int64_t n = 0; n < 60; ++n) {
        const auto p = dotwell::FireworkParticle::at(n, 60);
        const double d = p.diameter * 0.7, r = p.distance * 0.5;
        platform::ui::Path circle;
        circle.addEllipse({c.x + std::cos(p.angle) * r - d / 2, c.y + std::sin(p.angle) * r - d / 2, d, d});
        canvas.fillPath(circle, colour.withAlpha(0.5));
      }
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_FireworksFrame_CairoPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "result image 100 x 100 / solid fill", .ours = "BM_ResultImage_100x100",
                    .peer = "BM_ResultImage_SolidFillPeer", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "shared picture 100 x 100 / Cairo cells", .ours = "BM_ResultImage_Share_100x100",
                    .peer = "BM_ResultImage_Share_CairoCellsPeer", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "fireworks frame / Cairo circles", .ours = "BM_FireworksFrame_Declarative",
                    .peer = "BM_FireworksFrame_CairoPeer", .target = 1.5);

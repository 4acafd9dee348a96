// The create tab's photo work, each beside its peer in the same run:
// - the palette clustering of a 128 × 128 noise photo, ending a pass once it has more clusters
//   than it may keep, against the same clustering run to the end of every pass (the output is
//   checked equal first). Target: at most 0.2x.
// - the bounded, upright thumbnail (1,024 on the longer side) of a 12-megapixel JPEG against a
//   bare libjpeg-turbo decode of the same bytes at the same DCT scale. Target: at most 1.3x.
#include <Create/PhotoToPixel.h>
#include <Platform/Core/Random.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include "BenchRatio.h"
#include "BareJPEG.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<dotwell::PhotoRGB> noiseSample() {
  std::vector<dotwell::PhotoRGB> sample;
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 24);
  };
  for (int i = 0; i < 128 * 128; ++i) sample.push_back({next(), next(), next()});
  return sample;
}

const std::vector<std::uint8_t>& twelveMegapixels() {
  static const auto bytes = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 4000, 3000);
  return bytes;
}

void BM_Clustering_StopsHopelessPasses(benchmark::State& state) {
  const auto sample = noiseSample();
  for (auto _ : state) benchmark::DoNotOptimize(dotwell::detail::clusterPhotoColors(sample, 60, true));
}

void BM_Clustering_EveryPassToItsEnd(benchmark::State& state) {
  const auto sample = noiseSample();
  for (auto _ : state) benchmark::DoNotOptimize(dotwell::detail::clusterPhotoColors(sample, 60, false));
}

void BM_Thumbnail_Bounded(benchmark::State& state) {
  for (auto _ : state) {
    auto thumb = platform::ui::decodePhotoThumbnail(twelveMegapixels(), 1024);
    benchmark::DoNotOptimize(thumb->data());
  }
}

void BM_Thumbnail_BareScaledLibjpeg(benchmark::State& state) {
  const auto& bytes = twelveMegapixels();
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    // 4000 · 3/8 = 1500, the smallest eighth still at least 1,024 wide.
    bench::bareJPEGDecode(bytes, pixels, 3);
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_Clustering_StopsHopelessPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clustering_EveryPassToItsEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail_Bounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail_BareScaledLibjpeg)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The shortcut must not change the drawing.
  const auto sample = noiseSample();
  const auto fast = dotwell::detail::clusterPhotoColors(sample, 60, true);
  const auto full = dotwell::detail::clusterPhotoColors(sample, 60, false);
  if (fast.means != full.means || fast.assignment != full.assignment || fast.passes != full.passes) {
    std::fprintf(stderr, "the clustering's shortcut changed its result\n");
    return 1;
  }
  twelveMegapixels();
  // Repetitions interleaved: on a shared machine a block of one case's repetitions can meet a
  // busier spell than its peer's.
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  dotwell::bench::printRatio("128 x 128 noise photo clustering", reporter.cpuNs("BM_Clustering_StopsHopelessPasses"),
                             reporter.cpuNs("BM_Clustering_EveryPassToItsEnd"), 0.2);
  dotwell::bench::printRatio("12-megapixel JPEG thumbnail", reporter.cpuNs("BM_Thumbnail_Bounded"),
                             reporter.cpuNs("BM_Thumbnail_BareScaledLibjpeg"), 1.3);
  return reporter.exitCode();
}

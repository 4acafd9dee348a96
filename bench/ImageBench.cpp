// A phone-screen-sized JPEG (1170 × 2532) through the image pipeline as the publishing kits'
// image loader uses it (progressive decoding on, the progressive-blur processor, memory cache
// off, the bytes in the disk cache) against a bare libjpeg decode of the same bytes into RGBA, in
// the same run. Target: at most 1.3x.
#include <ImageLoaderAdapter/ImageLoaderAdapter.h>
#include <Platform/Images/ImagePipeline.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include "BenchRatio.h"
#include "BareJPEG.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace images = platform::images;

const std::vector<std::uint8_t>& picture() {
  static const std::vector<std::uint8_t> bytes = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline,
                                                                                1170, 2532);
  return bytes;
}

void BM_PipelineJPEG(benchmark::State& state) {
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  auto cache = std::make_shared<images::DataCache>(dir / "cache");
  const std::string url = "http://127.0.0.1:9/screen.jpg";
  cache->storeData(url, std::string(picture().begin(), picture().end()));
  images::ImagePipeline pipeline({.dataCache = cache, .imageCache = nullptr, .isProgressiveDecodingEnabled = true});
  const images::ImageRequest request(platform::net::URLRequest(*platform::net::URL::parse(url)),
                                     {std::make_shared<orvik::PipelineProgressiveBlurImageProcessor>()});
  for (auto _ : state) {
    auto image = loop.await(pipeline.image(request));
    benchmark::DoNotOptimize(image.image->bitmap().data());
  }
}

void BM_BareLibjpeg(benchmark::State& state) {
  const auto& bytes = picture();
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    bench::bareJPEGDecode(bytes, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_PipelineJPEG)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  picture();
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double pipelineNs = reporter.containing("Pipeline").realNs;
  const double bareNs = reporter.containing("Bare").realNs;
  if (pipelineNs > 0 && bareNs > 0) {
    std::printf("1170 x 2532 JPEG: pipeline %.2f ms, bare libjpeg %.2f ms, ratio %.2fx (target at most 1.3)\n",
                pipelineNs / 1e6, bareNs / 1e6, pipelineNs / bareNs);
  }
  return reporter.exitCode();
}

// Thirty visible drawing previews animating at 30 frames a second (a catalog screen full of
// cells with an animated tile texture), reported as the share of one core they take: process CPU
// time (main thread, GPU thread and the software rasteriser's workers alike) per second of
// animation, in the `core_share` counter. Each tick of 1/30 s waits for the GPU before the next,
// as a real display would leave it the time, so no frame is skipped.
//
// Peer, in the same program: the same thirty views and nine hundred frames drawn through the GPU
// layer with a one-colour pipeline: the floor every GPU view pays for its pass and present. The
// difference is the previews' own cost: cell textures, uniforms, tile sampling in the shader.
//
// The argument is the pixel scale the previews are shown at: 3 on the phone's screen (cells of
// 330 pixels), 1 in a window on a normal screen (110 pixels). Target: thirty animated previews
// at 1 within 2x thirty flat views at 1. The repetitions of both run interleaved in random order
// (the machine's speed drifts over seconds), and the ratios of the medians are printed at the end.
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewGPU.h>
#include <Previews/UnityDrawingPreview.h>

#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace dotwell;
namespace gpu = platform::gpu;

constexpr int kPreviews = 30;
constexpr int kFramesPerSecond = 30;
constexpr double kSidePoints = 110;  // a catalog cell
constexpr std::int64_t kAnimatedTile = 1;

gpu::Device& device() {
  static const bool headless = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return true;
  }();
  (void)headless;
  return gpu::Device::shared();
}

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A 48 × 48 drawing of 12 colours, a third of it painted.
PreviewPost drawing(int seed) {
  PreviewPost post;
  post.postId = "bench-" + std::to_string(seed);
  std::map<std::string, std::string> colors;
  for (int k = 1; k <= 12; ++k) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", (k * 53) & 0xFF, (k * 97) & 0xFF, (k * 29) & 0xFF);
    colors[std::to_string(k)] = hex;
  }
  post.colors = colors;
  std::vector<std::vector<std::int64_t>> matrix(48, std::vector<std::int64_t>(48));
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 48; ++c) matrix[r][c] = ((r / 4 + c / 4 + seed) % 13) - (r < 4 ? 13 : 0);
  post.matrix = matrix;
  return post;
}

// One second of animation: thirty ticks, each waiting for the GPU to finish its frames.
void runOneSecond(platform::test::TestLoop& loop) {
  for (int tick = 0; tick < kFramesPerSecond; ++tick) {
    loop.advance(std::chrono::microseconds(1'000'000 / kFramesPerSecond));
    device().waitUntilIdle();
  }
}

void report(benchmark::State& state, double cpuSeconds, double animationSeconds, std::uint64_t frames) {
  state.counters["core_share"] = cpuSeconds / animationSeconds;
  state.counters["frames_per_s"] = static_cast<double>(frames) / animationSeconds;
}

void BM_ThirtyAnimatedPreviews(benchmark::State& state) {
  platform::test::TestLoop loop;
  (void)device();
  std::vector<std::unique_ptr<UnityDrawingPreview>> previews;
  for (int i = 0; i < kPreviews; ++i) {
    std::vector<std::int64_t> painted;
    for (std::int64_t c = 0; c < 48 * 16; ++c) painted.push_back(c * 3 + i % 3);
    previews.push_back(std::make_unique<UnityDrawingPreview>(drawing(i), PreviewSaveState::inProgress(painted),
                                                             kAnimatedTile, false, true));
    const double side = kSidePoints * static_cast<double>(state.range(0));
    previews.back()->view()->setDrawableSize({side, side});
  }
  runOneSecond(loop);  // warm: textures built, programs linked
  double cpu = 0;
  double seconds = 0;
  std::uint64_t before = 0;
  for (const auto& p : previews) before += p->view()->presentedFrameCount();
  for (auto _ : state) {
    const double start = processSeconds();
    runOneSecond(loop);
    cpu += processSeconds() - start;
    seconds += 1;
  }
  std::uint64_t after = 0;
  for (const auto& p : previews) after += p->view()->presentedFrameCount();
  report(state, cpu, seconds, after - before);
}
BENCHMARK(BM_ThirtyAnimatedPreviews)
    ->Arg(3)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(dotwell::bench::iterations(5));

// The peer: a one-colour full-view triangle per view and frame.
class FlatDelegate : public gpu::GPUViewDelegate {
 public:
  explicit FlatDelegate(std::shared_ptr<gpu::RenderPipelineState> pipeline) : pipeline_(std::move(pipeline)) {}
  void drawableSizeWillChange(gpu::GPUView&, platform::ui::Size) override {}
  void draw(gpu::GPUView& view) override {
    auto pass = view.currentRenderPassDescriptor();
    auto drawable = view.currentDrawable();
    if (!pass || !drawable) return;
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*pass);
    const float tint[4] = {1, 1, 1, 1};
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1};
    encoder->setRenderPipelineState(pipeline_);
    encoder->setVertexBytes(tint, sizeof tint, 0);
    encoder->setFragmentBytes(colour, sizeof colour, 0);
    encoder->drawPrimitives(gpu::PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    commands->present(drawable);
    commands->commit();
  }

 private:
  std::shared_ptr<gpu::RenderPipelineState> pipeline_;
  std::shared_ptr<gpu::CommandQueue> queue_ = device().makeCommandQueue();
};

void BM_ThirtyFlatViews_Peer(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::test::TempDir shaders;
  std::filesystem::copy_file(platform::Bundle::main().resourcePath() / "shaders" / "pixel_unity_vert.glsl",
                             shaders / "pixel_unity_vert.glsl");
  // The fragment record as pixel_unity_vert declares it (a block both stages read is declared
  // alike); the colour is its first vec4.
  std::ofstream(shaders / "flat_frag.glsl") << "#version 300 es\nprecision highp float;\n"
                                               "layout(std140) uniform FragmentBuffer0 { vec4 slots[9]; } args;\n"
                                               "in vec2 uv;\nin vec4 tint;\nout vec4 color;\n"
                                               "void main() { color = args.slots[0] * tint; }\n";
  gpu::Library library(shaders.path());
  gpu::RenderPipelineDescriptor d;
  d.vertexFunction = library.makeFunction("pixel_unity_vert");
  d.fragmentFunction = library.makeFunction("flat_frag");
  d.blendingEnabled = true;
  auto delegate = std::make_shared<FlatDelegate>(device().makeRenderPipelineState(d));
  std::vector<std::shared_ptr<gpu::GPUView>> views;
  for (int i = 0; i < kPreviews; ++i) {
    auto view = gpu::GPUView::make(&device());
    view->setDelegate(delegate);
    const double side = kSidePoints * static_cast<double>(state.range(0));
    view->setDrawableSize({side, side});
    view->setPreferredFramesPerSecond(kFramesPerSecond);
    views.push_back(view);
  }
  runOneSecond(loop);
  double cpu = 0;
  double seconds = 0;
  std::uint64_t before = 0;
  for (const auto& v : views) before += v->presentedFrameCount();
  for (auto _ : state) {
    const double start = processSeconds();
    runOneSecond(loop);
    cpu += processSeconds() - start;
    seconds += 1;
  }
  std::uint64_t after = 0;
  for (const auto& v : views) after += v->presentedFrameCount();
  report(state, cpu, seconds, after - before);
}
BENCHMARK(BM_ThirtyFlatViews_Peer)
    ->Arg(3)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(dotwell::bench::iterations(5));

}  // namespace

int main(int argc, char** argv) {
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  for (const int scale : {1, 3}) {
    char ourName[64], peerName[64];
    std::snprintf(ourName, sizeof ourName, "BM_ThirtyAnimatedPreviews/%d/", scale);
    std::snprintf(peerName, sizeof peerName, "BM_ThirtyFlatViews_Peer/%d/", scale);
    const auto ours = reporter.containing(ourName).counters;
    const auto peer = reporter.containing(peerName).counters;
    if (!ours.contains("core_share") || !peer.contains("core_share") || !(peer.at("core_share") > 0)) continue;
    std::printf(
        "thirty animated previews against thirty flat views at scale %d: core share %.4f against %.4f, "
        "ratio %.3fx%s\n",
        scale, ours.at("core_share"), peer.at("core_share"), ours.at("core_share") / peer.at("core_share"),
        scale == 1 ? " (target at most 2.0x)" : "");
  }
  return reporter.exitCode();
}

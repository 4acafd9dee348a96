// The paint particles over the board: one frame of 1000 live burst layers plus both emitters
// (finger spray and firework sparks, mid-flight) drawn through the retained renderer over the
// board's picture at 1170 x 2532 pixels, against Cairo blitting the same 1000 sprites (same
// images, places, turns, sizes and opacities) over the same picture. Limit: ours within 1.5x.
#include <Game/BoardMTKView.h>
#include <Game/PaintParticles.h>
#include <Game/PixelBoardViewCoordinator.h>

#include <BoardModel/BoardModel.h>
#include <BoardRender/BoardRenderer.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/EmitterLayer.h>
#include <Platform/UI/Views/Renderer.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>
#include "BenchRatio.h"

namespace {

constexpr int kParticleWidth = 1170, kParticleHeight = 2532;
constexpr double kParticleScale = 3;

void useHeadlessGPU() {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  platform::gpu::Device::shared();
}

// The board's picture both sides start from: bands of colour.
platform::ui::Bitmap boardPicture() {
  platform::ui::Bitmap b(kParticleWidth, kParticleHeight);
  for (int y = 0; y < kParticleHeight; ++y)
    for (int x = 0; x < kParticleWidth; ++x)
      b.setPixel(x, y, {static_cast<std::uint8_t>(x / 9), static_cast<std::uint8_t>(y / 11), 180, 255});
  return b;
}

struct ParticleScene {
  platform::test::TestLoop loop;
  std::shared_ptr<dotwell::BoardMTKView> view;
  std::shared_ptr<dotwell::PixelBoardView::Coordinator> coordinator;
  platform::ui::Bitmap background = boardPicture();

  ParticleScene() {
    platform::DeviceProfile::setCurrent(platform::ui::TestDriver::customDevice(
        {kParticleWidth / kParticleScale, kParticleHeight / kParticleScale}, kParticleScale));
    useHeadlessGPU();
    view = dotwell::BoardMTKView::make();
    view->setFrame({0, 0, kParticleWidth / kParticleScale, kParticleHeight / kParticleScale});
    coordinator = std::make_shared<dotwell::PixelBoardView::Coordinator>();
    coordinator->view = view;
    coordinator->particleRandom = std::make_shared<platform::SeededRandom>(5);
    coordinator->installEmitters(view->layer());
    // 100 painted cells of 10 particles each, spread over the board.
    std::vector<dotwell::PaintedTileParticleEvent> events;
    for (int i = 0; i < 100; ++i)
      events.push_back({{40.0 + (i % 10) * 32, 150.0 + (i / 10) * 55}, {0.9f, 0.3f + 0.005f * i, 0.2f}, 10});
    coordinator->spawnPaintParticles(events);
    coordinator->emitter->setEmitterPosition({200, 400});
    coordinator->emitter->setBirthRate(1);
    coordinator->fireworkBurst({150, 300});
    // Mid-flight: every burst still alive, both emitters with live particles.
    for (int i = 0; i < 12; ++i) {
      loop.advance(std::chrono::milliseconds(20));
      platform::ui::Bitmap scratch(8, 8);
      platform::ui::Canvas c(scratch, 1);
      platform::ui::renderView(*view, c);  // steps the emitters frame by frame
    }
  }
};

void BM_Particles_RetainedLayersOverBoard(benchmark::State& state) {
  ParticleScene scene;
  if (scene.coordinator->activePaintParticles.size() != 1000) {
    state.SkipWithError("the scene does not hold 1000 bursts");
    return;
  }
  // The frame as the hosts keep it, the board's picture in the same layout.
  platform::ui::FrameBuffer frame(kParticleWidth, kParticleHeight);
  platform::ui::FrameBuffer background;
  background.assign(scene.background);
  // The particle layers only (the emitters and the bursts), drawn as the board view draws its
  // sublayers; the board's own GPU picture is the background both sides start from.
  std::vector<std::shared_ptr<platform::ui::Layer>> layers(scene.view->layer().sublayers().begin(),
                                                           scene.view->layer().sublayers().end());
  for (auto _ : state) {
    std::memcpy(frame.data(), background.data(), frame.stride() * static_cast<std::size_t>(frame.height()));
    platform::ui::Canvas canvas(frame, kParticleScale);
    for (const auto& layer : layers) platform::ui::renderLayer(*layer, canvas);
    canvas.flush();
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bursts"] = static_cast<double>(scene.coordinator->activePaintParticles.size());
  state.counters["sprayed"] = static_cast<double>(scene.coordinator->emitter->emitter().particles().size() +
                                                  scene.coordinator->fireworkEmitter->emitter().particles().size());
}
BENCHMARK(BM_Particles_RetainedLayersOverBoard)->Unit(benchmark::kMillisecond);

void BM_Particles_CairoBlitPeer(benchmark::State& state) {
  ParticleScene scene;
  struct Blit {
    cairo_surface_t* sprite;
    double width, height;
    platform::ui::LayerState shown;
  };
  std::map<const void*, cairo_surface_t*> surfaces;
  std::vector<Blit> blits;
  for (const auto& layer : scene.coordinator->activePaintParticles) {
    const auto& image = *layer->contents();
    const auto& bitmap = image.bitmap();
    auto& surface = surfaces[bitmap.data()];
    if (!surface) {
      surface = cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(bitmap.data()), CAIRO_FORMAT_ARGB32,
                                                    bitmap.width(), bitmap.height(), static_cast<int>(bitmap.stride()));
    }
    blits.push_back(
        {surface, static_cast<double>(bitmap.width()), static_cast<double>(bitmap.height()), layer->presentation()});
  }
  platform::ui::Bitmap frame(kParticleWidth, kParticleHeight);
  cairo_surface_t* target = cairo_image_surface_create_for_data(frame.data(), CAIRO_FORMAT_ARGB32, kParticleWidth,
                                                                kParticleHeight, static_cast<int>(frame.stride()));
  for (auto _ : state) {
    std::memcpy(frame.data(), scene.background.data(), frame.stride() * static_cast<std::size_t>(frame.height()));
    cairo_surface_mark_dirty(target);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, kParticleScale, kParticleScale);
    for (const auto& b : blits) {
      if (b.shown.opacity <= 0) continue;
      cairo_save(cr);
      const auto& t = b.shown.transform;
      cairo_translate(cr, b.shown.position.x, b.shown.position.y);
      cairo_matrix_t m{t.a, t.b, t.c, t.d, 0, 0};
      cairo_transform(cr, &m);
      const double fit = 28 / std::max(b.width, b.height);
      cairo_scale(cr, fit, fit);
      cairo_set_source_surface(cr, b.sprite, -b.width / 2, -b.height / 2);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint_with_alpha(cr, b.shown.opacity);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(frame.data());
  }
  cairo_surface_destroy(target);
  for (auto& [key, s] : surfaces) cairo_surface_destroy(s);
  state.counters["bursts"] = static_cast<double>(blits.size());
}
BENCHMARK(BM_Particles_CairoBlitPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "1000 particles over the board / Cairo blit",
                    .ours = "BM_Particles_RetainedLayersOverBoard", .peer = "BM_Particles_CairoBlitPeer",
                    .target = 1.5);

// The paint particles: the tint of a sprite, the finger sprite's key (a painted colour, the
// selected palette colour, the magic finger's cell), the cap on live burst layers, the bursts'
// clean-up, and the fallback sprite for textures without a usable image.
#include <Game/BoardMTKView.h>
#include <Game/PaintParticles.h>
#include <Game/PixelBoardViewCoordinator.h>

#include <BoardModel/tests/BoardFixture.h>
#include <BoardModel/TileTextureDef.h>
#include <BoardRender/BoardRenderer.h>

#include <Platform/Core/Random.h>
#include <Platform/UI/Animation/Animation.h>
#include <Platform/UI/Graphics/KeptDrawingMemory.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Views/EmitterLayer.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using platform::ui::Bitmap;
using platform::ui::Image;
using platform::ui::Point;

class PaintParticleTest : public BoardTest {
 protected:
  void SetUp() override {
    resetParticleImageCaches();
    std::vector<std::int64_t> line(10, 1);
    std::fill(line.begin() + 5, line.end(), 2);
    model = BoardModel::make(drawing(std::vector<std::vector<std::int64_t>>(10, line), {"#E01010", "#1010E0"}), false,
                             saves, *defaults);
    view = BoardMTKView::make();
    view->setFrame({0, 0, 200, 400});
    coordinator = std::make_shared<PixelBoardView::Coordinator>();
    coordinator->model = model;
    coordinator->view = view;
    coordinator->particleRandom = std::make_shared<platform::SeededRandom>(11);
    coordinator->installEmitters(view->layer());
  }
  void TearDown() override {
    coordinator.reset();
    renderer.reset();
    view.reset();
    platform::gpu::Device::shared().waitUntilIdle();
    loop.runUntilIdle();
    resetParticleImageCaches();
  }
  void withRenderer() {
    renderer = BoardRenderer::make(model, *view->gpuView(), {});
    ASSERT_NE(renderer, nullptr);
    renderer->setViewSize({200, 400});
    coordinator->renderer = renderer;
  }
  std::size_t liveBursts() const {
    std::size_t n = 0;
    for (const auto& l : view->layer().sublayers())
      if (l->animation("pixelPaintBurst")) ++n;
    return n;
  }

  std::shared_ptr<BoardModel> model;
  std::shared_ptr<BoardMTKView> view;
  std::shared_ptr<BoardRenderer> renderer;
  std::shared_ptr<PixelBoardView::Coordinator> coordinator;
};

TEST_F(PaintParticleTest, TintShadesDarkSpritePartsTowardsBlackAndLightensBrightOnes) {
  // Four pixels of grey 0, 64, 128 and 255 (the red channel is read as the grey level), one half
  // transparent, tinted with (1, 0.5, 0): black stays black, a dark grey darkens the colour, mid
  // grey is the colour itself, white stays white; alpha is kept.
  // Drawn at its own size (4 x 4 into 4 x 4), so the filter leaves the columns exact.
  Bitmap sprite(4, 4);
  for (int y = 0; y < 4; ++y) {
    sprite.setPixel(0, y, {0, 0, 0, 255});
    sprite.setPixel(1, y, {64, 0, 0, 255});
    sprite.setPixel(2, y, {128, 0, 0, 128});
    sprite.setPixel(3, y, {255, 255, 255, 255});
  }
  const auto tinted = tintSprite(Image(sprite, 1), {1.0f, 0.5f, 0.0f}, 4);
  const Bitmap& out = tinted->bitmap();
  ASSERT_EQ(out.width(), 4);
  struct Expected {
    int x;
    Bitmap::RGBA rgba;
  };
  const Expected cases[] = {
      {0, {0, 0, 0, 255}},
      {1, {128, 64, 0, 255}},   // h = 0.502: (1, 0.5, 0) × 0.502
      {2, {255, 127, 0, 128}},  // h = 1, w = 0: the colour, at half alpha
      {3, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const auto p = out.pixel(c.x, 2);
    EXPECT_NEAR(p.r, c.rgba.r, 3);
    EXPECT_NEAR(p.g, c.rgba.g, 3);
    EXPECT_NEAR(p.b, c.rgba.b, 3);
    EXPECT_EQ(p.a, c.rgba.a);
  }
}

TEST_F(PaintParticleTest, TexturesWithoutAUsableImageGiveTheFallbackSprite) {
  EXPECT_EQ(particleSprite(-1), nullptr);
  EXPECT_EQ(particleSprite(static_cast<std::int64_t>(TileTextureDef::kCount)), nullptr);
  const auto cached = tintedParticleCacheCount();
  EXPECT_EQ(tintedParticleImage(-1, {1, 0, 0}), fallbackParticleImage());
  EXPECT_EQ(tintedParticleCacheCount(), cached) << "the fallback is not cached under a tint";
  EXPECT_EQ(tintedParticleKey(3, {-0.2f, 0.5f, 1.7f}), "3:0:128:255");
}

TEST_F(PaintParticleTest, AClosedBoardLetsGoOfItsTintedSprites) {
  if (!particleSprite(0)) GTEST_SKIP() << "no tile texture images in the package";
  const std::weak_ptr<const Image> tinted = tintedParticleImage(0, {0.5f, 0, 0});
  tintedParticleImage(0, {0, 0.5f, 0});
  ASSERT_GE(tintedParticleCacheCount(), 2u);  // and the finger emitter's own
  coordinator.reset();
  EXPECT_EQ(tintedParticleCacheCount(), 0u);
  EXPECT_TRUE(tinted.expired()) << "the sprite stayed alive after the board closed";
  EXPECT_NE(particleSprite(0), nullptr) << "the untinted sprite is kept";
}

// A board's number atlas (a bitmap of some megabytes) and its view's frames were drawn through
// memory kept for the next of their size; once the board is closed nothing of that size comes.
TEST_F(PaintParticleTest, AClosedBoardGivesBackTheDrawingMemoryKeptForItsSizes) {
  { Bitmap atlas(1280, 1280); }
  ASSERT_GT(platform::ui::detail::keptPixelBytes(), 0u);
  coordinator.reset();
  EXPECT_EQ(platform::ui::detail::keptPixelBytes(), 0u);
}

TEST_F(PaintParticleTest, TheTintedSpriteCacheKeepsTheMostRecentlyUsedUnderItsLimit) {
  if (!particleSprite(0)) GTEST_SKIP() << "no tile texture images in the package";
  const auto first = tintedParticleImage(0, {0, 0, 0});
  for (std::size_t i = 1; i < kTintedParticleCacheLimit; ++i) {
    tintedParticleImage(0, {static_cast<float>(i) / 255.0f, 0, 0});
    if (i % 64 == 0) {
      EXPECT_EQ(tintedParticleImage(0, {0, 0, 0}), first) << "a hit refreshes the entry";
    }
  }
  tintedParticleImage(0, {0, 1, 0});
  tintedParticleImage(0, {0, 1, 1});
  EXPECT_EQ(tintedParticleCacheCount(), kTintedParticleCacheLimit);
  EXPECT_EQ(tintedParticleImage(0, {0, 0, 0}), first) << "recently used: still cached";
}

TEST_F(PaintParticleTest, TheFingerSpriteKeyFollowsThePaintedColourElseTheSelectionElseTheCellUnderTheMagicFinger) {
  withRenderer();
  const std::string tex = std::to_string(model->tileTextureIndex.get());
  const Point onColourTwo = renderer->cellScreenPoint(7, 3, {200, 400});

  model->selectedIndex.set(2);
  coordinator->updateFingerEmitter({50, 50});
  EXPECT_EQ(coordinator->particleKey, "p:" + tex + ":2");
  EXPECT_TRUE(coordinator->fingerEmitterActive);
  EXPECT_EQ(coordinator->emitter->birthRate(), 1);
  EXPECT_EQ(coordinator->emitter->emitterPosition(), (Point{50, 50}));

  model->selectedIndex.set(0);
  coordinator->updateFingerEmitter({50, 50});
  EXPECT_EQ(coordinator->particleKey, "c:" + tex + ":255:255:255") << "no colour selected: white";

  model->tool.set(BoardTool::magicFinger);
  coordinator->updateFingerEmitter(onColourTwo);
  EXPECT_EQ(coordinator->particleKey, "mf:" + tex + ":2");

  coordinator->spawnPaintParticles({{onColourTwo, {0.2f, 0.4f, 0.6f}, 1}});
  coordinator->updateFingerEmitter(onColourTwo);
  EXPECT_EQ(coordinator->particleKey, "c:" + tex + ":51:102:153") << "a painted colour wins from then on";

  model->tool.set(BoardTool::bomb);
  coordinator->updateFingerEmitter(onColourTwo);
  EXPECT_FALSE(coordinator->fingerEmitterActive) << "only painting tools spray";
  EXPECT_EQ(coordinator->emitter->birthRate(), 0);
}

TEST_F(PaintParticleTest, LiveBurstsStopAtTheCapAndAreRemovedAfterTheirFlight) {
  coordinator->maxActivePaintParticles = 1000;
  coordinator->spawnPaintParticles({{{100, 100}, {1, 0, 0}, 999}});
  EXPECT_EQ(coordinator->activePaintParticles.size(), 999u);
  // 999 live: the first event adds one of its four and stops; the next event throws nothing.
  coordinator->spawnPaintParticles({{{100, 100}, {0, 1, 0}, 4}, {{120, 100}, {0, 0, 1}, 3}});
  EXPECT_EQ(coordinator->activePaintParticles.size(), 1000u);
  EXPECT_EQ(liveBursts(), 1000u);
  ASSERT_TRUE(coordinator->lastPaintParticleColor.has_value());
  EXPECT_EQ(coordinator->lastPaintParticleColor->green, 1) << "the event that stopped was handled";

  // Every burst ends within 1.05 s and leaves its superlayer; the clean-up 1.1 s after the first
  // spawn prunes the list.
  loop.advance(std::chrono::milliseconds(1060));
  EXPECT_EQ(liveBursts(), 0u);
  loop.advance(std::chrono::milliseconds(100));
  EXPECT_TRUE(coordinator->activePaintParticles.empty());
  EXPECT_FALSE(coordinator->paintParticleCleanupScheduled);
  coordinator->spawnPaintParticles({{{100, 100}, {1, 0, 0}, 2}});
  EXPECT_EQ(coordinator->activePaintParticles.size(), 2u) << "room again";
}

TEST_F(PaintParticleTest, ABurstFliesOutFallsAndEndsInvisible) {
  coordinator->spawnPaintParticles({{{100, 100}, {1, 0, 0}, 1}});
  ASSERT_EQ(coordinator->activePaintParticles.size(), 1u);
  const auto layer = coordinator->activePaintParticles.front();
  EXPECT_EQ(layer->model().opacity, 0);
  loop.advance(std::chrono::milliseconds(5));
  EXPECT_NEAR(layer->presentation().opacity, 1, 1e-6) << "shown at once";
  const auto group = layer->animation("pixelPaintBurst");
  ASSERT_NE(group, nullptr);
  ASSERT_GE(group->duration, 0.3);
  ASSERT_LE(group->duration, 1.0);
  // Just past its duration (filled forwards, not yet removed): scale 0 and opacity 0, lower than
  // it started (it falls), and still attached until 0.05 s later.
  const auto start = layer->position();
  loop.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(group->duration)));
  const auto shown = layer->presentation();
  EXPECT_NEAR(shown.opacity, 0, 1e-6);
  EXPECT_NEAR(shown.transform.a, 0, 1e-6);
  EXPECT_NEAR(shown.transform.d, 0, 1e-6);
  EXPECT_NE(shown.position, start);
  EXPECT_NE(layer->superlayer(), nullptr);
  loop.advance(std::chrono::milliseconds(50));
  EXPECT_EQ(layer->superlayer(), nullptr);
}

TEST_F(PaintParticleTest, AFireworkBurstEmitsBrieflyInAHueOfItsList) {
  coordinator->fireworkBurst({60, 80});
  const auto& f = coordinator->fireworkEmitter;
  EXPECT_EQ(f->birthRate(), 1);
  EXPECT_EQ(f->emitterPosition(), (Point{60, 80}));
  const auto hue = f->emitter().cell("f")->color;
  EXPECT_NE(std::find(coordinator->fireworkHues.begin(), coordinator->fireworkHues.end(), hue),
            coordinator->fireworkHues.end());
  loop.advance(std::chrono::milliseconds(40));
  EXPECT_EQ(f->birthRate(), 0);
}

}  // namespace
}  // namespace dotwell::test

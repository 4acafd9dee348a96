// The shared preview GPU objects and their fallbacks, the 144-byte uniform record both preview
// kinds fill, and the tilt source that feeds its clock and tilt slots.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/GyroSource.h>
#include <Previews/TileUniforms.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/Texture.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

TEST(PreviewGPU, MissingImagesFallBackToWhiteAndAMissingTileIsNotTriedAgain) {
  platform::test::TestLoop loop;
  test::PlainPreviewGPU plain;
  auto& gpu = plain.gpu;
  EXPECT_EQ(gpu.starTex(), gpu.white());
  ASSERT_TRUE(gpu.secretTex());
  EXPECT_EQ(gpu.secretTex(), gpu.white());
  EXPECT_EQ(gpu.white()->readBytes(), (std::vector<std::uint8_t>{255, 255, 255, 255}));

  EXPECT_EQ(gpu.tileTexture("tile_later"), gpu.white());
  // The file appearing afterwards changes nothing: the fallback is remembered for the name.
  platform::ui::Bitmap red(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) red.setPixel(x, y, {255, 0, 0, 255});
  red.writePNG(plain.images / "tile_later.png");
  EXPECT_EQ(gpu.tileTexture("tile_later"), gpu.white());
  EXPECT_EQ(gpu.tileCacheCount(), 1u);

  // A name that would leave the images folder is never looked up.
  EXPECT_EQ(gpu.tileTexture("../tile_later"), gpu.white());
}

TEST(PreviewGPU, PackageImagesLoadOnceEach) {
  platform::test::TestLoop loop;
  auto& gpu = PreviewGPU::shared();
  EXPECT_NE(gpu.starTex(), gpu.white());
  EXPECT_NE(gpu.secretTex(), gpu.white());
  const auto& origami = TileTextureDef::all()[0];
  const auto tile = gpu.tileTexture(origami.file);
  EXPECT_NE(tile, gpu.white());
  EXPECT_EQ(gpu.tileTexture(origami.file), tile);
}

TileTextureDef tile(float grid, float frames) {
  TileTextureDef t;
  t.grid = grid;
  t.frames = frames;
  t.minFps = 2;
  t.maxFps = 3;
  t.sparkle = true;
  t.offset = true;
  t.gyroFactor = 0.25f;
  t.randomness = 0.125f;
  return t;
}

TEST(TileUniforms, SlotsOfBothPreviewKinds) {
  const GyroReading gyro{12.5f, -1.5f, 4.0f};
  struct Case {
    const char* name;
    TileUniforms u;
    float slot12, slot36, slot72, slot128;
  } cases[] = {
      {"swatch, frames capped by the atlas", TileUniforms::forTilePreview(tile(2, 9), gyro), 1.0f, 4.0f, 3.0f, 0.0f},
      {"swatch, 3 x 3 atlas of 16 frames", TileUniforms::forTilePreview(tile(3, 16), gyro), 1.0f, 9.0f, 3.0f, 0.0f},
      {"drawing", TileUniforms::forDrawingPreview(tile(2, 9), 17.0f, false, gyro), 0.5f, 9.0f, 17.0f, 0.0f},
      {"secret drawing", TileUniforms::forDrawingPreview(tile(2, 9), 1.0f, true, gyro), 0.5f, 9.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.u.atByte(12), c.slot12);
    EXPECT_EQ(c.u.atByte(36), c.slot36);
    EXPECT_EQ(c.u.atByte(72), c.slot72);
    EXPECT_EQ(c.u.atByte(128), c.slot128);
    EXPECT_EQ(c.u.atByte(48), 12.5f);
    EXPECT_EQ(c.u.atByte(52), -1.5f);
    EXPECT_EQ(c.u.atByte(56), 4.0f);
    EXPECT_EQ(c.u.atByte(68), -1.0f);
    EXPECT_EQ(c.u.atByte(80), 0.125f);
    EXPECT_EQ(c.u.atByte(112), 0.25f);
    EXPECT_EQ(c.u.atByte(116), 0.85f);
    EXPECT_EQ(c.u.atByte(124), 3.0f);
    EXPECT_EQ(c.u.atByte(132), 0.0f);
    EXPECT_EQ(c.u.atByte(136), 1.0f);
    EXPECT_EQ(c.u.atByte(140), 0.0f);
  }
}

class FakeMotion : public DeviceMotionSource {
 public:
  bool isDeviceMotionAvailable() const override { return true; }
  void startDeviceMotionUpdates(double interval) override { startedAt = interval; }
  std::optional<RotationRate> latestRotationRate() const override { return rate; }
  std::optional<RotationRate> rate;
  double startedAt = 0;
};

TEST(GyroSource, IntegratesRotationSinceTheLastUpdate) {
  platform::test::TestLoop loop;
  auto motion = std::make_shared<FakeMotion>();
  GyroSource gyro(motion);
  EXPECT_DOUBLE_EQ(motion->startedAt, 1.0 / 60.0);

  gyro.update();                          // no sample yet: nothing, not even the time
  motion->rate = RotationRate{0, 3, -4};  // magnitude 5, turning the negative way about z
  loop.advance(1s);
  gyro.update();  // the first sample only records the time
  EXPECT_EQ(gyro.gyroSigned(), 0.0f);
  EXPECT_EQ(gyro.gyroUnsigned(), 0.0f);
  loop.advance(500ms);
  gyro.update();
  EXPECT_FLOAT_EQ(gyro.gyroSigned(), -2.5f);
  EXPECT_FLOAT_EQ(gyro.gyroUnsigned(), 2.5f);
  motion->rate = RotationRate{0, 0, 2};
  loop.advance(250ms);
  gyro.update();
  gyro.update();  // a second preview in the same frame adds nothing
  EXPECT_FLOAT_EQ(gyro.gyroSigned(), -2.0f);
  EXPECT_FLOAT_EQ(gyro.gyroUnsigned(), 3.0f);
  EXPECT_FLOAT_EQ(gyro.reading().seconds, 1.75f);

  GyroSource still;  // no motion hardware: the clock runs, the integrals stay 0
  loop.advance(2s);
  still.update();
  EXPECT_EQ(still.reading().gyroUnsigned, 0.0f);
  EXPECT_FLOAT_EQ(still.reading().seconds, 2.0f);
}

// Draws one drawing through a given image pipeline, or (without one) as the previews do.
class PipelineDelegate : public platform::gpu::GPUViewDelegate {
 public:
  PipelineDelegate(PreviewGPU& gpu, const TileTextureDef& tile, const TileUniforms& uniforms, bool secret,
                   std::shared_ptr<platform::gpu::Texture> cells,
                   std::shared_ptr<platform::gpu::RenderPipelineState> pipeline)
      : gpu_(gpu),
        tile_(tile),
        uniforms_(uniforms),
        secret_(secret),
        cells_(std::move(cells)),
        pipeline_(std::move(pipeline)) {}
  void drawableSizeWillChange(platform::gpu::GPUView&, platform::ui::Size) override {}
  void draw(platform::gpu::GPUView& view) override {
    const auto pass = view.currentRenderPassDescriptor();
    const auto drawable = view.currentDrawable();
    if (!pass || !drawable) return;
    const auto commands = gpu_.queue()->makeCommandBuffer();
    const auto encoder = commands->makeRenderCommandEncoder(*pass);
    if (pipeline_)
      gpu_.encodeDrawing(*encoder, tile_, uniforms_, secret_, cells_, pipeline_);
    else  // as the previews draw: the shared tile layer once a second drawing asks for it
      gpu_.encodeDrawing(*encoder, tile_, uniforms_, secret_, cells_, PreviewGPU::targetOf(*pass));
    encoder->endEncoding();
    commands->present(drawable);
    commands->commit();
  }

 private:
  PreviewGPU& gpu_;
  const TileTextureDef& tile_;
  TileUniforms uniforms_;
  bool secret_;
  std::shared_ptr<platform::gpu::Texture> cells_;
  std::shared_ptr<platform::gpu::RenderPipelineState> pipeline_;
};

// `cells` drawn once in a paused `side` × `side` view through `pipeline` (or as the previews draw).
std::shared_ptr<const platform::ui::Bitmap> renderDrawing(PreviewGPU& gpu, const TileTextureDef& tile,
                                                          const TileUniforms& u, bool secret,
                                                          const std::shared_ptr<platform::gpu::Texture>& cells,
                                                          std::shared_ptr<platform::gpu::RenderPipelineState> pipeline,
                                                          int side) {
  auto delegate = std::make_shared<PipelineDelegate>(gpu, tile, u, secret, cells, std::move(pipeline));
  auto view = platform::gpu::GPUView::make(&gpu.device());
  view->setPaused(true);
  view->setDelegate(delegate);
  view->setDrawableSize({static_cast<double>(side), static_cast<double>(side)});
  view->draw();
  gpu.device().waitUntilIdle();
  return view->currentFrame();
}

// The largest difference of one channel of one pixel between two pictures of one size.
int worstDifference(const platform::ui::Bitmap& a, const platform::ui::Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const auto p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    }
  return worst;
}

// The image pipeline a tile's uniforms pick leaves out only what the tile cannot show: for every
// tile texture, secret or not, at a moment its animations are under way, it draws the picture the
// full shader draws (with the package's tile images, sheen curve and overlay).
TEST(PreviewGPU, TheImagePipelineOfATileDrawsWhatTheFullShaderDraws) {
  platform::test::TestLoop loop;
  PreviewGPU gpu(platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, PreviewGPU::packageImagesDirectory()});
  std::vector<std::vector<std::int64_t>> matrix(12, std::vector<std::int64_t>(12));
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) matrix[r][c] = (r + 2 * c) % 4 == 0 ? -1 : 1 + (r * 5 + c) % 3;
  const auto post = test::makePost("variants", matrix, {{"1", "#e63946"}, {"2", "#2a9d8f"}, {"3", "#f4a261"}});
  const auto cells = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({0, 5, 13, 40, 77}),
                                                          gpu.device());
  ASSERT_TRUE(cells);
  const auto render = [&](const TileTextureDef& tile, const TileUniforms& u, bool secret,
                          std::shared_ptr<platform::gpu::RenderPipelineState> pipeline) {
    return renderDrawing(gpu, tile, u, secret, cells, std::move(pipeline), 48);
  };
  ASSERT_TRUE(gpu.computesCellValues()) << "the software rasteriser renders to float textures";
  for (std::size_t i = 0; i < TileTextureDef::kCount; ++i) {
    const auto& tile = TileTextureDef::all()[i];
    for (const auto& [secret, cellValues] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
      SCOPED_TRACE(std::string(tile.id) + (secret ? " secret" : "") + (cellValues ? "" : ", values per pixel"));
      const auto u = TileUniforms::forDrawingPreview(tile, 12, secret, GyroReading{2.7f, 0.3f, 0.6f});
      const auto picked = render(tile, u, secret, gpu.imagePipelineFor(u, cellValues));
      const auto full = render(tile, u, secret, gpu.imagePipeline());
      ASSERT_TRUE(picked && full);
      EXPECT_LE(worstDifference(*picked, *full), 1);
    }
  }
  // A tile that shows nothing optional shares one variant; one that shows everything draws with
  // the full shader itself when its cells' values are computed per pixel.
  const auto& plainTile = TileTextureDef::all()[0];
  const auto plain = TileUniforms::forDrawingPreview(plainTile, 12, false, {});
  EXPECT_NE(gpu.imagePipelineFor(plain), gpu.imagePipeline());
  EXPECT_EQ(gpu.imagePipelineFor(plain),
            gpu.imagePipelineFor(TileUniforms::forDrawingPreview(plainTile, 30, false, {})));
  auto everything = TileUniforms::forDrawingPreview(plainTile, 12, true, {});
  everything.atByte(32) = 2;   // an atlas of four tiles
  everything.atByte(136) = 1;  // every other row shifted
  everything.atByte(112) = 1;
  everything.atByte(116) = 0.85f;
  EXPECT_EQ(gpu.imagePipelineFor(everything, false), gpu.imagePipeline());
  EXPECT_NE(gpu.imagePipelineFor(everything), gpu.imagePipeline());
}

// Drawings of one size in views of one size, tile and clock share the tile layer: the first draws
// directly, the second computes the layer and every later one reads it. Whichever way a drawing is
// drawn, for every tile, secret or not, at a moment its animations are under way, it draws the
// picture the full shader draws; a tile without sheen or sparkle keeps its layer in 8 bits.
TEST(PreviewGPU, DrawingsSharingTheTileLayerDrawWhatTheFullShaderDraws) {
  platform::test::TestLoop loop;
  PreviewGPU gpu(platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, PreviewGPU::packageImagesDirectory()});
  ASSERT_TRUE(gpu.computesCellValues());
  // 12 × 7 in a square view: rows of pixels outside the drawing, made transparent.
  std::vector<std::vector<std::int64_t>> matrix(7, std::vector<std::int64_t>(12));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 12; ++c) matrix[r][c] = (r + 2 * c) % 5 == 0 ? -1 : 1 + (r * 5 + c) % 3;
  const auto post = test::makePost("layer", matrix, {{"1", "#ffffff"}, {"2", "#2a9d8f"}, {"3", "#f4a261"}});
  const auto cells = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({0, 5, 13, 40, 77}),
                                                          gpu.device());
  ASSERT_TRUE(cells);
  const auto render = [&](const TileTextureDef& tile, const TileUniforms& u, bool secret,
                          std::shared_ptr<platform::gpu::RenderPipelineState> pipeline) {
    return renderDrawing(gpu, tile, u, secret, cells, std::move(pipeline), 53);
  };
  float clock = 2.7f;
  for (std::size_t i = 0; i < TileTextureDef::kCount; ++i) {
    const auto& tile = TileTextureDef::all()[i];
    for (const bool secret : {false, true}) {
      SCOPED_TRACE(std::string(tile.id) + (secret ? " secret" : ""));
      clock += 0.1f;  // a new frame: nothing kept serves it
      const GyroReading moment{clock, 0.3f, 0.6f};
      const auto u = TileUniforms::forDrawingPreview(tile, 7, secret, moment);
      const auto other = TileUniforms::forDrawingPreview(tile, 7, !secret, moment);  // shares the layer
      const auto full = render(tile, u, secret, gpu.imagePipeline());
      const auto otherFull = render(tile, other, !secret, gpu.imagePipeline());
      const auto layersBefore = gpu.tileLayerCount();
      const auto first = render(tile, u, secret, nullptr);
      EXPECT_LE(gpu.tileLayerCount(), layersBefore) << "one drawing alone is drawn directly";
      const auto second = render(tile, u, secret, nullptr);
      const auto third = render(tile, other, !secret, nullptr);
      EXPECT_TRUE(gpu.tileLayer(tile, u, cells, PreviewGPU::Target{53, 53})) << "the second drawing computed it";
      ASSERT_TRUE(full && otherFull && first && second && third);
      EXPECT_LE(worstDifference(*first, *full), 1);
      EXPECT_LE(worstDifference(*second, *full), 1);
      EXPECT_LE(worstDifference(*third, *otherFull), 1);
    }
  }
}

// What a tile layer is kept for: the view size, the drawing size, the tile and the uniforms but the
// secret flag and rows slot. A layer whose inputs served several drawings is followed by the next
// frame's at once; a drawing alone on screen never computes one.
TEST(PreviewGPU, TileLayersAreKeptPerViewDrawingAndInputsAndComputedOnlyWhenShared) {
  platform::test::TestLoop loop;
  PreviewGPU gpu(platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, PreviewGPU::packageImagesDirectory()});
  ASSERT_TRUE(gpu.computesCellValues());
  const auto& jelly = TileTextureDef::all()[1];  // no sheen, no sparkle: an 8-bit layer
  const TileTextureDef* sparkle = nullptr;
  for (const auto& tile : TileTextureDef::all())
    if (tile.sparkle) sparkle = &tile;
  ASSERT_TRUE(sparkle);
  const auto cells = gpu.device().makeTexture({7, 9});
  const auto otherCells = gpu.device().makeTexture({9, 7});
  const PreviewGPU::Target view{40, 40};
  const auto at = [&](const TileTextureDef& tile, float seconds, bool secret = false, float rows = 9) {
    return TileUniforms::forDrawingPreview(tile, rows, secret, GyroReading{seconds, 0, 0});
  };

  EXPECT_FALSE(gpu.tileLayer(jelly, at(jelly, 1), cells, view)) << "the first drawing draws directly";
  const auto layer = gpu.tileLayer(jelly, at(jelly, 1), cells, view);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->width(), 40);
  EXPECT_EQ(layer->height(), 40);
  EXPECT_EQ(layer->pixelFormat(), platform::gpu::PixelFormat::RGBA8Unorm);
  EXPECT_EQ(gpu.tileLayer(jelly, at(jelly, 1, true, 30), cells, view), layer);
  EXPECT_EQ(gpu.tileLayerCount(), 1u);

  // The next frame's clock follows a shared layer at once, in its texture.
  EXPECT_EQ(gpu.tileLayer(jelly, at(jelly, 1.1f), cells, view), layer);
  EXPECT_EQ(gpu.tileLayerCount(), 1u);

  struct Case {
    const char* what;
    const TileTextureDef& tile;
    std::shared_ptr<platform::gpu::Texture> cells;
    PreviewGPU::Target view;
  } cases[] = {{"another view size", jelly, cells, {40, 41}},
               {"another drawing size", jelly, otherCells, view},
               {"a tile with sparkle", *sparkle, cells, view}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(gpu.tileLayer(c.tile, at(c.tile, 1.1f), c.cells, c.view));
    const auto made = gpu.tileLayer(c.tile, at(c.tile, 1.1f), c.cells, c.view);
    ASSERT_TRUE(made);
    EXPECT_NE(made, layer);
    EXPECT_EQ(made->pixelFormat(),
              c.tile.sparkle ? platform::gpu::PixelFormat::RGBA32Float : platform::gpu::PixelFormat::RGBA8Unorm);
  }

  // A drawing alone: each frame's inputs are seen once, and no layer is computed for them.
  const auto alone = gpu.device().makeTexture({5, 5});
  const auto countBefore = gpu.tileLayerCount();
  for (int frame = 0; frame < 4; ++frame)
    EXPECT_FALSE(gpu.tileLayer(jelly, at(jelly, 2 + 0.1f * static_cast<float>(frame)), alone, view));
  EXPECT_EQ(gpu.tileLayerCount(), countBefore);
  EXPECT_FALSE(gpu.tileLayer(jelly, at(jelly, 3), cells, PreviewGPU::Target{0, 0})) << "no target, no layer";
}

// The values of a drawing's cells are computed once per drawing size and inputs: previews of one
// size and tile drawn in the same frame share them, a new frame's clock, another tile's motion or
// another size computes them anew. What they hold stays in the tile's bounds: a still tile's cells
// keep their tile in place, displacement stays within half its strength each way, and the frame
// shown is one of the tile's.
TEST(PreviewGPU, CellValuesAreSharedPerSizeAndInputsAndHoldTheTilesMotion) {
  platform::test::TestLoop loop;
  PreviewGPU gpu(platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, PreviewGPU::packageImagesDirectory()});
  ASSERT_TRUE(gpu.computesCellValues());
  const auto& still = TileTextureDef::all()[0];   // origami: no displacement, one frame
  const auto& moving = TileTextureDef::all()[1];  // jelly bubble: displaced by noise over time
  const auto& gems = TileTextureDef::all()[3];    // 16 frames played at 0.4 to 0.6 a second
  const GyroReading now{2.7f, 0, 0}, later{2.8f, 0, 0};

  const auto first = gpu.cellValues(TileUniforms::forDrawingPreview(moving, 9, false, now), 7, 9);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelFormat(), platform::gpu::PixelFormat::RGBA32Float);
  EXPECT_EQ(first->width(), 7);
  EXPECT_EQ(first->height(), 9);
  // The secret flag and the rows slot are not inputs of the values.
  EXPECT_EQ(gpu.cellValues(TileUniforms::forDrawingPreview(moving, 30, true, now), 7, 9), first);
  EXPECT_EQ(gpu.cellValuesCount(), 1u);
  struct Case {
    const char* what;
    const TileTextureDef& tile;
    GyroReading gyro;
    int columns, rows;
  } cases[] = {{"a later frame", moving, later, 7, 9},
               {"another size", moving, now, 9, 7},
               {"a still tile", still, now, 7, 9},
               {"an animated atlas", gems, now, 7, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto texture = gpu.cellValues(TileUniforms::forDrawingPreview(c.tile, 9, false, c.gyro), c.columns, c.rows);
    ASSERT_TRUE(texture);
    EXPECT_NE(texture, first);
    const auto bytes = texture->readBytes();
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), bytes.size());
    std::set<float> frames;
    bool displaced = false;
    for (std::size_t i = 0; i < values.size(); i += 4) {
      EXPECT_LE(std::abs(values[i]), c.tile.displace / 2);
      EXPECT_LE(std::abs(values[i + 1]), c.tile.displace / 2);
      displaced = displaced || values[i] != 0 || values[i + 1] != 0;
      EXPECT_EQ(values[i + 2], std::floor(values[i + 2]));
      EXPECT_GE(values[i + 2], 0);
      EXPECT_LT(values[i + 2], c.tile.frames);
      frames.insert(values[i + 2]);
      EXPECT_GE(values[i + 3], 0);
      EXPECT_LT(values[i + 3], 1);
    }
    EXPECT_EQ(displaced, c.tile.displace > 0);
    EXPECT_EQ(frames.size() > 1, c.tile.frames > 1);
  }
  EXPECT_EQ(gpu.cellValuesCount(), 1u + std::size(cases));
  EXPECT_FALSE(gpu.cellValues(TileUniforms::forDrawingPreview(moving, 9, false, now), 0, 9));
}

// A drawing larger than the values' limit draws with its values computed per pixel, and keeps no
// values texture; a small one keeps one.
TEST(PreviewGPU, OnlyDrawingsWithinTheLimitKeepCellValues) {
  platform::test::TestLoop loop;
  PreviewGPU gpu(platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, PreviewGPU::packageImagesDirectory()});
  ASSERT_TRUE(gpu.computesCellValues());
  const auto& tile = TileTextureDef::all()[1];
  const auto u = TileUniforms::forDrawingPreview(tile, 12, false, GyroReading{1.5f, 0, 0});
  const auto draw = [&](int side) {
    auto cells = gpu.device().makeTexture({side, side});
    auto target = gpu.device().makeTexture({16, 16});
    auto commands = gpu.queue()->makeCommandBuffer();
    platform::gpu::RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    auto encoder = commands->makeRenderCommandEncoder(pass);
    gpu.encodeDrawing(*encoder, tile, u, false, cells);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), platform::gpu::CommandBufferStatus::Completed) << commands->error();
  };
  draw(129);  // 16,641 cells: above 128 × 128
  EXPECT_EQ(gpu.cellValuesCount(), 0u);
  draw(128);
  EXPECT_EQ(gpu.cellValuesCount(), 1u);
}

}  // namespace
}  // namespace dotwell

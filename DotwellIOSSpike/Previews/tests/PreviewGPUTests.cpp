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

  gyro.update();  // no sample yet: nothing, not even the time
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

// Draws one drawing through a given image pipeline.
class PipelineDelegate : public platform::gpu::GPUViewDelegate {
 public:
  PipelineDelegate(PreviewGPU& gpu, const TileTextureDef& tile, const TileUniforms& uniforms, bool secret,
                   std::shared_ptr<platform::gpu::Texture> cells, std::shared_ptr<platform::gpu::RenderPipelineState> pipeline)
      : gpu_(gpu), tile_(tile), uniforms_(uniforms), secret_(secret), cells_(std::move(cells)), pipeline_(std::move(pipeline)) {}
  void drawableSizeWillChange(platform::gpu::GPUView&, platform::ui::Size) override {}
  void draw(platform::gpu::GPUView& view) override {
    const auto pass = view.currentRenderPassDescriptor();
    const auto drawable = view.currentDrawable();
    if (!pass || !drawable) return;
    const auto commands = gpu_.queue()->makeCommandBuffer();
    const auto encoder = commands->makeRenderCommandEncoder(*pass);
    gpu_.encodeDrawing(*encoder, tile_, uniforms_, secret_, cells_, pipeline_);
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
  const auto cells = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({0, 5, 13, 40, 77}), gpu.device());
  ASSERT_TRUE(cells);
  const auto render = [&](const TileTextureDef& tile, const TileUniforms& u, bool secret,
                          std::shared_ptr<platform::gpu::RenderPipelineState> pipeline) {
    auto delegate = std::make_shared<PipelineDelegate>(gpu, tile, u, secret, cells, std::move(pipeline));
    auto view = platform::gpu::GPUView::make(&gpu.device());
    view->setPaused(true);
    view->setDelegate(delegate);
    view->setDrawableSize({48, 48});
    view->draw();
    gpu.device().waitUntilIdle();
    return view->currentFrame();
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
      int worst = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
          const auto a = picked->pixel(x, y), b = full->pixel(x, y);
          worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        }
      EXPECT_LE(worst, 1);
    }
  }
  // A tile that shows nothing optional shares one variant; one that shows everything draws with
  // the full shader itself when its cells' values are computed per pixel.
  const auto& plainTile = TileTextureDef::all()[0];
  const auto plain = TileUniforms::forDrawingPreview(plainTile, 12, false, {});
  EXPECT_NE(gpu.imagePipelineFor(plain), gpu.imagePipeline());
  EXPECT_EQ(gpu.imagePipelineFor(plain), gpu.imagePipelineFor(TileUniforms::forDrawingPreview(plainTile, 30, false, {})));
  auto everything = TileUniforms::forDrawingPreview(plainTile, 12, true, {});
  everything.atByte(32) = 2;   // an atlas of four tiles
  everything.atByte(136) = 1;  // every other row shifted
  everything.atByte(112) = 1;
  everything.atByte(116) = 0.85f;
  EXPECT_EQ(gpu.imagePipelineFor(everything, false), gpu.imagePipeline());
  EXPECT_NE(gpu.imagePipelineFor(everything), gpu.imagePipeline());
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
  const auto& still = TileTextureDef::all()[0];    // origami: no displacement, one frame
  const auto& moving = TileTextureDef::all()[1];   // jelly bubble: displaced by noise over time
  const auto& gems = TileTextureDef::all()[3];     // 16 frames played at 0.4 to 0.6 a second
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

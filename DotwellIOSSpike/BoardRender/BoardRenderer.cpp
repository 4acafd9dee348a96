// The board renderer's GPU side: creation and its failure cases, the cell-state, palette and
// number textures, tile textures, the per-frame pass with its skip test, the uniform block and the
// pipeline pre-warm. Camera, effects and touch tools live in the BoardRenderer*.cpp beside it.
#include <BoardRender/BoardRenderer.h>

#include <Theme/AppFont.h>
#include <BoardRender/BoardCues.h>
#include <BoardRender/BoardImageHelpers.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/Clock.h>
#include <BoardRender/BoardRenderLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>
#include <Platform/GPU/TextureLoader.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Views/GPUContentSource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

namespace dotwell {

using platform::gpu::Device;
using platform::gpu::GPUView;
using platform::gpu::Texture;
using platform::ui::Bitmap;
using platform::ui::Size;

namespace {

constexpr const char* kVertexFunction = "pixel_unity_vert";
constexpr const char* kFragmentFunction = "dot_well_frag";
// Colour slots are capped at 15 bits (larger numbers read as background), which bounds the
// palette texture and the per-slot tables of the cell looks.
constexpr std::int64_t kMaxSlots = 32767;
// Cell looks (alpha of the cell texture): below 229 an unpainted cell (label slot, +128 when its
// colour is selected); from 232 the rest: +1 painted with the tile, +2 background.
constexpr int kLookPlain = 232;
// Below this many pixels a cell, the shader's labels have faded out completely (they start at 7).
constexpr double kLabelCellPixels = 6.0;

std::filesystem::path packageFolder(const std::filesystem::path& given, const char* name) {
  return given.empty() ? platform::Bundle::main().resourcePath() / name : given;
}

platform::gpu::RenderPipelineDescriptor boardPipelineDescriptor(std::shared_ptr<platform::gpu::Function> vertex,
                                                                 std::shared_ptr<platform::gpu::Function> fragment) {
  platform::gpu::RenderPipelineDescriptor d;
  d.vertexFunction = std::move(vertex);
  d.fragmentFunction = std::move(fragment);
  d.colorPixelFormat = platform::gpu::PixelFormat::RGBA8Unorm;
  d.blendingEnabled = true;
  d.sourceRGBBlendFactor = platform::gpu::BlendFactor::SourceAlpha;
  d.destinationRGBBlendFactor = platform::gpu::BlendFactor::OneMinusSourceAlpha;
  d.sourceAlphaBlendFactor = platform::gpu::BlendFactor::SourceAlpha;
  d.destinationAlphaBlendFactor = platform::gpu::BlendFactor::OneMinusSourceAlpha;
  return d;
}

platform::gpu::RenderPipelineDescriptor boardPipelineDescriptor(const platform::gpu::Library& library) {
  return boardPipelineDescriptor(library.makeFunction(kVertexFunction), library.makeFunction(kFragmentFunction));
}

std::uint8_t channel(float c) { return static_cast<std::uint8_t>(std::clamp(std::floor(255.0f * c), 0.0f, 255.0f)); }

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

BoardRenderer::BoardRenderer(std::shared_ptr<BoardModel> m, Options options)
    : model(std::move(m)), options_(std::move(options)), camera_(model->cols(), model->rows()) {
  cues_ = options_.cues ? options_.cues : BoardCues::settingsPlayers();
  startTime_ = now();
}

BoardRenderer::~BoardRenderer() = default;

double BoardRenderer::now() const { return platform::Clock::shared().mediaTime(); }

std::shared_ptr<BoardRenderer> BoardRenderer::make(std::shared_ptr<BoardModel> model, GPUView& view, Options options) {
  platform::assertOnMainLoop();
  if (!model) {
    boardRenderLog().error("board renderer not created: no board model");
    return nullptr;
  }
  std::shared_ptr<BoardRenderer> r(new BoardRenderer(std::move(model), std::move(options)));
  const auto fail = [](const std::string& why) {
    boardRenderLog().error("board renderer not created: {}", why);
    return std::shared_ptr<BoardRenderer>();
  };
  try {
    Device& device = view.device();
    r->device_ = &device;
    r->queue_ = device.makeCommandQueue();
    if (!r->queue_) return fail("no command queue");
    const platform::gpu::Library library(packageFolder(r->options_.shaderDirectory, "shaders"));
    auto descriptor = boardPipelineDescriptor(library);
    if (!descriptor.vertexFunction) return fail(std::string("shader function '") + kVertexFunction + "' missing");
    if (!descriptor.fragmentFunction) return fail(std::string("shader function '") + kFragmentFunction + "' missing");
    r->pipeline_ = device.makeRenderPipelineState(descriptor);
    if (!r->pipeline_) return fail("pipeline could not be built");
    r->vertexFunction_ = descriptor.vertexFunction;
    r->fragmentFunction_ = descriptor.fragmentFunction;
    r->variants_[0] = r->pipeline_;

    const BoardModel& m = *r->model;
    r->solTex_ = device.makeTexture({static_cast<int>(m.cols()), static_cast<int>(m.rows())});
    if (!r->solTex_) return fail("cell-state texture could not be made");
    int pw = 0, ph = 0;
    const auto palette = paletteBytes(m, pw, ph);
    r->colorMapTex_ = device.makeTexture({pw, ph});
    if (!r->colorMapTex_) return fail("palette texture could not be made");
    r->colorMapTex_->replace({0, 0, pw, ph}, palette.data(), static_cast<std::size_t>(pw) * 4);

    const Bitmap atlas = numberAtlasBitmap(m.paletteCount());
    if (atlas.isEmpty()) {
      r->numTex_ = device.makeTexture({1, 1});
    } else {
      // The labels are coverage only, so the four quarters of the atlas share one texture of a
      // quarter the size, one channel each: red the bottom-left quarter, green bottom-right, blue
      // top-left, alpha top-right (texture rows bottom-up, as every board texture is stored).
      // A quarter the memory is a quarter the cache misses of the shader's one label read; no
      // label crosses a quarter's edge (640 is five labels), so the filtered reads are the same.
      const int half = atlas.width() / 2;
      r->numTex_ = device.makeTexture({half, half});
      if (r->numTex_) {
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(half) * static_cast<std::size_t>(half) * 4);
        for (int t = 0; t < atlas.height(); ++t) {
          // Texture row t is the bitmap's row height - 1 - t.
          const std::uint8_t* source = atlas.data() + static_cast<std::size_t>(atlas.height() - 1 - t) * atlas.stride();
          const int quarterRow = t / half;
          std::uint8_t* line = packed.data() + static_cast<std::size_t>(t % half) * static_cast<std::size_t>(half) * 4;
          for (int x = 0; x < 2 * half; ++x)
            line[static_cast<std::size_t>(x % half) * 4 + static_cast<std::size_t>(x / half + 2 * quarterRow)] =
                source[static_cast<std::size_t>(x) * 4 + 3];
        }
        r->numTex_->replace({0, 0, half, half}, packed.data(), static_cast<std::size_t>(half) * 4);
      }
    }
    if (!r->numTex_) return fail("number atlas texture could not be made");

    platform::gpu::SamplerDescriptor s;
    s.minFilter = s.magFilter = platform::gpu::SamplerFilter::Linear;
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::Repeat;
    r->repeatBilinearS_ = device.makeSamplerState(s);
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::ClampToEdge;
    r->clampBilinearS_ = device.makeSamplerState(s);
    if (!r->repeatBilinearS_ || !r->clampBilinearS_) return fail("samplers could not be made");

    r->whiteTex_ = device.makeTexture({1, 1});
    if (!r->whiteTex_) return fail("white texture could not be made");
    const std::uint8_t white[4] = {255, 255, 255, 255};
    r->whiteTex_->replace({0, 0, 1, 1}, white, 4);
    r->tileTex_ = r->whiteTex_;

    // The sheen and the overlay are optional art: white stands in, silently.
    platform::gpu::TextureLoader loader(device);
    const auto images = packageFolder(r->options_.imageDirectory, "images");
    const auto loadOptional = [&](const char* name) {
      try {
        return loader.newTexture(images / (std::string(name) + ".png"),
                                 {false, platform::gpu::TextureOrigin::BottomLeft, false});
      } catch (const platform::gpu::GPUError&) {
        return r->whiteTex_;
      }
    };
    r->starTex_ = loadOptional("star_animation_curve");
    r->secretTex_ = loadOptional("secret_drawing_overlay");
  } catch (const platform::gpu::GPUError& e) {
    return fail(e.what());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  r->uploadSolution();
  // Device motion does not exist on this platform: the tilt angles stay 0.
  view.setDelegate(r);
  return r;
}

void BoardRenderer::prewarm(const std::filesystem::path& shaderDirectory) {
  try {
    const platform::gpu::Library library(packageFolder(shaderDirectory, "shaders"));
    const auto descriptor = boardPipelineDescriptor(library);
    if (!descriptor.vertexFunction || !descriptor.fragmentFunction) return;
    Device::shared().prewarmRenderPipeline(descriptor);
    // The variants a board of any tile texture needs when it opens (zoomed out, numbers too
    // small) and once zoomed in, so the first frames of either compile nothing. Secret drawings
    // and boards of other sizes build theirs when first drawn.
    std::set<unsigned> variants;
    for (const auto& tile : TileTextureDef::all()) {
      std::array<float, kUniformFloats> u{};
      u[3] = 0.5f;
      u[19] = u[24] = 1;
      u[8] = tile.grid;
      u[9] = tile.frames;
      u[10] = tile.minFps;
      u[11] = tile.maxFps;
      u[25] = tile.displace;
      u[29] = tile.sparkle ? 0.85f : 0.0f;
      u[34] = tile.offset ? 1.0f : 0.0f;
      for (const double cellPixels : {1.0, 100.0}) variants.insert(shaderVariant(u, cellPixels, 1));
    }
    const auto& fragment = *descriptor.fragmentFunction;
    for (const unsigned variant : variants) {
      Device::shared().prewarmRenderPipeline(boardPipelineDescriptor(
          descriptor.vertexFunction,
          std::make_shared<platform::gpu::Function>(fragment.name(), fragment.stage(),
                                                    shaderVariantSource(fragment.source(), variant))));
    }
  } catch (const std::exception&) {
    // A failed warm-up only means the first board compiles its own pipeline.
  }
}

// ---- textures ----------------------------------------------------------------------------------

Bitmap BoardRenderer::numberAtlasBitmap(std::int64_t paletteCount) {
  Bitmap bitmap(kAtlasSize, kAtlasSize);
  if (bitmap.isEmpty()) return bitmap;
  platform::ui::Canvas canvas(bitmap, 1);
  platform::ui::TextStyle style;
  style.font = AppFont::rounded(70.4, AppFont::kWeightBold);
  style.color = platform::ui::Color::white(0.12, 1);
  style.lineLimit = 1;
  const std::int64_t labels = std::min(std::max<std::int64_t>(paletteCount, 1), kMaxLabels);
  for (std::int64_t i = 0; i < labels; ++i) {
    const platform::ui::TextLayout layout(std::to_string(i + 1), style);
    const auto size = layout.size();
    // Centred in its square both ways, so the shader can map a cell straight onto its label.
    const double x = static_cast<double>((i % 10) * kAtlasCell) + (kAtlasCell - size.width) / 2;
    const double y = static_cast<double>((i / 10) * kAtlasCell) + (kAtlasCell - size.height) / 2;
    canvas.drawText(layout, {x, y});
  }
  return bitmap;
}

std::vector<std::uint8_t> BoardRenderer::paletteBytes(const BoardModel& model, int& width, int& height) {
  // Entry paletteCount is the white of cells without colour. Up to 63 colours this is the 8 × 8
  // texture; larger palettes (catalog, photo and generated pictures may carry more) widen it so
  // that every colour and the white entry keep their own texel.
  const std::int64_t count = std::min(model.paletteCount(), kMaxSlots - 1);
  const std::int64_t entries = count + 1;
  if (entries <= 64) {
    width = 8;
    height = 8;
  } else {
    width = 256;
    height = static_cast<int>((entries + 255) / 256);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  const auto& rgb = model.paletteRGB();
  for (std::int64_t i = 0; i < count && i < static_cast<std::int64_t>(rgb.size()); ++i) {
    std::uint8_t* p = &bytes[static_cast<std::size_t>(i) * 4];
    p[0] = channel(rgb[static_cast<std::size_t>(i)].red);
    p[1] = channel(rgb[static_cast<std::size_t>(i)].green);
    p[2] = channel(rgb[static_cast<std::size_t>(i)].blue);
    p[3] = 255;
  }
  std::uint8_t* w = &bytes[static_cast<std::size_t>(count) * 4];
  w[0] = w[1] = w[2] = w[3] = 255;
  return bytes;
}

std::vector<std::uint8_t> BoardRenderer::solutionBytes(const BoardModel& model) {
  const auto cols = static_cast<std::size_t>(model.cols());
  const auto rows = static_cast<std::size_t>(model.rows());
  const std::int64_t white = std::min(model.paletteCount(), kMaxSlots - 1);
  // Per slot, built once: its colour as the palette texture holds it (so a cell's look is exactly
  // what the palette read used to give) and the look of its unpainted cells (label slot, none
  // past the atlas, +128 for the selected colour). Every cell then costs one lookup and one store.
  const std::int64_t selectedSlot = model.selectedIndex.get() - 1;
  const auto& rgb = model.paletteRGB();
  std::vector<std::uint32_t> colour(static_cast<std::size_t>(white) + 1, 0x00FFFFFFu);
  std::vector<std::uint32_t> unpainted(colour.size());
  for (std::int64_t i = 0; i <= white; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (i < white && i < static_cast<std::int64_t>(rgb.size())) {
      const auto& c = rgb[slot];
      colour[slot] = std::uint32_t{channel(c.red)} | std::uint32_t{channel(c.green)} << 8 |
                     std::uint32_t{channel(c.blue)} << 16;
    }
    const auto code = static_cast<std::uint32_t>(std::min<std::int64_t>(i, kMaxLabels) + (i == selectedSlot ? 128 : 0));
    unpainted[slot] = colour[slot] | code << 24;
  }
  std::vector<std::uint8_t> out(cols * rows * 4);
  const auto& matrix = model.matrix();
  const auto& cells = model.bytes();
  for (std::size_t y = 0; y < rows; ++y) {
    const std::size_t row = rows - 1 - y;
    std::uint8_t* line = &out[y * cols * 4];
    for (std::size_t x = 0; x < cols; ++x) {
      const std::size_t f = row * cols + x;
      const std::int64_t v = matrix[f];
      const std::int64_t magnitude = v < 0 ? -v : v;
      // The slot is taken from the matrix, not from the cell's 8-bit colour byte, so colours past
      // 255 keep their own entry.
      const bool background = v == 0 || magnitude > white;
      const auto slot = static_cast<std::size_t>(background ? white : magnitude - 1);
      const bool paintable = cells[f * 4 + 1] > 127;
      const bool painted = (cells[f * 4 + 2] & 0x80u) != 0;
      const std::uint32_t look =
          paintable && !painted
              ? unpainted[slot]
              : colour[slot] | static_cast<std::uint32_t>(kLookPlain + (paintable ? 1 : 0) + (background ? 2 : 0)) << 24;
      // (Past the unpainted case a paintable cell is a painted one.) Bytes R, G, B, A.
      std::uint8_t* p = line + x * 4;
      p[0] = static_cast<std::uint8_t>(look);
      p[1] = static_cast<std::uint8_t>(look >> 8);
      p[2] = static_cast<std::uint8_t>(look >> 16);
      p[3] = static_cast<std::uint8_t>(look >> 24);
    }
  }
  return out;
}

void BoardRenderer::uploadSolution() {
  if (!solTex_) return;
  const auto bytes = solutionBytes(*model);
  solTex_->replace({0, 0, static_cast<int>(model->cols()), static_cast<int>(model->rows())}, bytes.data(),
                   static_cast<std::size_t>(model->cols()) * 4);
  uploadedSelection_ = model->selectedIndex.get();
}

std::shared_ptr<Texture> BoardRenderer::tileTexture(std::int64_t index) {
  index = TileTextureDef::clampIndex(index);
  if (const auto it = tileCache_.find(index); it != tileCache_.end()) return it->second;
  const auto& def = TileTextureDef::all()[static_cast<std::size_t>(index)];
  const auto path = packageFolder(options_.imageDirectory, "images") / (std::string(def.file) + ".png");
  std::shared_ptr<Texture> texture;
  try {
    if (!texLoader_) texLoader_ = std::make_unique<platform::gpu::TextureLoader>(*device_);
    texture = texLoader_->newTexture(path, {false, platform::gpu::TextureOrigin::BottomLeft, false});
  } catch (const std::exception&) {
    texture = nullptr;
  }
  if (!texture) {
    boardRenderLog().error("tile texture '{}.png' failed to load", def.file);
    texture = tileTex_ ? tileTex_ : whiteTex_;
  }
  tileCache_[index] = texture;
  return texture;
}

// ---- the frame ---------------------------------------------------------------------------------

void BoardRenderer::drawableSizeWillChange(GPUView&, Size) { needsRedraw_ = true; }

void BoardRenderer::setViewSize(Size points) {
  if (!viewSize_ || viewSize_->width != points.width || viewSize_->height != points.height) needsRedraw_ = true;
  viewSize_ = points;
}

Size BoardRenderer::viewSize() const { return viewSize_.value_or(Size{0, 0}); }

Size BoardRenderer::frameViewSize(const GPUView& view) const { return viewSize_.value_or(view.drawableSize()); }

bool BoardRenderer::frameIsStatic() const {
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(currentTileIndex_))];
  return !(!camera_.isStill() || !pendingWaves_.empty() ||
           !pendingFireworks_.empty() || tile.needsContinuousRedraw() || timelapse_ || needsRedraw_ ||
           pendingFirstTimelapse_);
}

void BoardRenderer::draw(GPUView& view) {
  platform::assertOnMainLoop();
  const Size vs = frameViewSize(view);
  reactToModel(vs);
  if (timelapse_) advanceTimelapse(vs);
  stepFocusAnimation();
  publishTutorialPoint(vs);
  stepInertia(vs);
  followResultCenter();
  releaseWaves(vs);
  releaseFireworks();
  // A stored index outside the table is clamped, so the frame always has a row to read.
  const std::int64_t tileIndex = TileTextureDef::clampIndex(model->tileTextureIndex.get());
  if (tileIndex != currentTileIndex_) {
    currentTileIndex_ = tileIndex;
    tileTex_ = tileTexture(tileIndex);
    needsRedraw_ = true;
  }
  if (frameIsStatic()) return;
  needsRedraw_ = false;

  const auto pass = view.currentRenderPassDescriptor();
  const auto drawable = view.currentDrawable();
  const auto commands = pass && drawable ? queue_->makeCommandBuffer() : nullptr;
  const auto encoder = commands ? commands->makeRenderCommandEncoder(*pass) : nullptr;
  if (!encoder) {
    // Nothing to draw into this time (both targets still busy): the change is still to be shown,
    // so the next frame tries again instead of leaving the old picture up for good.
    needsRedraw_ = true;
    return;
  }

  // A selection change alters the looks of the cells of two colours.
  if (model->selectedIndex.get() != uploadedSelection_) uploadSolution();
  const auto uniforms = uniformBlock(vs);
  const float vertex[4] = {1, 1, 1, 1};
  encoder->setRenderPipelineState(pipelineFor(uniforms, view.drawableSize().width));
  encoder->setVertexBytes(vertex, sizeof vertex, 0);
  encoder->setFragmentBytes(uniforms.data(), sizeof(float) * uniforms.size(), 0);
  encoder->setFragmentTexture(numTex_, 0);
  encoder->setFragmentTexture(solTex_, 1);
  encoder->setFragmentTexture(colorMapTex_, 2);
  encoder->setFragmentTexture(tileTex_, 3);
  encoder->setFragmentTexture(starTex_, 4);
  encoder->setFragmentTexture(model->isSecret.get() ? secretTex_ : whiteTex_, 5);
  encoder->setFragmentSamplerState(repeatBilinearS_, 0);
  encoder->setFragmentSamplerState(clampBilinearS_, 1);
  encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
  encoder->endEncoding();
  commands->present(drawable);
  commands->commit();
  ++drawnFrames_;
}

std::array<float, BoardRenderer::kUniformFloats> BoardRenderer::uniformBlock(Size viewSize) const {
  std::array<float, kUniformFloats> u{};
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(currentTileIndex_))];
  const double w = viewSize.width > 0 ? viewSize.width : 1;
  const float a = static_cast<float>(viewSize.height / w);
  const float cols = static_cast<float>(model->cols());
  const float b = std::min(0.4f * a, 0.5f) * (1 - 0.15f * std::clamp((a - 16.0f / 9.0f) / (-4.0f / 9.0f), 0.0f, 1.0f));
  const float m = maxZoom();
  const float zoom = camera_.zoom();
  const BoardVec center = camera_.center();
  const float lnMin = -0.1625189f;
  const float fraction = m > kMinZoom ? std::clamp((std::log(zoom) - lnMin) / (std::log(m) - lnMin), 0.0f, 1.0f) : 0.0f;
  u[0] = 0.5f;
  u[1] = 1 - camera_.viewCenterY();
  u[2] = a;
  u[3] = b;
  u[4] = (center.x - 0.5f) * cols;
  u[5] = (0.5f - center.y) * cols;
  u[8] = tile.grid;
  u[9] = tile.frames;
  u[10] = tile.minFps;
  u[11] = tile.maxFps;
  u[12] = static_cast<float>(now() - startTime_);
  u[13] = gyroSigned_;
  u[14] = gyroUnsigned_;
  u[16] = 1.0f;
  u[17] = static_cast<float>(model->selectedIndex.get() - 1);
  u[18] = cols;
  u[19] = zoom;
  u[20] = tile.randomness;
  u[21] = fraction;
  u[22] = tile.applyOnZoomOut;
  u[23] = satUniform_;
  u[24] = independentZoomUniform_;
  u[25] = tile.displace;
  u[26] = tile.noiseScale;
  u[27] = tile.noiseSpeed;
  u[28] = tile.gyroFactor;
  u[29] = tile.sparkle ? 0.85f : 0.0f;
  u[30] = 0.5f;
  u[31] = 3.0f;
  u[32] = model->isSecret.get() ? secretAlpha_ : 0.0f;
  u[33] = 0.9f;
  u[34] = tile.offset ? 1.0f : 0.0f;
  return u;
}

// ---- shader variants ----------------------------------------------------------------------------

unsigned BoardRenderer::shaderVariant(const std::array<float, kUniformFloats>& u, double drawableWidth,
                                      std::int64_t cols) {
  unsigned variant = 0;
  // The width of a cell in pixels, as the shader measures it (its x changes by cols / scale over
  // the drawable's width).
  const double cellPixels = 2.0 * u[3] * u[19] * u[24] * drawableWidth / static_cast<double>(std::max<std::int64_t>(cols, 1));
  if (cellPixels >= 0 && cellPixels < kLabelCellPixels) variant |= kNoLabels;
  if (!(u[25] > 0)) variant |= kNoDisplace;
  if (!(u[29] > 0)) variant |= kNoSparkle;
  if (!(u[32] > 0)) variant |= kNoSecret;
  if (u[10] > 0) {
    variant |= kTileTimed;
  } else if (u[34] > 0.5f) {
    variant |= kTileOffset;
  } else {
    const float grid = std::max(u[8], 1.0f);
    const float cells = std::max(std::min(grid * grid, u[9]), 1.0f);
    variant |= grid == 1 && cells == 1 ? kTileSingle : kTileStill;
  }
  return variant;
}

std::string BoardRenderer::shaderVariantSource(const std::string& source, unsigned variant) {
  static constexpr std::pair<unsigned, const char*> kDefines[] = {
      {kNoLabels, "NO_LABELS"},     {kNoDisplace, "NO_DISPLACE"}, {kNoSparkle, "NO_SPARKLE"},
      {kNoSecret, "NO_SECRET"},     {kTileStill, "TILE_STILL"},   {kTileTimed, "TILE_TIMED"},
      {kTileOffset, "TILE_OFFSET"}, {kTileSingle, "TILE_SINGLE"},
  };
  std::string defines;
  for (const auto& [bit, name] : kDefines)
    if ((variant & bit) != 0) defines += std::string("#define ") + name + "\n";
  // After the first line, which holds the #version the language wants first.
  const auto eol = source.find('\n');
  if (eol == std::string::npos) return source + "\n" + defines;
  return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
}

const std::shared_ptr<platform::gpu::RenderPipelineState>& BoardRenderer::pipelineFor(
    const std::array<float, kUniformFloats>& uniforms, double drawableWidth) {
  const unsigned variant = shaderVariant(uniforms, drawableWidth, model->cols());
  if (const auto it = variants_.find(variant); it != variants_.end()) return it->second;
  // Built once per renderer and variant (the device keeps the program, so later boards link
  // nothing). A variant that cannot be built falls back to the full shader, which draws the same.
  const auto descriptor = boardPipelineDescriptor(
      vertexFunction_, std::make_shared<platform::gpu::Function>(fragmentFunction_->name(), fragmentFunction_->stage(),
                                                                 shaderVariantSource(fragmentFunction_->source(), variant)));
  std::shared_ptr<platform::gpu::RenderPipelineState> built;
  try {
    built = device_->makeRenderPipelineState(descriptor);
  } catch (const std::exception& e) {
    boardRenderLog().error("board shader variant {} not built, the full shader draws instead: {}", variant, e.what());
  }
  return variants_[variant] = built ? built : pipeline_;
}

// ---- fallback picture --------------------------------------------------------------------------

namespace {

// Redraws the board on the CPU whenever its revision or selection changes. Main loop.
class BoardFallbackSource final : public platform::ui::GPUContentSource {
 public:
  BoardFallbackSource(std::shared_ptr<BoardModel> model, double cellPixels)
      : model_(std::move(model)), cellPixels_(std::max(1.0, cellPixels)) {}

  std::shared_ptr<const Bitmap> currentFrame() override {
    const auto revision = model_->revision.get();
    if (frame_ && revision == drawnRevision_) return frame_;
    const Size size = pixelSize();
    auto bitmap = std::make_shared<Bitmap>(static_cast<int>(size.width), static_cast<int>(size.height));
    std::vector<std::vector<std::int64_t>> matrix(static_cast<std::size_t>(model_->rows()));
    std::set<std::int64_t> shown;
    for (std::int64_t row = 0; row < model_->rows(); ++row) {
      auto& line = matrix[static_cast<std::size_t>(row)];
      line.resize(static_cast<std::size_t>(model_->cols()));
      for (std::int64_t col = 0; col < model_->cols(); ++col) {
        const std::int64_t v = model_->value(col, row);
        line[static_cast<std::size_t>(col)] = v;
        if (v < 0 || model_->isPainted(col, row)) shown.insert(row * model_->cols() + col);
      }
    }
    std::map<std::int64_t, BoardImageHelpers::RGB8> palette;
    const auto& rgb = model_->paletteRGB();
    for (std::int64_t n = 1; n <= model_->paletteCount() && n <= static_cast<std::int64_t>(rgb.size()); ++n) {
      const auto& c = rgb[static_cast<std::size_t>(n - 1)];
      palette[n] = {channel(c.red), channel(c.green), channel(c.blue)};
    }
    BoardImageHelpers::SnapshotOptions options;
    options.includeNegative = true;
    options.painted = std::move(shown);
    options.cell = cellPixels_;
    BoardImageHelpers::drawGridSnapshot(*bitmap, matrix, model_->cols(), palette, options);
    frame_ = std::move(bitmap);
    drawnRevision_ = revision;
    return frame_;
  }

  Size pixelSize() const override {
    return {static_cast<double>(model_->cols()) * cellPixels_, static_cast<double>(model_->rows()) * cellPixels_};
  }

 private:
  std::shared_ptr<BoardModel> model_;
  double cellPixels_;
  std::shared_ptr<const Bitmap> frame_;
  std::int64_t drawnRevision_ = -1;
};

}  // namespace

std::shared_ptr<platform::ui::GPUContentSource> BoardRenderer::makeFallbackSource(std::shared_ptr<BoardModel> model,
                                                                                  double cellPixels) {
  if (!model) return nullptr;
  return std::make_shared<BoardFallbackSource>(std::move(model), cellPixels);
}

}  // namespace dotwell

/*
 * Plays a cell animation from two texel buffers: a base buffer with the still drawing, filled when
 * the texture is built, and a working buffer that holds the drawing plus the current frame. `draw`
 * builds the texture if it is missing, steps the frame cycle by the media clock and then encodes
 * one render pass. A step copies the old frame's cells back from the base, writes the new frame's
 * cells and uploads the whole working buffer. Size, colour lookup, buffers and texture are set up
 * together, so stepping does nothing until the texture exists.
 */
#include <Previews/PixelCellAnimationRenderer.h>

#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/GyroSource.h>
#include <BoardModel/PaletteKey.h>
#include <Previews/PreviewGPU.h>
#include <Previews/TileUniforms.h>

#include <BoardModel/HexColor.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/Texture.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace gpu = platform::gpu;

namespace {

// `parseHexColor` is read with red in the lowest byte, then green, then blue, so a packed 0x0000FF
// becomes {1, 0, 0}.
PixelCellAnimationRenderer::RGB rgbOf(std::string_view hex) {
  const auto packed = parseHexColor(hex);
  return {static_cast<double>(packed & 0xFF) / 255.0, static_cast<double>((packed >> 8) & 0xFF) / 255.0,
          static_cast<double>((packed >> 16) & 0xFF) / 255.0};
}

// The test is a negation so that NaN also gives 0, as `std::lround` has no specified result for
// it. An x of 0.5 gives 127.5, which rounds to 128.
std::uint8_t channelByte(double x) {
  if (!(x > 0)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::min(x, 1.0) * 255.0));
}

}  // namespace

PixelCellAnimationRenderer::PixelCellAnimationRenderer(PreviewPost post,
                                                       std::shared_ptr<const PixelCellAnimation> animation,
                                                       bool renderCompleted, std::int64_t textureIndex, bool secret)
    : PixelCellAnimationRenderer(std::move(post), std::move(animation), renderCompleted, textureIndex, secret,
                                 PreviewGPU::shared()) {}

// `gpu` is kept as a reference, so it must outlive the renderer.
PixelCellAnimationRenderer::PixelCellAnimationRenderer(PreviewPost post,
                                                       std::shared_ptr<const PixelCellAnimation> animation,
                                                       bool renderCompleted, std::int64_t textureIndex, bool secret,
                                                       PreviewGPU& gpu)
    : post_(std::move(post)),
      animation_(std::move(animation)),
      renderCompleted_(renderCompleted),
      textureIndex_(textureIndex),
      secret_(secret),
      gpu_(gpu) {}

// With 3 rows of 4 columns, row 0, column 1 starts at byte 4 · (2 · 4 + 1) = 36. Nothing is
// checked here: callers keep to the matrix by their loop limits or by `inBounds`.
std::size_t PixelCellAnimationRenderer::offsetOf(std::int64_t row, std::int64_t col) const {
  return static_cast<std::size_t>(4 * ((rows_ - 1 - row) * static_cast<std::int64_t>(cols_) + col));
}

void PixelCellAnimationRenderer::writeTexel(std::vector<std::uint8_t>& buffer, std::size_t offset,
                                            std::int64_t key) const {
  auto* texel = buffer.data() + offset;
  if (key == 0) {
    texel[0] = texel[1] = texel[2] = 255;
    texel[3] = renderCompleted_ ? 0 : 64;
    return;
  }
  // INT64_MIN has no positive counterpart, so negating it for the lookup would overflow; it is
  // handled like an unknown key.
  if (key == INT64_MIN) return;
  const auto it = lookup_.find(key > 0 ? key : -key);
  if (it == lookup_.end()) return;
  const auto& c = it->second;
  if (renderCompleted_) {
    texel[0] = channelByte(c.red);
    texel[1] = channelByte(c.green);
    texel[2] = channelByte(c.blue);
  } else {
    texel[0] = texel[1] = texel[2] = channelByte(0.299 * c.red + 0.587 * c.green + 0.114 * c.blue);
  }
  texel[3] = key > 0 ? 191 : 64;
}

void PixelCellAnimationRenderer::buildTextureIfNeeded() {
  if (texture_) return;
  const auto& matrix = post_.matrix;
  rows_ = matrix ? static_cast<int>(std::min<std::size_t>(matrix->size(), INT32_MAX)) : 0;
  if (rows_ == 0) {
    cols_ = 0;
    return;
  }
  // The first row fixes the width: longer rows are cut there, and shorter ones are filled up with
  // key 0 in the loop below.
  cols_ = static_cast<int>(std::min<std::size_t>(matrix->front().size(), INT32_MAX));
  if (cols_ == 0) return;
  // The same bound as the still previews: a long first row over many short rows must not ask for
  // a buffer far beyond the matrix itself.
  if (static_cast<std::int64_t>(rows_) * cols_ > DrawingPreviewRenderer::kMaxCells) {
    rows_ = cols_ = 0;
    return;
  }

  // The order decides conflicts: the animation's colours are stored after the post's and replace
  // them where a key is in both. A post key that does not parse is skipped.
  lookup_.clear();
  if (post_.colors) {
    for (const auto& [keyText, hex] : *post_.colors)
      if (const auto key = parsePaletteKey(keyText)) lookup_[*key] = rgbOf(hex);
  }
  if (animation_) {
    for (const auto& [key, hex] : animation_->colorsAdded) lookup_[key] = rgbOf(hex);
  }

  // Zeroed first because `writeTexel` leaves the texel of an unknown key alone; such a cell stays
  // fully transparent.
  baseBuffer_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_) * 4, 0);
  for (int r = 0; r < rows_; ++r) {
    const auto& row = (*matrix)[static_cast<std::size_t>(r)];
    for (int c = 0; c < cols_; ++c) {
      const auto value = static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : 0;
      writeTexel(baseBuffer_, offsetOf(r, c), value);
    }
  }
  // Both buffers must start equal, since the first frame is applied without a restore before it.
  workingBuffer_ = baseBuffer_;
  texture_ = gpu_.device().makeTexture({cols_, rows_});
  upload();
}

void PixelCellAnimationRenderer::upload() {
  if (!texture_ || workingBuffer_.empty()) return;
  texture_->replace({0, 0, cols_, rows_}, workingBuffer_.data(), static_cast<std::size_t>(cols_) * 4);
  ++uploads_;
}

bool PixelCellAnimationRenderer::inBounds(const PixelCellAnimationDiff& diff) const {
  return diff.row >= 0 && diff.row < rows_ && diff.col >= 0 && diff.col < cols_;
}

// Needs an animation and a valid index, both checked in `stepFrames`. Diffs are written in order,
// so when two with known colours name the same cell the later one wins.
void PixelCellAnimationRenderer::applyFrame(int index) {
  for (const auto& diff : animation_->frames[static_cast<std::size_t>(index)].diffs)
    if (inBounds(diff)) writeTexel(workingBuffer_, offsetOf(diff.row, diff.col), diff.color);
}

// Must be given the frame applied last, because it undoes just the cells that frame names. A cell
// named twice is copied twice with the same result.
void PixelCellAnimationRenderer::restoreFrame(int index) {
  for (const auto& diff : animation_->frames[static_cast<std::size_t>(index)].diffs) {
    if (!inBounds(diff)) continue;
    const auto offset = offsetOf(diff.row, diff.col);
    std::copy_n(baseBuffer_.begin() + static_cast<std::ptrdiff_t>(offset), 4,
                workingBuffer_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

double PixelCellAnimationRenderer::durationOf(int index) const {
  // A frame of 0 ms still lasts at least one draw and one millisecond.
  return std::max<std::uint32_t>(animation_->frames[static_cast<std::size_t>(index)].durationMs, 1) / 1000.0;
}

void PixelCellAnimationRenderer::stepFrames(double now) {
  if (!texture_ || !animation_ || animation_->frames.empty()) return;
  const auto frameCount = static_cast<int>(std::min<std::size_t>(animation_->frames.size(), INT32_MAX));
  // An applied frame of −1 means the cycle has not started, so there is nothing to restore yet.
  if (appliedFrame_ < 0) {
    appliedFrame_ = 0;
    applyFrame(0);
    upload();
    nextFrameAt_ = now + durationOf(0);
    return;
  }
  if (now < nextFrameAt_) return;
  restoreFrame(appliedFrame_);
  appliedFrame_ = (appliedFrame_ + 1) % frameCount;
  applyFrame(appliedFrame_);
  upload();
  // With 100 ms frames, a deadline of 1.10 and a draw at 1.50, one step is made and the next falls
  // due at 1.60, not 1.20.
  nextFrameAt_ = now + durationOf(appliedFrame_);
}

// The texture is sized by cells, not by the drawable, so a resize needs no rebuild.
void PixelCellAnimationRenderer::drawableSizeWillChange(gpu::GPUView&, platform::ui::Size) {}

void PixelCellAnimationRenderer::draw(gpu::GPUView& view) {
  platform::assertOnMainLoop();
  buildTextureIfNeeded();
  // Stepping comes before the checks below, so the cycle runs on while the tile index is out of
  // range or no drawable is available.
  stepFrames(platform::Clock::shared().mediaTime());
  if (!texture_ || textureIndex_ < 0 || textureIndex_ >= static_cast<std::int64_t>(TileTextureDef::kCount)) return;
  const auto pass = view.currentRenderPassDescriptor();
  const auto drawable = view.currentDrawable();
  if (!pass || !drawable) return;
  const auto commands = gpu_.queue()->makeCommandBuffer();
  if (!commands) return;
  const auto encoder = commands->makeRenderCommandEncoder(*pass);
  if (!encoder) return;

  auto& gyro = GyroSource::shared();
  gyro.update();
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(textureIndex_)];
  const auto uniforms = TileUniforms::forDrawingPreview(tile, rows_ < 2 ? 1.0f : static_cast<float>(rows_), secret_,
                                                        gyro.reading());
  gpu_.encodeDrawing(*encoder, tile, uniforms, secret_, texture_, PreviewGPU::targetOf(*pass));
  encoder->endEncoding();
  commands->present(drawable);
  commands->commit();
}

}  // namespace dotwell

#include <Previews/DrawingPreviewRenderer.h>

#include <Content/DrawingDigest.h>

#include <Previews/GyroSource.h>
#include <BoardModel/PaletteKey.h>
#include <Previews/PreviewGPU.h>
#include <Previews/PreviewSaveRecords.h>
#include <Previews/PreviewTextureCache.h>
#include <Previews/TileUniforms.h>

#include <BoardModel/HexColor.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPassDescriptor.h>
#include <Platform/GPU/Texture.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace dotwell {

namespace gpu = platform::gpu;

namespace {

// What a preview of `tile` draws a drawing of `rows` rows with, at the device's reading now.
TileUniforms previewUniforms(const TileTextureDef& tile, float rows, bool secret) {
  return TileUniforms::forDrawingPreview(tile, rows, secret, GyroSource::shared().reading());
}

using RGB = std::array<std::uint8_t, 3>;

std::unordered_map<std::int64_t, RGB> paletteOf(const PreviewPost& post) {
  std::unordered_map<std::int64_t, RGB> palette;
  if (!post.colors) return palette;
  for (const auto& [keyText, hex] : *post.colors) {
    const auto key = parsePaletteKey(keyText);
    if (!key) continue;
    const auto packed = parseHexColor(hex);
    palette[*key] = RGB{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                        static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
  }
  return palette;
}

// The luma of a colour, truncated. The tiny bias keeps white at 255: the three weights add up
// to 1 only approximately in binary floating point.
std::uint8_t greyOf(const RGB& c) {
  const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] + 1e-9;
  return static_cast<std::uint8_t>(std::clamp(luma, 0.0, 255.0));
}

platform::Task<void> buildAll(std::vector<std::pair<PreviewPost, PreviewSaveState>> pairs, gpu::Device* device) {
  for (const auto& [post, state] : pairs) (void)DrawingPreviewRenderer::buildTexture(post, state, *device);
  co_return;
}

}  // namespace

DrawingPreviewRenderer::DrawingPreviewRenderer(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                               bool secret)
    : DrawingPreviewRenderer(std::move(post), std::move(state), textureIndex, secret, PreviewGPU::shared()) {}

DrawingPreviewRenderer::DrawingPreviewRenderer(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                               bool secret, PreviewGPU& gpu)
    : post_(std::move(post)), state_(std::move(state)), textureIndex_(textureIndex), secret_(secret), gpu_(gpu) {}

PreviewTextureCache& DrawingPreviewRenderer::textureCache() {
  // Never destroyed: textures released during exit would post their deletion to a GPU thread
  // that is still running while static objects go away.
  static auto* cache = new PreviewTextureCache(kCacheCountLimit, kCacheCostLimit);
  return *cache;
}

std::string DrawingPreviewRenderer::textureKey(const PreviewPost& post, const PreviewSaveState& state) {
  // The drawing's digest joins the id: a post keeps its id when its drawing changes.
  static const std::map<std::string, std::string> noColors;
  static const std::vector<std::vector<std::int64_t>> noMatrix;
  const auto digest = drawingDigest(post.colors ? *post.colors : noColors, post.matrix ? *post.matrix : noMatrix);
  return post.postId + "_" + state.textureKey() + "#" + std::to_string(digest) + "_bg";
}

std::optional<DrawingPreviewRenderer::CellImage> DrawingPreviewRenderer::cellImage(const PreviewPost& post,
                                                                                   const PreviewSaveState& state) {
  if (!post.matrix || post.matrix->empty() || post.matrix->front().empty()) return std::nullopt;
  const auto& matrix = *post.matrix;
  const auto rows = static_cast<std::int64_t>(matrix.size());
  const auto cols = static_cast<std::int64_t>(matrix.front().size());
  // A matrix of short rows under a very long first row would otherwise ask for a buffer far
  // larger than the matrix itself.
  if (cols > kMaxCells || rows > kMaxCells / cols) return std::nullopt;

  const auto palette = paletteOf(post);
  const bool complete = state.kind() == PreviewSaveState::Kind::complete;
  const bool notStarted = state.isNotStarted();
  const bool checkPainted = state.kind() == PreviewSaveState::Kind::inProgress && !notStarted;

  CellImage image;
  image.width = static_cast<int>(cols);
  image.height = static_cast<int>(rows);
  image.texels.assign(static_cast<std::size_t>(rows * cols * 4), 0);
  for (std::int64_t y = 0; y < rows; ++y) {
    const auto r = rows - 1 - y;
    const auto& row = matrix[static_cast<std::size_t>(r)];
    const auto n = std::min(static_cast<std::int64_t>(row.size()), cols);
    auto* out = image.texels.data() + static_cast<std::size_t>(y * cols * 4);
    for (std::int64_t x = 0; x < n; ++x, out += 4) {
      const auto value = row[static_cast<std::size_t>(x)];
      // INT64_MIN has no positive counterpart, so it can have no colour either.
      const auto it = value == 0 || value == INT64_MIN ? palette.end() : palette.find(value > 0 ? value : -value);
      if (it == palette.end()) {
        out[0] = out[1] = out[2] = 255;
        out[3] = 0;
        continue;
      }
      const bool inColour = complete || (checkPainted && state.isPainted(r * cols + x));
      if (inColour) {
        out[0] = it->second[0];
        out[1] = it->second[1];
        out[2] = it->second[2];
      } else {
        out[0] = out[1] = out[2] = greyOf(it->second);
      }
      // 255 × (0.5 for a numbered cell + 0.25 when shown in colour or nothing is painted yet).
      const bool bright = inColour || notStarted;
      out[3] = value > 0 ? (bright ? 191 : 127) : (bright ? 63 : 0);
    }
  }
  return image;
}

std::shared_ptr<gpu::Texture> DrawingPreviewRenderer::buildTexture(const PreviewPost& post,
                                                                   const PreviewSaveState& state, gpu::Device& device) {
  if (!post.matrix || post.matrix->empty() || post.matrix->front().empty()) return nullptr;
  const auto key = textureKey(post, state);
  if (auto cached = textureCache().object(key)) return cached;
  auto image = cellImage(post, state);
  if (!image) return nullptr;
  auto texture = device.makeTexture({image->width, image->height});
  if (!texture) return nullptr;
  texture->replace({0, 0, image->width, image->height}, image->texels.data(),
                   static_cast<std::size_t>(image->width) * 4);
  // Two builders of the same key (a frame and a prefetch) both give valid textures; the later
  // store wins.
  textureCache().setObject(key, texture, image->texels.size());
  return texture;
}

std::vector<std::pair<PreviewPost, PreviewSaveState>> DrawingPreviewRenderer::prefetchList(
    const std::vector<PreviewPost>& posts) {
  std::vector<std::pair<PreviewPost, PreviewSaveState>> pairs;
  pairs.reserve(posts.size());
  for (const auto& post : posts) {
    if (post.pages && post.pages->size() >= 2) {
      for (std::size_t i = 0; i < 2; ++i) {
        const auto& drawing = (*post.pages)[i];
        pairs.emplace_back(PreviewPost::fromDrawing(drawing), previewSaveState(drawing.id));
      }
    } else {
      pairs.emplace_back(post, previewSaveState(post.postId));
    }
  }
  return pairs;
}

platform::Task<void> DrawingPreviewRenderer::prefetch(std::vector<PreviewPost> posts) {
  platform::assertOnMainLoop();
  auto pairs = prefetchList(posts);
  auto* device = &PreviewGPU::shared().device();
  co_await platform::runOn(platform::ioPool(), buildAll(std::move(pairs), device));
}

void DrawingPreviewRenderer::warmUp(PreviewGPU& gpu, std::int64_t textureIndex, bool secret) {
  platform::assertOnMainLoop();
  if (textureIndex < 0 || textureIndex >= static_cast<std::int64_t>(TileTextureDef::kCount)) return;
  // The target and the cells are textures of the kinds a preview's drawable and cell texture are.
  constexpr int kSide = 8, kCells = 2;
  auto& device = gpu.device();
  gpu::RenderPassDescriptor pass;
  pass.colorAttachment.texture = device.makeTexture({kSide, kSide});
  pass.colorAttachment.loadAction = gpu::LoadAction::Clear;
  pass.colorAttachment.storeAction = gpu::StoreAction::Store;
  auto cells = device.makeTexture({kCells, kCells});
  if (!pass.colorAttachment.texture || !cells) return;
  const auto commands = gpu.queue()->makeCommandBuffer();
  if (!commands) return;
  const auto encoder = commands->makeRenderCommandEncoder(pass);
  if (!encoder) return;
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(textureIndex)];
  gpu.encodeDrawing(*encoder, tile, previewUniforms(tile, kCells, secret), secret, std::move(cells),
                    PreviewGPU::targetOf(pass));
  encoder->endEncoding();
  commands->commit();
}

void DrawingPreviewRenderer::setPost(PreviewPost post) {
  if (post == post_) return;
  post_ = std::move(post);
  currentKey_.reset();
  presentsCurrent_ = false;
}

void DrawingPreviewRenderer::setState(PreviewSaveState state) {
  if (state == state_) return;
  state_ = std::move(state);
  currentKey_.reset();
  presentsCurrent_ = false;
}

void DrawingPreviewRenderer::setTextureIndex(std::int64_t index) {
  if (index == textureIndex_) return;
  textureIndex_ = index;
  presentsCurrent_ = false;
}

void DrawingPreviewRenderer::setSecret(bool secret) {
  if (secret == secret_) return;
  secret_ = secret;
  presentsCurrent_ = false;
}

void DrawingPreviewRenderer::drawableSizeWillChange(gpu::GPUView& view, platform::ui::Size) {
  presentsCurrent_ = false;
  // A paused preview has no display link to bring its first frame; it draws once when it is laid
  // out at a new size.
  if (view.isPaused()) view.setNeedsDisplay();
}

void DrawingPreviewRenderer::draw(gpu::GPUView& view) {
  platform::assertOnMainLoop();
  if (textureIndex_ < 0 || textureIndex_ >= static_cast<std::int64_t>(TileTextureDef::kCount)) return;
  const auto pass = view.currentRenderPassDescriptor();
  const auto drawable = view.currentDrawable();
  if (!pass || !drawable) return;
  const auto commands = gpu_.queue()->makeCommandBuffer();
  if (!commands) return;
  const auto encoder = commands->makeRenderCommandEncoder(*pass);
  if (!encoder) return;

  GyroSource::shared().update();

  if (!currentKey_) currentKey_ = textureKey(post_, state_);
  if (!mainTex_ || mainTexKey_ != *currentKey_) {
    mainTex_ = buildTexture(post_, state_, gpu_.device());
    mainTexKey_ = *currentKey_;
  }
  if (!mainTex_) {
    // Nothing to show this frame; the next one tries again.
    encoder->endEncoding();
    commands->commit();
    return;
  }

  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(textureIndex_)];
  const auto rows = post_.matrix ? static_cast<float>(post_.matrix->size()) : 1.0f;
  gpu_.encodeDrawing(*encoder, tile, previewUniforms(tile, rows, secret_), secret_, mainTex_,
                     PreviewGPU::targetOf(*pass));
  encoder->endEncoding();
  commands->present(drawable);
  commands->commit();
  presentsCurrent_ = true;
}

}  // namespace dotwell

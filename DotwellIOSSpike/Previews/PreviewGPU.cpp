#include <Previews/PreviewGPU.h>

#include <BoardModel/TileTextureDef.h>
#include <Previews/TileUniforms.h>

#include <Platform/Core/Fatal.h>
#include <Previews/PreviewsLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPassDescriptor.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>
#include <Platform/GPU/TextureLoader.h>
#include <Platform/Storage/Bundle.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace dotwell {

namespace gpu = platform::gpu;

namespace {

std::shared_ptr<gpu::Function> requireFunction(const gpu::Library& library, std::string_view name) {
  auto function = library.makeFunction(name);
  if (!function) throw gpu::GPUError("preview shader function '" + std::string(name) + "' is missing");
  return function;
}

// `blended`: over what the pass holds. The drawing's image shader writes every pixel of the view,
// opaque or fully transparent, so over the transparent clear it needs no blending: the same
// picture for less work a pixel.
std::shared_ptr<gpu::RenderPipelineState> makePipeline(gpu::Device& device, std::shared_ptr<gpu::Function> vertex,
                                                       std::shared_ptr<gpu::Function> fragment, bool blended) {
  gpu::RenderPipelineDescriptor d;
  d.vertexFunction = std::move(vertex);
  d.fragmentFunction = std::move(fragment);
  d.blendingEnabled = blended;
  d.sourceRGBBlendFactor = gpu::BlendFactor::SourceAlpha;
  d.sourceAlphaBlendFactor = gpu::BlendFactor::SourceAlpha;
  d.destinationRGBBlendFactor = gpu::BlendFactor::OneMinusSourceAlpha;
  d.destinationAlphaBlendFactor = gpu::BlendFactor::OneMinusSourceAlpha;
  return device.makeRenderPipelineState(d);  // throws GPUError with the compiler's log
}

std::shared_ptr<gpu::RenderPipelineState> makePipeline(gpu::Device& device, const gpu::Library& library,
                                                       std::string_view fragment) {
  return makePipeline(device, requireFunction(library, "pixel_unity_vert"), requireFunction(library, fragment), true);
}

// The image shader's features, each left out by its define when the uniforms cannot show it, and
// the form that reads its cells' values from the pass before.
constexpr unsigned kNoDisplace = 1, kNoSheen = 2, kNoSparkle = 4, kNoSecret = 8, kCellValues = 16;
// The values pass: the same file with its own define.
constexpr unsigned kCellValuesPass = 32;
// A one-tile atlas, and no row shifted by half a tile.
constexpr unsigned kSingleTile = 64, kNoOffset = 128;
// The drawing that reads the tile layer, and the pass that computes it.
constexpr unsigned kTileLayer = 256, kTileLayerPass = 512;
// The layer as an 8-bit image, for tiles whose layer has no lift (no sheen, no sparkle).
constexpr unsigned kLayerUnorm = 1024;

// Tile layers kept at once: a screen of previews in a few sizes and tiles, over the frames in which
// one layer is still being read while the next is computed.
constexpr std::size_t kTileLayersKept = 8;
static_assert(TileUniforms::kSlotCount == 36);

// Values textures kept at once: more than a screen of previews of different sizes and tiles draws
// in one frame.
constexpr std::size_t kCellValuesKept = 32;

// The slots the values pass reads besides the cell (frames, frame rates, clock, displacement).
constexpr std::size_t kCellValueSlots[] = {36, 40, 44, 48, 100, 104, 108};

unsigned imageVariant(const TileUniforms& u, bool cellValues) {
  unsigned variant = cellValues ? kCellValues : 0;
  if (!(u.atByte(100) > 0)) variant |= kNoDisplace;
  if (!(u.atByte(112) > 0)) variant |= kNoSheen;
  if (!(u.atByte(116) > 0)) variant |= kNoSparkle;
  if (!(u.atByte(128) > 0)) variant |= kNoSecret;
  if (!(u.atByte(32) > 1)) variant |= kSingleTile;
  if (!(u.atByte(136) > 0.5f)) variant |= kNoOffset;
  return variant;
}

// `function` with the variant's defines after its first line (the #version line must come first).
std::shared_ptr<gpu::Function> withDefines(const gpu::Function& function, unsigned variant) {
  static constexpr std::pair<unsigned, const char*> kDefines[] = {
      {kNoDisplace, "NO_DISPLACE"}, {kNoSheen, "NO_SHEEN"},
      {kNoSparkle, "NO_SPARKLE"},   {kNoSecret, "NO_SECRET"},
      {kCellValues, "CELL_VALUES"}, {kCellValuesPass, "CELL_VALUES_PASS"},
      {kSingleTile, "SINGLE_TILE"}, {kNoOffset, "NO_OFFSET"},
      {kTileLayer, "TILE_LAYER"},   {kTileLayerPass, "TILE_LAYER_PASS"},
      {kLayerUnorm, "LAYER_UNORM"}};
  std::string defines;
  for (const auto& [bit, name] : kDefines)
    if ((variant & bit) != 0) defines += std::string("#define ") + name + "\n";
  const std::string& source = function.source();
  const auto eol = source.find('\n');
  std::string text = eol == std::string::npos ? source + "\n" + defines
                                              : source.substr(0, eol + 1) + defines + source.substr(eol + 1);
  return std::make_shared<gpu::Function>(function.name(), function.stage(), std::move(text));
}

std::shared_ptr<gpu::SamplerState> makeSampler(gpu::Device& device, gpu::SamplerAddressMode mode) {
  gpu::SamplerDescriptor d;
  d.minFilter = gpu::SamplerFilter::Linear;
  d.magFilter = gpu::SamplerFilter::Linear;
  d.sAddressMode = mode;
  d.tAddressMode = mode;
  auto sampler = device.makeSamplerState(d);
  if (!sampler) throw gpu::GPUError("preview sampler state cannot be made");
  return sampler;
}

// One triangle of `pipeline` over the whole of `target` (every texel written, so nothing is loaded)
// in a command buffer of its own, committed now, so it runs before any committed after it. `bind`
// sets what the pipeline reads besides the uniforms.
template <class Bind>
void commitFullPass(gpu::CommandQueue& queue, const std::shared_ptr<gpu::Texture>& target,
                    const std::shared_ptr<gpu::RenderPipelineState>& pipeline, const TileUniforms& uniforms,
                    Bind&& bind) {
  auto commands = queue.makeCommandBuffer();
  gpu::RenderPassDescriptor pass;
  pass.colorAttachment.texture = target;
  pass.colorAttachment.loadAction = gpu::LoadAction::DontCare;
  auto encoder = commands->makeRenderCommandEncoder(pass);
  const float vertexRecord[4] = {1, 1, 1, 1};
  encoder->setRenderPipelineState(pipeline);
  encoder->setVertexBytes(vertexRecord, sizeof vertexRecord, 0);
  encoder->setFragmentBytes(uniforms.bytes(), TileUniforms::kByteSize, 0);
  bind(*encoder);
  encoder->drawPrimitives(gpu::PrimitiveType::Triangle, 0, 3);
  encoder->endEncoding();
  commands->commit();
}

// A tile file name comes from the fixed table, but it still names a file: keep it inside the
// images folder.
bool safeImageName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::filesystem::path PreviewGPU::packageImagesDirectory() {
  return platform::Bundle::main().resourcePath() / "images";
}

PreviewGPU::PreviewGPU(gpu::Device& device, Sources sources)
    : device_(device),
      imagesDirectory_(sources.imagesDirectory.empty() ? packageImagesDirectory()
                                                       : std::move(sources.imagesDirectory)) {
  queue_ = device_.makeCommandQueue();
  if (!queue_) throw gpu::GPUError("preview command queue cannot be made");
  auto library = sources.library ? std::move(sources.library) : device_.makeDefaultLibrary();
  if (!library) throw gpu::GPUError("the package shader library cannot be opened");
  pipeline_ = makePipeline(device_, *library, "pixel_preview_simple_frag");
  vertexFunction_ = requireFunction(*library, "pixel_unity_vert");
  imageFragment_ = requireFunction(*library, "pixel_preview_image_frag");
  imagePipeline_ = makePipeline(device_, vertexFunction_, imageFragment_, false);
  if (device_.rendersToFloatTextures()) {
    try {
      gpu::RenderPipelineDescriptor d;  // no blending: the pass writes the values as they are
      d.vertexFunction = vertexFunction_;
      d.fragmentFunction = withDefines(*imageFragment_, kCellValuesPass);
      cellValuesPipeline_ = device_.makeRenderPipelineState(d);
    } catch (const std::exception& e) {
      previewsLog().error("[Previews] the cell values pass is not built, every pixel computes them: {}", e.what());
    }
  }
  repeatBilinearS_ = makeSampler(device_, gpu::SamplerAddressMode::Repeat);
  clampBilinearS_ = makeSampler(device_, gpu::SamplerAddressMode::ClampToEdge);

  white_ = device_.makeTexture({1, 1});
  if (!white_) throw gpu::GPUError("the 1x1 white preview texture cannot be made");
  const std::uint8_t texel[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  white_->replace({0, 0, 1, 1}, texel, 4);

  // A loader made for this step only; the tile loader is made on its first use.
  gpu::TextureLoader loader(device_);
  starTex_ = loadImage(loader, "star_animation_curve");
  if (!starTex_) starTex_ = white_;
  secretTex_ = loadImage(loader, "secret_drawing_overlay");
  if (!secretTex_) secretTex_ = white_;
}

PreviewGPU::~PreviewGPU() = default;

PreviewGPU& PreviewGPU::shared() {
  static PreviewGPU* instance = [] {
    try {
      return new PreviewGPU(gpu::Device::shared());  // never released: previews draw until exit
    } catch (const std::exception& e) {
      platform::fatal(std::string("preview GPU objects cannot be made: ") + e.what());
    }
  }();
  return *instance;
}

std::shared_ptr<gpu::Texture> PreviewGPU::loadImage(gpu::TextureLoader& loader, std::string_view name) const {
  if (!safeImageName(name)) return nullptr;
  const auto path = imagesDirectory_ / (std::string(name) + ".png");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  try {
    return loader.newTexture(path, {.sRGB = false, .origin = gpu::TextureOrigin::BottomLeft});
  } catch (const gpu::GPUError& e) {
    previewsLog().error("[Previews] image '{}.png' failed to load: {}", name, e.what());
    return nullptr;
  }
}

std::shared_ptr<gpu::Texture> PreviewGPU::tileTexture(std::string_view file) {
  platform::assertOnMainLoop();
  if (auto it = tileCache_.find(file); it != tileCache_.end()) return it->second;
  if (!loader_) loader_ = std::make_unique<gpu::TextureLoader>(device_);
  auto texture = loadImage(*loader_, file);
  if (!texture) texture = white_;
  tileCache_.emplace(std::string(file), texture);
  return texture;
}

const std::shared_ptr<gpu::RenderPipelineState>& PreviewGPU::variantPipeline(unsigned variant) {
  if (const auto it = imageVariants_.find(variant); it != imageVariants_.end()) return it->second;
  std::shared_ptr<gpu::RenderPipelineState> built;
  try {
    built = makePipeline(device_, vertexFunction_, withDefines(*imageFragment_, variant), false);
  } catch (const std::exception& e) {
    previewsLog().error("[Previews] image shader variant {} not built: {}", variant, e.what());
  }
  return imageVariants_[variant] = std::move(built);
}

const std::shared_ptr<gpu::RenderPipelineState>& PreviewGPU::imagePipelineFor(const TileUniforms& uniforms,
                                                                              bool cellValues) {
  platform::assertOnMainLoop();
  const unsigned variant = imageVariant(uniforms, cellValues && computesCellValues());
  if (variant == 0) return imagePipeline_;
  const auto& built = variantPipeline(variant);
  return built ? built : imagePipeline_;  // the full shader draws the same picture
}

std::shared_ptr<gpu::Texture> PreviewGPU::cellValues(const TileUniforms& uniforms, int columns, int rows) {
  platform::assertOnMainLoop();
  if (!cellValuesPipeline_ || columns <= 0 || rows <= 0) return nullptr;
  std::array<float, 7> inputs{};
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = uniforms.atByte(kCellValueSlots[i]);
  const auto use = ++cellValuesUses_;
  CellValuesEntry* oldest = nullptr;
  for (auto& entry : cellValues_) {
    if (entry.columns == columns && entry.rows == rows && entry.inputs == inputs) {
      entry.lastUse = use;
      return entry.texture;
    }
    if (!oldest || entry.lastUse < oldest->lastUse) oldest = &entry;
  }
  // A texture computed again is safe to overwrite: the GPU runs committed work in order, so every
  // draw that read its earlier values has run before this pass.
  CellValuesEntry* entry = cellValues_.size() < kCellValuesKept ? &cellValues_.emplace_back() : oldest;
  if (!entry->texture || entry->columns != columns || entry->rows != rows) {
    entry->texture = device_.makeTexture({columns, rows, gpu::PixelFormat::RGBA32Float});
    entry->columns = columns;
    entry->rows = rows;
  }
  entry->inputs = inputs;
  entry->lastUse = use;
  if (!entry->texture) {
    entry->inputs.fill(std::numeric_limits<float>::quiet_NaN());  // matches nothing
    return nullptr;
  }
  commitFullPass(*queue_, entry->texture, cellValuesPipeline_, uniforms, [](gpu::RenderCommandEncoder&) {});
  return entry->texture;
}

PreviewGPU::Target PreviewGPU::targetOf(const gpu::RenderPassDescriptor& pass) {
  const auto& texture = pass.colorAttachment.texture;
  return texture ? Target{texture->width(), texture->height()} : Target{};
}

std::size_t PreviewGPU::tileLayerCount() const {
  return static_cast<std::size_t>(std::count_if(tileLayers_.begin(), tileLayers_.end(), [](const TileLayerEntry& e) {
    return e.state == TileLayerEntry::State::Ready;
  }));
}

std::shared_ptr<gpu::Texture> PreviewGPU::tileLayer(const TileTextureDef& tile, const TileUniforms& uniforms,
                                                    const std::shared_ptr<gpu::Texture>& cells, Target target) {
  platform::assertOnMainLoop();
  if (!computesCellValues() || !cells || target.width <= 0 || target.height <= 0) return nullptr;
  // The layer reads neither the secret flag nor the rows slot: drawings that differ only in them share it.
  std::array<float, TileUniforms::kSlotCount> inputs = uniforms.slots;
  inputs[128 / 4] = 0;
  inputs[72 / 4] = 0;
  const auto use = ++tileLayerUses_;
  TileLayerEntry* oldest = nullptr;
  TileLayerEntry* sameView = nullptr;  // the latest layer of this view size, drawing size and tile
  for (auto& entry : tileLayers_) {
    const bool view = entry.target.width == target.width && entry.target.height == target.height &&
                      entry.columns == cells->width() && entry.rows == cells->height() && entry.tileFile == tile.file;
    if (view && entry.uniforms == inputs) {
      entry.lastUse = use;
      ++entry.draws;
      if (entry.state == TileLayerEntry::State::Seen) entry.state = computeTileLayer(entry, tile, uniforms, cells);
      return entry.state == TileLayerEntry::State::Ready ? entry.texture : nullptr;
    }
    if (view && (!sameView || entry.lastUse > sameView->lastUse)) sameView = &entry;
    if (!oldest || entry.lastUse < oldest->lastUse) oldest = &entry;
  }
  // New inputs (the next frame's clock, most often). Where the last layer of the same view served
  // several drawings, this one will too: it is computed now, in that entry. Otherwise the drawing is
  // drawn directly and the inputs remembered, so that a second drawing computes the layer.
  const bool shared = sameView && sameView->draws >= 2;
  TileLayerEntry* entry = shared                                 ? sameView
                          : tileLayers_.size() < kTileLayersKept ? &tileLayers_.emplace_back()
                                                                 : oldest;
  entry->target = target;
  entry->columns = cells->width();
  entry->rows = cells->height();
  entry->tileFile = tile.file;
  entry->uniforms = inputs;
  entry->draws = 1;
  entry->lastUse = use;
  entry->state = shared ? computeTileLayer(*entry, tile, uniforms, cells) : TileLayerEntry::State::Seen;
  return entry->state == TileLayerEntry::State::Ready ? entry->texture : nullptr;
}

PreviewGPU::TileLayerEntry::State PreviewGPU::computeTileLayer(TileLayerEntry& entry, const TileTextureDef& tile,
                                                               const TileUniforms& uniforms,
                                                               const std::shared_ptr<gpu::Texture>& cells) {
  using State = TileLayerEntry::State;
  // The pass writes no secret overlay: that is each drawing's own.
  unsigned variant = (imageVariant(uniforms, false) | kTileLayerPass | kNoSecret) & ~kCellValues;
  const bool unorm = (variant & kNoSheen) != 0 && (variant & kNoSparkle) != 0;
  if (unorm) variant |= kLayerUnorm;
  const auto format = unorm ? gpu::PixelFormat::RGBA8Unorm : gpu::PixelFormat::RGBA32Float;
  std::shared_ptr<gpu::Texture> values;
  if (static_cast<std::int64_t>(cells->width()) * cells->height() <= kCellValuesMaxCells)
    values = cellValues(uniforms, cells->width(), cells->height());
  if (values) variant |= kCellValues;
  const auto& pipeline = variantPipeline(variant);
  if (!pipeline) return State::Failed;
  const auto& kept = entry.texture;
  if (!kept || kept->width() != entry.target.width || kept->height() != entry.target.height ||
      kept->pixelFormat() != format)
    entry.texture = device_.makeTexture({entry.target.width, entry.target.height, format});
  if (!entry.texture) return State::Failed;
  // A layer computed again is safe to overwrite: the GPU runs committed work in order, so every
  // draw that read its earlier contents has run before this pass.
  commitFullPass(*queue_, entry.texture, pipeline, uniforms, [&](gpu::RenderCommandEncoder& encoder) {
    encoder.setFragmentTexture(tileTexture(tile.file), 3);
    encoder.setFragmentTexture(starTex(), 4);
    encoder.setFragmentTexture(cells, 6);  // only its size is read: each pixel's position in the drawing
    if (values) encoder.setFragmentTexture(values, 7);
    encoder.setFragmentSamplerState(repeatBilinearS(), 0);
    encoder.setFragmentSamplerState(clampBilinearS(), 1);
  });
  return State::Ready;
}

void PreviewGPU::encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                               const TileUniforms& uniforms, bool secret, std::shared_ptr<platform::gpu::Texture> cells,
                               Target target) {
  if (auto layer = tileLayer(tile, uniforms, cells, target)) {
    const unsigned variant = kTileLayer | (uniforms.atByte(128) > 0 ? 0 : kNoSecret) |
                             (layer->pixelFormat() == gpu::PixelFormat::RGBA8Unorm ? kLayerUnorm : 0);
    if (const auto& pipeline = variantPipeline(variant)) {
      encoder.setFragmentTexture(std::move(layer), 7);
      encodeWith(encoder, pipeline, tile, uniforms, secret, std::move(cells));
      return;
    }
  }
  const bool small = cells && static_cast<std::int64_t>(cells->width()) * cells->height() <= kCellValuesMaxCells;
  encodeDrawing(encoder, tile, uniforms, secret, std::move(cells), imagePipelineFor(uniforms, small));
}

void PreviewGPU::encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                               const TileUniforms& uniforms, bool secret, std::shared_ptr<platform::gpu::Texture> cells,
                               const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline) {
  std::shared_ptr<gpu::RenderPipelineState> drawWith = pipeline;
  if (cells && computesCellValues() && pipeline != imagePipeline_ && pipeline == imagePipelineFor(uniforms, true)) {
    if (auto values = cellValues(uniforms, cells->width(), cells->height()))
      encoder.setFragmentTexture(std::move(values), 7);
    else
      drawWith = imagePipelineFor(uniforms, false);
  }
  encodeWith(encoder, drawWith, tile, uniforms, secret, std::move(cells));
}

void PreviewGPU::encodeWith(platform::gpu::RenderCommandEncoder& encoder,
                            const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline,
                            const TileTextureDef& tile, const TileUniforms& uniforms, bool secret,
                            std::shared_ptr<platform::gpu::Texture> cells) {
  const float vertexRecord[4] = {1, 1, 1, 1};
  encoder.setRenderPipelineState(pipeline);
  encoder.setVertexBytes(vertexRecord, sizeof vertexRecord, 0);
  encoder.setFragmentBytes(uniforms.bytes(), TileUniforms::kByteSize, 0);
  encoder.setFragmentTexture(tileTexture(tile.file), 3);
  encoder.setFragmentTexture(starTex(), 4);
  encoder.setFragmentTexture(secret ? secretTex() : white(), 5);
  encoder.setFragmentTexture(std::move(cells), 6);
  encoder.setFragmentSamplerState(repeatBilinearS(), 0);
  encoder.setFragmentSamplerState(clampBilinearS(), 1);
  encoder.drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
}

}  // namespace dotwell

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

#include <cctype>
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
      {kNoDisplace, "NO_DISPLACE"}, {kNoSheen, "NO_SHEEN"},        {kNoSparkle, "NO_SPARKLE"},
      {kNoSecret, "NO_SECRET"},     {kCellValues, "CELL_VALUES"}, {kCellValuesPass, "CELL_VALUES_PASS"},
      {kSingleTile, "SINGLE_TILE"}, {kNoOffset, "NO_OFFSET"}};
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
      imagesDirectory_(sources.imagesDirectory.empty() ? packageImagesDirectory() : std::move(sources.imagesDirectory)) {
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

const std::shared_ptr<gpu::RenderPipelineState>& PreviewGPU::imagePipelineFor(const TileUniforms& uniforms,
                                                                             bool cellValues) {
  platform::assertOnMainLoop();
  const unsigned variant = imageVariant(uniforms, cellValues && computesCellValues());
  if (variant == 0) return imagePipeline_;
  if (const auto it = imageVariants_.find(variant); it != imageVariants_.end()) return it->second;
  std::shared_ptr<gpu::RenderPipelineState> built;
  try {
    built = makePipeline(device_, vertexFunction_, withDefines(*imageFragment_, variant), false);
  } catch (const std::exception& e) {
    previewsLog().error("[Previews] image shader variant {} not built, the full shader draws instead: {}", variant, e.what());
  }
  return imageVariants_[variant] = built ? built : imagePipeline_;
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
  auto commands = queue_->makeCommandBuffer();
  gpu::RenderPassDescriptor pass;
  pass.colorAttachment.texture = entry->texture;
  pass.colorAttachment.loadAction = gpu::LoadAction::DontCare;  // every texel is written
  auto encoder = commands->makeRenderCommandEncoder(pass);
  const float vertexRecord[4] = {1, 1, 1, 1};
  encoder->setRenderPipelineState(cellValuesPipeline_);
  encoder->setVertexBytes(vertexRecord, sizeof vertexRecord, 0);
  encoder->setFragmentBytes(uniforms.bytes(), TileUniforms::kByteSize, 0);
  encoder->drawPrimitives(gpu::PrimitiveType::Triangle, 0, 3);
  encoder->endEncoding();
  commands->commit();
  return entry->texture;
}

void PreviewGPU::encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                               const TileUniforms& uniforms, bool secret,
                               std::shared_ptr<platform::gpu::Texture> cells) {
  const bool small = cells && static_cast<std::int64_t>(cells->width()) * cells->height() <= kCellValuesMaxCells;
  encodeDrawing(encoder, tile, uniforms, secret, std::move(cells), imagePipelineFor(uniforms, small));
}

void PreviewGPU::encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                               const TileUniforms& uniforms, bool secret,
                               std::shared_ptr<platform::gpu::Texture> cells,
                               const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline) {
  std::shared_ptr<gpu::RenderPipelineState> drawWith = pipeline;
  if (cells && computesCellValues() && pipeline != imagePipeline_ && pipeline == imagePipelineFor(uniforms, true)) {
    if (auto values = cellValues(uniforms, cells->width(), cells->height()))
      encoder.setFragmentTexture(std::move(values), 7);
    else
      drawWith = imagePipelineFor(uniforms, false);
  }
  const float vertexRecord[4] = {1, 1, 1, 1};
  encoder.setRenderPipelineState(drawWith);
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

#pragma once
// `PreviewGPU`: the GPU objects every drawing preview, tile swatch and cell animation shares: the
// device, one command queue, two pipelines ("pixel_unity_vert" with "pixel_preview_simple_frag"
// for tile swatches, with "pixel_preview_image_frag" for drawings), a repeating and a clamping
// bilinear sampler, the star-curve and secret-overlay images, a 1×1 white texture and the tile
// images by file name. One shared instance serves every preview on screen, so a grid of previews
// compiles no shader after the first.
//
// The swatch pipeline blends with source alpha over one minus source alpha, colour and alpha
// alike; the drawing pipelines write their pixels as they are, since the image shader writes every
// pixel of the view, opaque or fully transparent, over the transparent clear.
// A missing or unreadable package image is not an error: `white` stands in for it, and for tile
// images the fallback is remembered so the file is not tried again. The tile cache only grows; it
// is bounded by the fixed tile table.
//
// Drawings of up to kCellValuesMaxCells cells draw in two passes where the device renders to float
// textures: one texel per cell computes what the cell's tile shows this frame (the same for every
// pixel of it), then the picture reads it. The values textures are kept per drawing size and
// inputs, so previews of one size and tile drawn in the same frame compute them once.
//
// Given the size of the view it draws into, a drawing whose view size, drawing size, tile and
// uniforms were drawn before in the same frame reads the tile layer instead of sampling the tile:
// per pixel of the view, what the tile, the cells' values and the clock make of any cell colour.
// The second such drawing computes the layer in a pass of its own and every later one reads it (in
// the next frame the first computes it, since the last one served several), so a screen of previews
// of one size and tile samples the tile once a frame, and a drawing alone on screen pays no extra
// pass.
//
// Lives on the main run loop (construction, `tileTexture` and the draws); `device()` may be used
// from any thread, as the preview prefetch does.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gpu {
class CommandQueue;
class Device;
class Function;
class Library;
class RenderCommandEncoder;
struct RenderPassDescriptor;
class RenderPipelineState;
class SamplerState;
class Texture;
class TextureLoader;
}  // namespace platform::gpu

namespace dotwell {

struct TileTextureDef;
struct TileUniforms;

class PreviewGPU {
 public:
  /// The pixel size of the pass a drawing fills. Unset (0 × 0) where it is not known.
  struct Target {
    int width;
    int height;
  };
  /// The size of `pass`'s colour target; unset without one.
  static Target targetOf(const platform::gpu::RenderPassDescriptor& pass);

  /// Where the shaders and images come from. Empty members mean the app package's.
  struct Sources {
    std::shared_ptr<platform::gpu::Library> library;
    /// The folder of the package images ("star_animation_curve.png", tile images …).
    std::filesystem::path imagesDirectory;
  };

  /// The package's `images` folder.
  static std::filesystem::path packageImagesDirectory();

  /// Builds every object in order. Throws platform::gpu::GPUError naming the step that failed
  /// (no queue, a shader function missing, a pipeline that does not build, a sampler or the white
  /// texture that cannot be made).
  PreviewGPU(platform::gpu::Device& device, Sources sources = {});
  ~PreviewGPU();
  PreviewGPU(const PreviewGPU&) = delete;
  PreviewGPU& operator=(const PreviewGPU&) = delete;

  /// The shared instance on the shared device, built on first use and never released. Nothing in
  /// the previews can work without it, so a failure to build it stops the process.
  static PreviewGPU& shared();

  platform::gpu::Device& device() const { return device_; }
  const std::shared_ptr<platform::gpu::CommandQueue>& queue() const { return queue_; }
  const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline() const { return pipeline_; }
  const std::shared_ptr<platform::gpu::RenderPipelineState>& imagePipeline() const { return imagePipeline_; }
  /// Drawings with more cells than this compute their cells' values per pixel: a values texture of
  /// theirs would cost more than it saves, and its memory grows with the drawing.
  static constexpr int kCellValuesMaxCells = 128 * 128;

  /// The image pipeline built without the features `uniforms` cannot show (displacement, gyro
  /// shimmer, star sheen, the secret overlay, rows shifted by half a tile, an atlas of more than
  /// one tile) and, with `cellValues` where the device can render them, reading the cells' values
  /// from the pass before: the same picture for less work per pixel. Built once per set of features; `imagePipeline` when a variant does not build.
  const std::shared_ptr<platform::gpu::RenderPipelineState>& imagePipelineFor(const TileUniforms& uniforms,
                                                                              bool cellValues = true);
  /// Whether the image pipelines can read cells' values (float render targets and the values
  /// pass built).
  bool computesCellValues() const { return cellValuesPipeline_ != nullptr; }
  /// The values of a `columns` × `rows` drawing's cells for `uniforms` (one RGBA32Float texel per
  /// cell), from the texture kept for them or computed by a pass committed now, so it runs before
  /// any command buffer committed after this call. Null without `computesCellValues` or when the
  /// texture cannot be made.
  std::shared_ptr<platform::gpu::Texture> cellValues(const TileUniforms& uniforms, int columns, int rows);
  std::size_t cellValuesCount() const { return cellValues_.size(); }
  /// The tile layer of a drawing the size of `cells` in a `target` view with `tile` and `uniforms`:
  /// one texel per pixel of the view holding (shade, lift), so that the pixel's colour is its cell's
  /// colour · shade + lift. RGBA32Float, or RGBA8Unorm holding shade / 1.0625 where the tile has
  /// neither sheen nor sparkle (the lift is 0). The first call for a set of inputs only records them
  /// and answers null (one drawing alone is cheaper drawn directly), unless the last layer of the
  /// same view size, drawing size and tile served several drawings; otherwise the next call computes
  /// the layer. It is computed by a pass committed now, so it runs before any command buffer
  /// committed after this call, and later calls answer it as kept. Null as well without
  /// `computesCellValues` or an unset target, or when the layer cannot be made.
  std::shared_ptr<platform::gpu::Texture> tileLayer(const TileTextureDef& tile, const TileUniforms& uniforms,
                                                    const std::shared_ptr<platform::gpu::Texture>& cells,
                                                    Target target);
  /// Tile layers computed and kept.
  std::size_t tileLayerCount() const;
  const std::shared_ptr<platform::gpu::SamplerState>& repeatBilinearS() const { return repeatBilinearS_; }
  const std::shared_ptr<platform::gpu::SamplerState>& clampBilinearS() const { return clampBilinearS_; }
  const std::shared_ptr<platform::gpu::Texture>& starTex() const { return starTex_; }
  /// Never empty once built: `white` when the overlay image is missing.
  const std::shared_ptr<platform::gpu::Texture>& secretTex() const { return secretTex_; }
  const std::shared_ptr<platform::gpu::Texture>& white() const { return white_; }

  /// The tile image `<file>.png`, from the cache or loaded once (bottom-left origin, no sRGB);
  /// `white` when missing or unreadable, remembered for the name. Never null.
  std::shared_ptr<platform::gpu::Texture> tileTexture(std::string_view file);
  std::size_t tileCacheCount() const { return tileCache_.size(); }

  /// Records the one-triangle draw of a whole drawing: the image pipeline over `cells` (one texel
  /// per cell) with `tile`'s image, the star curve and the secret overlay (white when not secret).
  /// With `target`, the size of the pass it fills, it may read a tile layer (see `tileLayer`).
  void encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                     const TileUniforms& uniforms, bool secret, std::shared_ptr<platform::gpu::Texture> cells,
                     Target target = Target{0, 0});
  /// The same through `pipeline` (one of the image pipelines); one that reads the cells' values gets
  /// them from `cellValues` (the inline pipeline of the same features draws when they cannot be made).
  void encodeDrawing(platform::gpu::RenderCommandEncoder& encoder, const TileTextureDef& tile,
                     const TileUniforms& uniforms, bool secret, std::shared_ptr<platform::gpu::Texture> cells,
                     const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline);

 private:
  std::shared_ptr<platform::gpu::Texture> loadImage(platform::gpu::TextureLoader& loader, std::string_view name) const;

  platform::gpu::Device& device_;
  std::filesystem::path imagesDirectory_;
  std::shared_ptr<platform::gpu::CommandQueue> queue_;
  std::shared_ptr<platform::gpu::RenderPipelineState> pipeline_;
  std::shared_ptr<platform::gpu::RenderPipelineState> imagePipeline_;
  std::shared_ptr<platform::gpu::Function> vertexFunction_;
  std::shared_ptr<platform::gpu::Function> imageFragment_;
  std::map<unsigned, std::shared_ptr<platform::gpu::RenderPipelineState>> imageVariants_;
  std::shared_ptr<platform::gpu::RenderPipelineState> cellValuesPipeline_;
  /// One kept values texture: the drawing size and the uniforms the pass reads, with the frame
  /// counter of its last use (the least recently used one is computed again first).
  struct CellValuesEntry {
    int columns = 0;
    int rows = 0;
    std::array<float, 7> inputs{};
    std::shared_ptr<platform::gpu::Texture> texture;
    std::uint64_t lastUse = 0;
  };
  std::vector<CellValuesEntry> cellValues_;
  std::uint64_t cellValuesUses_ = 0;
  /// One set of tile-layer inputs seen, with the layer once computed (`state` Ready) and the use
  /// counter of its last use (the least recently used entry is taken over first).
  struct TileLayerEntry {
    enum class State { Seen, Ready, Failed };
    Target target{0, 0};
    int columns = 0;
    int rows = 0;
    std::string tileFile;
    std::array<float, 36> uniforms{};  // without the secret flag and the rows slot
    State state = State::Seen;
    int draws = 0;  // drawings that asked for these inputs
    std::shared_ptr<platform::gpu::Texture> texture;
    std::uint64_t lastUse = 0;
  };
  TileLayerEntry::State computeTileLayer(TileLayerEntry& entry, const TileTextureDef& tile,
                                         const TileUniforms& uniforms,
                                         const std::shared_ptr<platform::gpu::Texture>& cells);
  /// The pipeline of `variant` (the image shader with its defines), built on first use; null when it
  /// does not build (logged once).
  const std::shared_ptr<platform::gpu::RenderPipelineState>& variantPipeline(unsigned variant);
  /// Binds what every image pipeline reads and records the draw.
  void encodeWith(platform::gpu::RenderCommandEncoder& encoder,
                  const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline, const TileTextureDef& tile,
                  const TileUniforms& uniforms, bool secret, std::shared_ptr<platform::gpu::Texture> cells);
  std::vector<TileLayerEntry> tileLayers_;
  std::uint64_t tileLayerUses_ = 0;
  std::shared_ptr<platform::gpu::SamplerState> repeatBilinearS_;
  std::shared_ptr<platform::gpu::SamplerState> clampBilinearS_;
  std::shared_ptr<platform::gpu::Texture> starTex_;
  std::shared_ptr<platform::gpu::Texture> secretTex_;
  std::unique_ptr<platform::gpu::TextureLoader> loader_;  // made on the first tile request
  std::map<std::string, std::shared_ptr<platform::gpu::Texture>, std::less<>> tileCache_;
  std::shared_ptr<platform::gpu::Texture> white_;
};

}  // namespace dotwell

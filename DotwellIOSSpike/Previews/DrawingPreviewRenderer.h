#pragma once
// `DrawingPreviewRenderer`: draws one post's drawing as a small live preview, with the chosen tile
// texture over its cells, tinted by how far the player has coloured it: untouched drawings in
// grey, finished ones in colour, drawings in progress with their painted cells in colour and the
// rest in dimmed grey.
//
// The drawing reaches the shader as a cell texture, one RGBA texel per cell, stored upside down
// (texture row 0 is the last matrix row, as tile images are loaded bottom-left). Each texel's
// alpha is a code the image shader reads:
//
//   cell                                        rgb                 alpha
//   beyond the end of a short row               0, 0, 0             0
//   0, or no palette colour for the entry       255, 255, 255       0
//   k > 0 in colour, or drawing not started     colour (or grey)    191
//   k > 0 in grey, drawing started              grey of colour      127
//   −k in colour, or drawing not started        colour (or grey)    63
//   −k in grey, drawing started                 grey of colour      0
//
// A cell is in colour when the drawing is complete or its index is painted; grey is the luma
// 0.299 R + 0.587 G + 0.114 B. Cell textures are shared by every preview through one evicting
// cache (400 entries, 24 MiB of texels), keyed by post id and save state (with a digest of the
// painted set), and can be built ahead of display by `prefetch` off the main loop.
//
// Lives on the main run loop; `buildTexture`, `cellImage` and the cache may be used on any thread.
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <Platform/Core/Task.h>
#include <Platform/GPU/GPUView.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gpu {
class Device;
class Texture;
}  // namespace platform::gpu

namespace dotwell {

class PreviewGPU;
class PreviewTextureCache;

class DrawingPreviewRenderer : public platform::gpu::GPUViewDelegate {
 public:
  /// Cache limits: entries and texel bytes.
  static constexpr std::size_t kCacheCountLimit = 400;
  static constexpr std::size_t kCacheCostLimit = 25'165'824;
  /// Larger drawings get no texture (the board refuses them too).
  static constexpr std::int64_t kMaxCells = std::int64_t{2048} * 2048;

  /// The texels of a cell texture, row 0 first. A pure value.
  struct CellImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels;
  };

  DrawingPreviewRenderer(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret);
  DrawingPreviewRenderer(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                         PreviewGPU& gpu);

  const PreviewPost& post() const { return post_; }
  const PreviewSaveState& state() const { return state_; }
  std::int64_t textureIndex() const { return textureIndex_; }
  bool secret() const { return secret_; }
  bool isActivityEnabled() const { return isActivityEnabled_; }
  void setPost(PreviewPost post);
  void setState(PreviewSaveState state);
  void setTextureIndex(std::int64_t index);
  void setSecret(bool secret);
  /// Whether the last frame it handed its view to present was drawn from the inputs it holds now
  /// (post, state, tile texture, secret flag) at the view's present size: a paused view asked for
  /// another frame would show the same picture again.
  bool presentsCurrentInputs() const { return presentsCurrent_; }
  void setActivityEnabled(bool enabled) { isActivityEnabled_ = enabled; }
  PreviewGPU& gpu() const { return gpu_; }
  /// The cell texture the last frame drew, and the key it was built for.
  const std::shared_ptr<platform::gpu::Texture>& mainTexture() const { return mainTex_; }
  const std::string& mainTextureKey() const { return mainTexKey_; }

  /// The process-wide cell-texture cache.
  static PreviewTextureCache& textureCache();
  /// `<post id>_<state texture key>_bg`.
  static std::string textureKey(const PreviewPost& post, const PreviewSaveState& state);
  /// The cell texels of `post` in `state`; none without a matrix, with an empty first row, or
  /// beyond kMaxCells.
  static std::optional<CellImage> cellImage(const PreviewPost& post, const PreviewSaveState& state);
  /// The cell texture from the cache, or built on `device` and cached (cost: its texel bytes).
  /// Null when there is nothing to draw or the texture cannot be made. Any thread.
  static std::shared_ptr<platform::gpu::Texture> buildTexture(const PreviewPost& post, const PreviewSaveState& state,
                                                              platform::gpu::Device& device);
  /// The (post, state) pairs a prefetch builds: a book of two pages or more gives its first two
  /// page drawings, every other post itself, each with its saved state. Main loop.
  static std::vector<std::pair<PreviewPost, PreviewSaveState>> prefetchList(const std::vector<PreviewPost>& posts);
  /// Builds the textures of `posts`' previews on the I/O pool and returns once all are cached.
  /// Called on the main loop.
  static platform::Task<void> prefetch(std::vector<PreviewPost> posts);
  /// Draws a drawing of two by two cells the way a preview of tile `textureIndex` draws one, into
  /// a texture nothing shows, and commits it without waiting. The first draw through a pipeline
  /// has the GPU driver translate its shaders for that draw (tens of milliseconds on a software
  /// renderer), and every later GPU job waits behind it: done in a launch's waits, the first
  /// screenful of previews does not pay for it. Draws nothing for an index outside the table.
  static void warmUp(PreviewGPU& gpu, std::int64_t textureIndex, bool secret);

  // platform::gpu::GPUViewDelegate
  /// A paused view draws once at its new size.
  void drawableSizeWillChange(platform::gpu::GPUView& view, platform::ui::Size size) override;
  void draw(platform::gpu::GPUView& view) override;

 private:
  PreviewPost post_;
  PreviewSaveState state_;
  std::int64_t textureIndex_;
  bool secret_;
  bool isActivityEnabled_ = true;
  PreviewGPU& gpu_;
  std::shared_ptr<platform::gpu::Texture> mainTex_;
  std::string mainTexKey_;
  /// `textureKey` of the post and state held now, made on the first frame after either changes:
  /// its drawing digest reads every cell, too much to repeat on every frame of an animated tile.
  std::optional<std::string> currentKey_;
  bool presentsCurrent_ = false;
};

}  // namespace dotwell

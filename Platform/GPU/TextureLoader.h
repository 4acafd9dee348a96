#pragma once
// Textures from PNG files (the app package's images): decoded with a bounded size, stored with
// straight alpha as the file holds it. Options as the renderers ask: no sRGB, origin top-left
// (the image's top row is texture row 0) or bottom-left (its bottom row is), no mipmaps; other
// choices are refused. Lives on any thread.
#include <filesystem>
#include <memory>

namespace platform::gpu {

class Device;
class Texture;

enum class TextureOrigin { TopLeft, BottomLeft };

struct TextureLoaderOptions {
  bool sRGB = false;
  TextureOrigin origin = TextureOrigin::TopLeft;
  bool generateMipmaps = false;
};

class TextureLoader {
 public:
  explicit TextureLoader(Device& device) : device_(device) {}

  /// Throws GPUError for a missing or undecodable file, an image beyond the GPU's size limit, or
  /// an option the layer does not offer.
  std::shared_ptr<Texture> newTexture(const std::filesystem::path& file, const TextureLoaderOptions& options = {});

 private:
  Device& device_;
};

}  // namespace platform::gpu

/*
 * Decodes a PNG, repacks its pixels as tight RGBA rows in the requested vertical order, and
 * uploads them in one replace; every check that throws GPUError here comes before that upload.
 */
#include <Platform/GPU/TextureLoader.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/UI/Graphics/Image.h>

#include <vector>

namespace platform::gpu {
namespace {

// 16,777,216 pixels, for example 4096 × 4096, which come to 64 MiB as RGBA bytes.
constexpr std::size_t kMaxPixels = 16u << 20;

}  // namespace

std::shared_ptr<Texture> TextureLoader::newTexture(const std::filesystem::path& file,
                                                   const TextureLoaderOptions& options) {
  // Options are checked before the file is opened, so an unsupported one throws even when the file
  // is missing.
  if (options.sRGB) throw GPUError("texture '" + file.filename().string() + "': sRGB textures are not offered");
  if (options.generateMipmaps)
    throw GPUError("texture '" + file.filename().string() + "': mipmapped textures are not offered");
  const auto bitmap = ui::Bitmap::readPNG(file, kMaxPixels);
  if (!bitmap || bitmap->isEmpty())
    throw GPUError("texture '" + file.filename().string() + "' is missing or not a readable PNG");
  const int w = bitmap->width();
  const int h = bitmap->height();
  auto texture = device_.makeTexture({w, h});
  if (!texture)
    throw GPUError("texture '" + file.filename().string() + "' is " + std::to_string(w) + " x " + std::to_string(h) +
                   ", beyond the GPU's limit");
  // Bitmaps hold premultiplied colour; a texture holds the file's straight colour.
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    // With BottomLeft and h = 4, image row 0 lands in texture row 3 and image row 3 in row 0.
    const int row = options.origin == TextureOrigin::TopLeft ? y : h - 1 - y;
    auto* out = texels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      const auto p = bitmap->pixel(x, y);
      out[4 * x + 0] = p.r;
      out[4 * x + 1] = p.g;
      out[4 * x + 2] = p.b;
      out[4 * x + 3] = p.a;
    }
  }
  // `texels` may die on return: this overload is done with the bytes by then.
  texture->replace({0, 0, w, h}, texels.data(), static_cast<std::size_t>(w) * 4);
  return texture;
}

}  // namespace platform::gpu

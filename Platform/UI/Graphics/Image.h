#pragma once
// Bitmaps. `Bitmap` is a mutable RGBA pixel buffer (premultiplied alpha, 8 bits a channel, rows of
// width × 4 bytes, in the byte order R, G, B, A of memory). `Image` is an immutable, shared bitmap
// with a scale (pixels per point), as the phone's images are, plus a rendering mode for template
// tinting. Any thread; an Image is safe to share.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/PixelStorage.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::ui {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height);  // cleared to transparent
  /// Not cleared: its bytes may be an earlier bitmap's. For a decoder that writes every pixel
  /// before the bitmap is read or handed on (a photo-sized clear costs a millisecond).
  struct Uncleared {};
  Bitmap(int width, int height, Uncleared);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }
  bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

  /// The straight-alpha colour of one pixel (0 … 255 per channel).
  struct RGBA {
    std::uint8_t r, g, b, a;
    friend bool operator==(const RGBA&, const RGBA&) = default;
  };
  RGBA pixel(int x, int y) const;
  void setPixel(int x, int y, RGBA straight);
  void clear(const Color& c = Color::clear());

  /// PNG (straight alpha on disk). Throws std::runtime_error on failure; the file is written atomically.
  void writePNG(const std::filesystem::path& path) const;
  std::vector<std::uint8_t> encodePNG() const;
  /// Baseline JPEG of the picture as it shows over black (premultiplied colour, alpha dropped:
  /// draw it over an opaque background first to choose another), at `quality` 1 … 100 (clamped).
  /// Empty for an empty bitmap or when the encoder fails. Defined with the JPEG decoder.
  std::vector<std::uint8_t> encodeJPEG(int quality) const;
  /// Bounded decode (at most `maxPixels`); nullopt for bad or oversized input.
  static std::optional<Bitmap> decodePNG(std::span<const std::uint8_t> bytes, std::size_t maxPixels = 64u << 20);
  static std::optional<Bitmap> readPNG(const std::filesystem::path& path, std::size_t maxPixels = 64u << 20);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t, detail::PixelAllocator<std::uint8_t>> pixels_;
};

enum class RenderingMode { Original, Template };

class Image {
 public:
  Image(Bitmap bitmap, double scale = 1, RenderingMode mode = RenderingMode::Original);

  /// Size in points (pixels / scale).
  Size size() const;
  double scale() const { return scale_; }
  RenderingMode renderingMode() const { return mode_; }
  const Bitmap& bitmap() const { return *bitmap_; }
  std::shared_ptr<const Bitmap> sharedBitmap() const { return bitmap_; }
  Image withRenderingMode(RenderingMode mode) const;

  /// Loads "name@3x.png", "name@2x.png" or "name.png" (best for the device scale first) from the
  /// app package's image folder.
  static std::optional<Image> named(std::string_view name);

 private:
  std::shared_ptr<const Bitmap> bitmap_;
  double scale_;
  RenderingMode mode_;
};

}  // namespace platform::ui

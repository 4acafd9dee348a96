#pragma once
// Photos as a person's camera or library gives them: JPEG or PNG data of unknown origin, decoded
// upright (the orientation a camera records applied) and bounded before any pixel is decoded —
// the data's size, the stored picture's pixel count. Thumbnails of JPEG files use the format's
// own downscaling, so a 12-megapixel photo is never decoded at full size to be shown at 1,024.
// Pure functions; any thread.
#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::ui {

struct PhotoLimits {
  /// The encoded data's size.
  std::size_t maxBytes = std::size_t{64} << 20;
  /// The stored picture's width × height.
  std::size_t maxPixels = 40'000'000;
};

enum class PhotoFormat { JPEG, PNG };

/// What the headers say, read without decoding pixels.
struct PhotoInfo {
  PhotoFormat format = PhotoFormat::JPEG;
  /// The stored picture's size.
  int width = 0;
  int height = 0;
  PhotoOrientation orientation = PhotoOrientation::Up;
  /// The size seen upright (sides swapped for orientations 5 to 8).
  int uprightWidth() const { return static_cast<int>(orientation) >= 5 ? height : width; }
  int uprightHeight() const { return static_cast<int>(orientation) >= 5 ? width : height; }
};

/// The format, size and orientation; nullopt for data that is neither a readable JPEG nor PNG.
std::optional<PhotoInfo> probePhoto(std::span<const std::uint8_t> bytes);

/// The orientation a JPEG file's camera data records; `Up` when there is none or it cannot be read.
PhotoOrientation jpegOrientation(std::span<const std::uint8_t> bytes);

/// The whole photo, upright; nullopt for bad, truncated or over-limit data.
std::optional<Bitmap> decodePhoto(std::span<const std::uint8_t> bytes, const PhotoLimits& limits = {});

/// The photo upright and reduced so that its longer side is at most `maxPixelSize` (a smaller
/// photo keeps its size); nullopt for bad, truncated or over-limit data or a size below 1.
std::optional<Bitmap> decodePhotoThumbnail(std::span<const std::uint8_t> bytes, int maxPixelSize,
                                           const PhotoLimits& limits = {});

}  // namespace platform::ui

#pragma once
// JPEG decoding to bitmaps: baseline and progressive files, greyscale, YCbCr and Adobe CMYK, to
// an opaque `Bitmap`. Bounded like PNG decoding: at most `maxPixels`, and a progressive file of
// more scans than any encoder writes is refused. Any thread.
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace platform::ui {

/// The picture; nullopt for bad, truncated or oversized input.
std::optional<Bitmap> decodeJPEG(std::span<const std::uint8_t> bytes, std::size_t maxPixels = 64u << 20);

/// Told of each picture a progressive JPEG gives on its way to the final one: the number of the
/// scan it was drawn from (1 for the first) and whether it is the final picture.
using JPEGScanHandler = std::function<void(int scan, const Bitmap& picture, bool final)>;

/// As `decodeJPEG`; for a progressive file `onScan` also sees the picture after every scan before
/// the last (a baseline file has no such pictures). The final picture is returned, and given to
/// `onScan` too.
std::optional<Bitmap> decodeJPEGProgressively(std::span<const std::uint8_t> bytes, const JPEGScanHandler& onScan,
                                              std::size_t maxPixels = 64u << 20);

struct JPEGDimensions {
  int width = 0;
  int height = 0;
  friend bool operator==(const JPEGDimensions&, const JPEGDimensions&) = default;
};

/// The picture's size from its frame header, without decoding its pixels; nullopt when the
/// header cannot be read or a side exceeds 65,535 (the format's own limit).
std::optional<JPEGDimensions> jpegDimensions(std::span<const std::uint8_t> bytes);

/// Decoded with the format's own downscaling (in eighths of each side) to the smallest size whose
/// longer side still reaches `minLongSide`, or in full when the picture is no larger; a
/// thumbnail costs a fraction of a full decode. `maxPixels` bounds the stored picture's size
/// before anything is decoded.
std::optional<Bitmap> decodeJPEGAtLeast(std::span<const std::uint8_t> bytes, int minLongSide,
                                        std::size_t maxPixels = 64u << 20);

/// Whether `bytes` start like a JPEG file (the start-of-image marker).
bool looksLikeJPEG(std::span<const std::uint8_t> bytes);

}  // namespace platform::ui

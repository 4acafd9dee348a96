// The camera's orientation sits in the JPEG's APP1 "Exif" segment; the segment is found by walking
// the markers before the first scan (bounded by the data itself) and only that segment is handed
// to libexif.
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <Platform/UI/Graphics/JPEG.h>

#include <libexif/exif-data.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::ui {
namespace {

// Reads the headers of JPEG or PNG bytes, holds the sizes against the limits, and only then
// decodes pixels and turns them upright. Both decoding functions keep that order: probePhoto,
// withinLimits, decodeStored, then uprightBitmap unless the orientation is Up. Widths and heights
// are those of the stored picture until that last step. Failures come back as nullopt, except that
// an orientation which cannot be read counts as Up and does not reject the photo.
bool looksLikePNG(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::uint32_t bigEndian32At(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The caller must have checked the start-of-image marker, since the walk skips two bytes unseen.
// The result is a view into `bytes` and keeps the leading "Exif\0\0", which libexif expects to
// find.
std::optional<std::span<const std::uint8_t>> exifSegment(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 2;  // after the start-of-image marker
  while (pos + 4 <= bytes.size()) {
    if (bytes[pos] != 0xFF) return std::nullopt;
    std::uint8_t marker = bytes[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the scan or the end: no segment came first
    // These markers stand alone, without a length field; taking the next two bytes as a length
    // would throw the walk off.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's. With a length of 16 the payload is
    // 14 bytes from pos + 4, and the next marker is at pos + 18. A length below 2 would wrap
    // around in `length - 2`.
    const std::size_t length = (std::size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
    if (length < 2 || pos + 2 + length > bytes.size()) return std::nullopt;
    const auto payload = bytes.subspan(pos + 4, length - 2);
    if (marker == 0xE1 && payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) return payload;
    pos += 2 + length;
  }
  return std::nullopt;
}

// For a PNG `minLongSide` has no effect, so the thumbnail path must still reduce what it gets.
std::optional<Bitmap> decodeStored(std::span<const std::uint8_t> bytes, const PhotoInfo& info, int minLongSide,
                                   const PhotoLimits& limits) {
  if (info.format == PhotoFormat::PNG) return Bitmap::decodePNG(bytes, limits.maxPixels);
  return decodeJPEGAtLeast(bytes, minLongSide, limits.maxPixels);
}

// The product is taken in 64 bits: 65535 × 65535 is 4,294,836,225, more than a 32-bit int holds.
bool withinLimits(std::span<const std::uint8_t> bytes, const PhotoInfo& info, const PhotoLimits& limits) {
  return bytes.size() <= limits.maxBytes &&
         static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height) <= limits.maxPixels;
}

}  // namespace

PhotoOrientation jpegOrientation(std::span<const std::uint8_t> bytes) {
  if (!looksLikeJPEG(bytes)) return PhotoOrientation::Up;
  const auto segment = exifSegment(bytes);
  if (!segment) return PhotoOrientation::Up;
  ExifData* data = exif_data_new();
  if (data == nullptr) return PhotoOrientation::Up;
  // Only the orientation is read; tags libexif does not know are dropped rather than kept.
  exif_data_set_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_load_data(data, segment->data(), static_cast<unsigned int>(segment->size()));
  // 1 is Exif's value for a picture stored upright; it stands when the entry is missing, of
  // another type or too short to hold the two bytes read below.
  int value = 1;
  if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
      entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
    value = exif_get_short(entry->data, exif_data_get_byte_order(data));
  // This frees the entry as well, so the value has to be copied out first.
  exif_data_unref(data);
  return value >= 1 && value <= 8 ? static_cast<PhotoOrientation>(value) : PhotoOrientation::Up;
}

std::optional<PhotoInfo> probePhoto(std::span<const std::uint8_t> bytes) {
  if (looksLikePNG(bytes)) {
    // After the 8-byte signature come the chunk's length (13 for IHDR), its type at 12, the width
    // at 16 and the height at 20, so 24 bytes cover everything read here.
    if (bytes.size() < 24 || bigEndian32At(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
      return std::nullopt;
    const std::uint32_t w = bigEndian32At(bytes.data() + 16), h = bigEndian32At(bytes.data() + 20);
    // Compared while still unsigned, so a huge value cannot turn negative in the casts to int.
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
    return PhotoInfo{.format = PhotoFormat::PNG, .width = static_cast<int>(w), .height = static_cast<int>(h)};
  }
  const auto size = jpegDimensions(bytes);
  if (!size) return std::nullopt;
  return PhotoInfo{
      .format = PhotoFormat::JPEG, .width = size->width, .height = size->height, .orientation = jpegOrientation(bytes)};
}

std::optional<Bitmap> decodePhoto(std::span<const std::uint8_t> bytes, const PhotoLimits& limits) {
  const auto info = probePhoto(bytes);
  if (!info || !withinLimits(bytes, *info, limits)) return std::nullopt;
  auto stored = decodeStored(bytes, *info, 0, limits);
  if (!stored || info->orientation == PhotoOrientation::Up) return stored;
  return uprightBitmap(*stored, info->orientation);
}

std::optional<Bitmap> decodePhotoThumbnail(std::span<const std::uint8_t> bytes, int maxPixelSize,
                                           const PhotoLimits& limits) {
  if (maxPixelSize < 1) return std::nullopt;
  const auto info = probePhoto(bytes);
  if (!info || !withinLimits(bytes, *info, limits)) return std::nullopt;
  auto stored = decodeStored(bytes, *info, maxPixelSize, limits);
  if (!stored) return std::nullopt;
  // Turning upright only swaps the sides, so the longer one can be measured and reduced before the
  // turn, which then moves fewer pixels.
  const int longSide = std::max(stored->width(), stored->height());
  if (longSide > maxPixelSize) {
    // Sides rounded to the nearest pixel, at least one, so a 3000 × 1 strip stays a strip.
    const double k = static_cast<double>(maxPixelSize) / longSide;
    // For a stored 2016 × 1512 and a limit of 1024, k is about 0.508 and the result 1024 × 768.
    const int w = std::clamp(static_cast<int>(std::lround(stored->width() * k)), 1, maxPixelSize);
    const int h = std::clamp(static_cast<int>(std::lround(stored->height() * k)), 1, maxPixelSize);
    *stored = scaledDownByArea(*stored, w, h);
  }
  if (info->orientation == PhotoOrientation::Up) return stored;
  return uprightBitmap(*stored, info->orientation);
}

}  // namespace platform::ui

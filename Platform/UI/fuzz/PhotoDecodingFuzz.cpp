// Photos come from a person's library: any bytes at all go through the bounded decoder. A decode
// that succeeds must agree with what the headers said, turned upright.
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Small limits keep each run fast; the limits themselves are what is checked.
  const platform::ui::PhotoLimits limits{.maxBytes = 1 << 20, .maxPixels = 1 << 20};
  const auto info = platform::ui::probePhoto(bytes);
  if (const auto photo = platform::ui::decodePhoto(bytes, limits)) {
    if (!info || photo->width() != info->uprightWidth() || photo->height() != info->uprightHeight()) std::abort();
  }
  if (const auto thumb = platform::ui::decodePhotoThumbnail(bytes, 64, limits)) {
    if (!info || thumb->width() > 64 || thumb->height() > 64 || thumb->isEmpty()) std::abort();
  }
  return 0;
}

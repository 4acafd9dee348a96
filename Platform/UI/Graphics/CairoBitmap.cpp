#include <Platform/UI/Graphics/CairoBitmap.h>

#include <cairo.h>

#include <bit>
#include <cstring>

namespace platform::ui::detail {
namespace {

// Pixel words are composed and split with shifts, so the byte order of Cairo's native-endian
// words never has to be spelled out.
inline std::uint32_t toWord(const std::uint8_t* rgba) {
  return (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) |
         std::uint32_t{rgba[2]};
}

inline void fromWord(std::uint32_t w, std::uint8_t* rgba) {
  rgba[0] = static_cast<std::uint8_t>(w >> 16);
  rgba[1] = static_cast<std::uint8_t>(w >> 8);
  rgba[2] = static_cast<std::uint8_t>(w);
  rgba[3] = static_cast<std::uint8_t>(w >> 24);
}

// Our RGBA bytes and Cairo's native-endian ARGB words differ only in where red and blue sit (both
// are premultiplied). On a little-endian machine that is a swap of bytes 0 and 2 of each 32-bit
// word, written so that the compiler vectorises it; rows are converted in place or copied.
inline void swapRedBlue(const std::uint8_t* src, std::uint8_t* dst, int pixels) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int x = 0; x < pixels; ++x) {
      std::uint32_t w;
      std::memcpy(&w, src + 4 * x, 4);
      w = (w & 0xFF00FF00u) | ((w & 0xFFu) << 16) | ((w >> 16) & 0xFFu);
      std::memcpy(dst + 4 * x, &w, 4);
    }
  } else {
    for (int x = 0; x < pixels; ++x) {
      const std::uint32_t w = toWord(src + 4 * x);
      std::memcpy(dst + 4 * x, &w, 4);
    }
  }
}

inline void swapBlueRed(const std::uint8_t* src, std::uint8_t* dst, int pixels) {
  if constexpr (std::endian::native == std::endian::little) {
    swapRedBlue(src, dst, pixels);  // the swap is its own inverse
  } else {
    for (int x = 0; x < pixels; ++x) {
      std::uint32_t w;
      std::memcpy(&w, src + 4 * x, 4);
      fromWord(w, dst + 4 * x);
    }
  }
}

}  // namespace

void copyToCairoSurface(const Bitmap& bitmap, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (dst == nullptr) return;
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* src = bitmap.data() + static_cast<std::size_t>(y) * bitmap.stride();
    unsigned char* row = dst + static_cast<std::ptrdiff_t>(y) * stride;
    swapRedBlue(src, row, bitmap.width());
  }
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* makeCairoSurface(const Bitmap& bitmap) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height());
  copyToCairoSurface(bitmap, s);
  return s;
}

void copyFromCairoSurface(cairo_surface_t* surface, Bitmap& bitmap) {
  cairo_surface_flush(surface);
  const unsigned char* src = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (src == nullptr) return;
  for (int y = 0; y < bitmap.height(); ++y) {
    const unsigned char* row = src + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* dst = bitmap.data() + static_cast<std::size_t>(y) * bitmap.stride();
    swapBlueRed(row, dst, bitmap.width());
  }
}

std::optional<Bitmap> bitmapFromCairoSurface(cairo_surface_t* surface) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return std::nullopt;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  Bitmap out(w, h);
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
    copyFromCairoSurface(surface, out);
    return out;
  }
  // Other formats (opaque RGB24, 16-bit decodes, A8) are converted by painting them onto ARGB32.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (ok) copyFromCairoSurface(argb, out);
  cairo_surface_destroy(argb);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace platform::ui::detail

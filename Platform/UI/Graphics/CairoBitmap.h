#pragma once
// Internal to Graphics: moving pixels between a Bitmap (premultiplied R, G, B, A bytes) and a
// Cairo image surface (premultiplied ARGB in native-endian 32-bit words). Cairo itself stays out
// of this header; the surfaces are handed around as Cairo's opaque type. Free functions, any thread.
#include <Platform/UI/Graphics/Image.h>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui::detail {

/// A new ARGB32 image surface holding a copy of `bitmap` (the caller destroys it). Never null;
/// an empty bitmap gives a 0 × 0 surface.
cairo_surface_t* makeCairoSurface(const Bitmap& bitmap);
/// Copies an ARGB32 surface of the bitmap's size into `bitmap`.
void copyFromCairoSurface(cairo_surface_t* surface, Bitmap& bitmap);
/// Copies `bitmap` into an ARGB32 surface of the same size.
void copyToCairoSurface(const Bitmap& bitmap, cairo_surface_t* surface);
/// Any image surface (ARGB32, RGB24, A8 …) as a new Bitmap, nullopt when it cannot be read.
std::optional<Bitmap> bitmapFromCairoSurface(cairo_surface_t* surface);
/// PNG bytes of an image surface (straight alpha on disk). Throws std::runtime_error on failure.
std::vector<std::uint8_t> encodeSurfacePNG(cairo_surface_t* surface);
/// The straight-alpha colour of one premultiplied ARGB32 pixel word.
Bitmap::RGBA straightFromWord(std::uint32_t word);

}  // namespace platform::ui::detail

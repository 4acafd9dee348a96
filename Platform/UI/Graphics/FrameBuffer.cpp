/*
 * Owns a vector of pixel words and a Cairo surface laid over the same memory, made when first
 * needed and dropped whenever the storage is replaced. PNG encoding and conversion to and from a
 * Bitmap go through that surface, while single pixels are read straight from the words. The
 * surface only borrows the memory, so it has to go before the vector's storage does.
 */
#include <Platform/UI/Graphics/FrameBuffer.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/UI/Graphics/CairoBitmap.h>

#include <cairo.h>

#include <span>
#include <stdexcept>
#include <utility>

namespace platform::ui {
namespace {

// As a Bitmap: Cairo's image surfaces stop at 32767 pixels a side.
constexpr int kMaxSide = 32767;

}  // namespace

FrameBuffer::FrameBuffer(int width, int height) { resize(width, height); }

FrameBuffer::~FrameBuffer() { release(); }

FrameBuffer::FrameBuffer(FrameBuffer&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      surface_(std::exchange(other.surface_, nullptr)) {
  // Leaves the source a valid empty frame with no size, pixels or surface: its destructor has
  // nothing to destroy, and it can be resized and used again.
  other.pixels_.clear();
}

FrameBuffer& FrameBuffer::operator=(FrameBuffer&& other) noexcept {
  if (this != &other) {
    // This frame's own surface must go first, as it points into the pixels about to be replaced.
    release();
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    surface_ = std::exchange(other.surface_, nullptr);  // a moved vector keeps its storage
  }
  return *this;
}

void FrameBuffer::release() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
}

void FrameBuffer::resize(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("FrameBuffer: negative size");
  if (width > kMaxSide || height > kMaxSide) throw std::length_error("FrameBuffer: too many pixels");
  if (width == width_ && height == height_) return;
  release();
  width_ = width;
  height_ = height;
  // A fresh vector rather than assign(): the old storage's pages are given back at once.
  std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u).swap(pixels_);
}

cairo_surface_t* FrameBuffer::surface() const {
  if (isEmpty()) return nullptr;
  if (!surface_) {
    // Cairo neither copies nor frees this memory. The const_cast lets const callers such as
    // encodePNG share the one cached surface.
    surface_ = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data())), CAIRO_FORMAT_ARGB32, width_,
        height_, static_cast<int>(stride()));
  }
  return surface_;
}

Bitmap::RGBA FrameBuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return detail::straightFromWord(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void FrameBuffer::assign(const Bitmap& bitmap) {
  // Sizing comes first because the surface depends on it; an empty bitmap leaves no surface and
  // nothing is copied.
  resize(bitmap.width(), bitmap.height());
  if (cairo_surface_t* s = surface()) detail::copyToCairoSurface(bitmap, s);
}

void FrameBuffer::copyTo(Bitmap& out) const {
  // A bitmap of the right size is reused, so copying frame after frame into the same one makes no
  // new Bitmap.
  if (out.width() != width_ || out.height() != height_) out = Bitmap(width_, height_);
  if (cairo_surface_t* s = surface()) detail::copyFromCairoSurface(s, out);
}

Bitmap FrameBuffer::toBitmap() const {
  Bitmap out;
  copyTo(out);
  return out;
}

std::vector<std::uint8_t> FrameBuffer::encodePNG() const {
  cairo_surface_t* s = surface();
  if (!s) throw std::runtime_error("PNG: cannot encode an empty frame");
  cairo_surface_mark_dirty(s);  // whatever was written through data() since
  return detail::encodeSurfacePNG(s);
}

void FrameBuffer::writePNG(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> png = encodePNG();
  platform::writeFileAtomically(path, std::as_bytes(std::span<const std::uint8_t>(png)));
}

}  // namespace platform::ui

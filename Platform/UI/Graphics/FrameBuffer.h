#pragma once
// A frame kept in the canvas's own pixel layout: premultiplied A, R, G, B in one native-endian
// 32-bit word a pixel (what Cairo calls ARGB32 and SDL ARGB8888). A canvas draws straight into
// it, so a frame drawn, shown and drawn over again is never converted, and its storage lives as
// long as its size stays the same. A `Bitmap` (R, G, B, A bytes) is made only where one is asked
// for. One thread at a time.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

class FrameBuffer {
 public:
  FrameBuffer() = default;
  FrameBuffer(int width, int height);  // cleared to transparent
  ~FrameBuffer();
  FrameBuffer(FrameBuffer&& other) noexcept;
  FrameBuffer& operator=(FrameBuffer&& other) noexcept;
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
  /// Bytes from one row to the next (width × 4).
  std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }
  /// The pixel words, row after row. What is written here is seen by the next canvas made on it.
  std::uint32_t* data() { return pixels_.data(); }
  const std::uint32_t* data() const { return pixels_.data(); }

  /// Keeps the storage and what it shows when the size is unchanged; otherwise a new transparent
  /// buffer of that size.
  void resize(int width, int height);

  /// The straight-alpha colour of one pixel, as `Bitmap::pixel` gives it.
  Bitmap::RGBA pixel(int x, int y) const;
  /// Takes the bitmap's size and pixels.
  void assign(const Bitmap& bitmap);
  /// The frame as a bitmap, written into `out` (resized when its size differs).
  void copyTo(Bitmap& out) const;
  Bitmap toBitmap() const;

  /// PNG, encoded from these pixels without a bitmap between. Throws std::runtime_error on
  /// failure; the file is written atomically.
  void writePNG(const std::filesystem::path& path) const;
  std::vector<std::uint8_t> encodePNG() const;

 private:
  friend class Canvas;
  /// Cairo's view of the pixels (made on first use, kept while the storage is); nullptr when empty.
  cairo_surface_t* surface() const;
  void release();

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  mutable cairo_surface_t* surface_ = nullptr;
};

}  // namespace platform::ui

#pragma once
// A 2D texture of RGBA texels: 8-bit normalised (what views, images and read-backs use) or 32-bit
// float (values a pass computes for a later pass to read exactly; a render target too). Rows are stored in
// the order they are given: row 0 is the first row of every upload and of every read-back, and
// is texture coordinate t = 0 in shaders (and the bottom row of a render target in GL's window
// coordinates). Region replaces copy the bytes at once (or, from `SharedRows`, read them in place
// when the upload runs); the GPU applies them in order with the command buffers committed around
// them. Lives on any thread (the GL work runs on the GPU thread).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform::gpu {

namespace detail {
class DeviceCore;
}

enum class PixelFormat { RGBA8Unorm, RGBA32Float };

/// The bytes of one texel: 4 or 16.
std::size_t bytesPerTexel(PixelFormat format);

struct TextureDescriptor {
  int width = 0;
  int height = 0;
  PixelFormat pixelFormat = PixelFormat::RGBA8Unorm;
  /// An RGBA8Unorm render target whose frames a canvas composes: its texels are kept in the
  /// canvas's byte order (B, G, R, A) where the driver renders to such storage, so reading them
  /// back as pixel words is a copy. Uploads, `readBytes` and shaders see the same RGBA texels as
  /// in any other texture (the driver converts for them, at some cost).
  bool canvasOrder = false;
};

/// A rectangle of texels: x and y count columns and rows from row 0.
struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Region&, const Region&) = default;
};

/// Rows of texels a texture uploads in place, for a caller that rebuilds them whole before every
/// upload (a board's cell looks): the upload reads them on the GPU thread, with no copy, and holds
/// them until then. `forWriting` gives storage no upload still waits to read: the same rows when
/// none does (the common case, so their pages stay mapped and warm), else the rows before them
/// once their upload has run, else new ones; so uploads that lag one behind the writes alternate
/// between two. One owner thread; the uploads may run on another.
class SharedRows {
 public:
  SharedRows();
  /// The rows to rebuild, their contents unspecified (rows written earlier, or none).
  std::vector<std::uint8_t>& forWriting();
  const std::vector<std::uint8_t>& bytes() const { return *rows_; }
  /// Read as the bytes last written (for code that takes the rows as a vector).
  operator const std::vector<std::uint8_t>&() const { return *rows_; }

 private:
  friend class Texture;
  std::shared_ptr<std::vector<std::uint8_t>> rows_;
  std::shared_ptr<std::vector<std::uint8_t>> spare_;  // the rows before, maybe still being uploaded
};

class Texture {
 public:
  Texture(std::shared_ptr<detail::DeviceCore> core, unsigned name, int width, int height,
          PixelFormat format = PixelFormat::RGBA8Unorm, bool canvasOrder = false);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat pixelFormat() const { return format_; }
  /// Whether the texels are stored in the canvas's byte order (asked for and offered by the driver).
  bool storesCanvasOrder() const { return canvasOrder_; }

  /// Copies `region` from `bytes`, `bytesPerRow` bytes apart (at least width × the texel's bytes;
  /// native floats for RGBA32Float); `bytes` are free again once it returns. Rows of 64 KiB or more
  /// sent to a GPU thread with nothing else to do are read in place by that thread while the
  /// caller waits, instead of copied. Throws std::invalid_argument for a region outside the texture
  /// or a short row stride.
  void replace(const Region& region, const void* bytes, std::size_t bytesPerRow);
  /// The same from `rows` (their first bytes, `bytesPerRow` apart), read in place when the upload
  /// runs instead of copied now. Also std::invalid_argument when `rows` hold too few bytes.
  void replace(const Region& region, const SharedRows& rows, std::size_t bytesPerRow);
  /// A replace of `region` from `rows` written while the upload is under way: `write(first, count,
  /// at)` fills the region's rows first … first + count − 1 at `at` (`bytesPerRow` apart), called
  /// for bands of rows in order, and a band goes to the GPU once it is written. The calls come from
  /// the calling thread, the next band written while the one before is uploaded; or, for rows of
  /// 64 KiB or more when the GPU thread has nothing else to do, from the GPU thread while the
  /// caller waits (the rows are then written where they are uploaded, and `replace` returns once
  /// they are in). The bands land as one upload: no other GPU work runs between them. `write` must
  /// not wait for the GPU. When it throws, the bands written so far are uploaded and the exception
  /// reaches the caller.
  void replace(const Region& region, SharedRows& rows, std::size_t bytesPerRow,
               const std::function<void(int first, int count, std::uint8_t* at)>& write);
  /// The texels of `region`, rows tight (width × the texel's bytes), row 0 first; waits for the GPU.
  std::vector<std::uint8_t> readBytes(const Region& region) const;
  std::vector<std::uint8_t> readBytes() const { return readBytes({0, 0, width_, height_}); }
  /// The same bytes written into `out`, which holds exactly region.width × region.height texels.
  void readBytes(const Region& region, std::span<std::uint8_t> out) const;
  /// The whole texture as premultiplied pixel words, one native-endian 32-bit A, R, G, B word a
  /// texel, the last row first: the layout a canvas draws from (`ui::FrameBuffer`), so a render
  /// target's picture arrives right way up with no pass over it after the read. `out` holds exactly
  /// width × height words; waits for the GPU. RGBA8Unorm only (std::logic_error otherwise).
  /// With `rows` (counted from the top), only those rows of `out` are read; the others are left
  /// as they were (std::invalid_argument when the rows are not inside the texture).
  void readPixelWordsTopFirst(std::span<std::uint32_t> out, std::optional<std::pair<int, int>> rows = {}) const;
  /// The same words of rows [first, first + count), written straight into rows of another
  /// picture (a screen's): row `first` at `out`, each next one `stride` words (at least the
  /// width) further on. std::invalid_argument when the rows are not inside the texture or the
  /// stride is short. With `eachBand`, the rows are read in bands, top first, of about what a
  /// core's cache holds, and `eachBand(rows, count)` is called on the GPU thread as each band
  /// lands (while the caller waits), so a pass over them finds them still in that cache.
  void readPixelWordsTopFirst(std::uint32_t* out, std::size_t stride, std::pair<int, int> rows,
                              const std::function<void(std::uint32_t* rows, int count)>& eachBand = {}) const;

  /// The GL texture name (GPU thread use only).
  unsigned glName() const { return name_; }

 private:
  void check(const Region& region) const;
  /// The bytes a region's rows span, checking the stride.
  std::size_t checkedRowBytes(const Region& region, std::size_t bytesPerRow) const;

  std::shared_ptr<detail::DeviceCore> core_;
  unsigned name_;
  int width_;
  int height_;
  PixelFormat format_;
  bool canvasOrder_;
};

}  // namespace platform::gpu

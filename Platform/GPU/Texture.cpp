// Texture uploads hand a tight copy of the rows to the GPU thread, so the caller's memory is free
// as soon as `replace` returns; rows shared with the upload (`SharedRows`) go as they are. Large
// ones go in two bands, the first on its way while the second is copied or written; or, when the
// GPU thread has nothing else to do, that thread reads (or writes) them itself while the caller
// waits, so they never cross between cores.
#include <Platform/GPU/Texture.h>

#include <Platform/Core/UniqueFunction.h>
#include <Platform/GPU/detail/DeviceCore.h>

#include <GLES3/gl3.h>
// After gl3.h: the extension header needs its types.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::gpu {

std::size_t bytesPerTexel(PixelFormat format) { return format == PixelFormat::RGBA32Float ? 16 : 4; }

namespace {

GLenum glType(PixelFormat format) { return format == PixelFormat::RGBA32Float ? GL_FLOAT : GL_UNSIGNED_BYTE; }

}  // namespace

Texture::Texture(std::shared_ptr<detail::DeviceCore> core, unsigned name, int width, int height, PixelFormat format,
                 bool canvasOrder)
    : core_(std::move(core)), name_(name), width_(width), height_(height), format_(format), canvasOrder_(canvasOrder) {}

Texture::~Texture() {
  const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                            bytesPerTexel(format_);
  core_->post([core = core_, name = name_, bytes] {
    core->forgetTexture(name, bytes);
    glDeleteTextures(1, &name);
  });
}

void Texture::check(const Region& r) const {
  if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x > width_ - r.width || r.y > height_ - r.height)
    throw std::invalid_argument("texture region (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                                std::to_string(r.width) + " x " + std::to_string(r.height) + ") is outside the " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " texture");
}

SharedRows::SharedRows() : rows_(std::make_shared<std::vector<std::uint8_t>>()) {}

std::vector<std::uint8_t>& SharedRows::forWriting() {
  // An upload still waiting to read rows holds a second reference, dropped on the GPU thread once
  // they are in the texture. The count is read relaxed: the fence orders that thread's reads
  // before the writes that follow here (the drop is a release).
  const auto free = [](const std::shared_ptr<std::vector<std::uint8_t>>& rows) {
    if (rows.use_count() != 1) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
  };
  if (free(rows_)) return *rows_;
  if (spare_ && free(spare_)) {
    std::swap(rows_, spare_);
    return *rows_;
  }
  spare_ = std::move(rows_);
  rows_ = std::make_shared<std::vector<std::uint8_t>>();
  return *rows_;
}

std::size_t Texture::checkedRowBytes(const Region& region, std::size_t bytesPerRow) const {
  check(region);
  const std::size_t rowBytes = static_cast<std::size_t>(region.width) * bytesPerTexel(format_);
  if (bytesPerRow < rowBytes)
    throw std::invalid_argument("texture row stride " + std::to_string(bytesPerRow) + " is below " +
                                std::to_string(rowBytes) + " bytes");
  return rowBytes;
}

namespace {

// Rows `count` from `first` (row 0 of the region at `region.y`), `bytesPerRow` apart (GPU thread).
void uploadRows(const Region& region, int first, int count, GLenum type, const std::uint8_t* rows,
                std::size_t bytesPerRow, std::size_t rowBytes) {
  if (bytesPerRow == rowBytes) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y + first, region.width, count, GL_RGBA, type, rows);
    return;
  }
  for (int y = 0; y < count; ++y)
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y + first + y, region.width, 1, GL_RGBA, type,
                    rows + bytesPerRow * static_cast<std::size_t>(y));
}

// Who fills the rows of a large replace. Open until one side starts: the GPU thread takes them
// when it reaches the upload while the caller still waits for it (kTaken, then kTakenDone once
// they are in the texture); else the caller claims them and counts the bands it has written
// (0, 1, 2), with kStopped set once its writer gave up.
constexpr int kOpen = -1;
constexpr int kTaken = -2;
constexpr int kTakenDone = -3;
constexpr int kStopped = 1 << 30;

struct Handover {
  std::atomic<int> state{kOpen};
  std::exception_ptr error;  // what the writer threw on the GPU thread
};

// Waits on the GPU thread until band `band` is written (true) or its writer stopped before it
// (false). Its spin gives the core away while it waits: the writer may share it.
bool awaitBand(const std::atomic<int>& written, int band) {
  int seen = written.load(std::memory_order_acquire);
  while ((seen & ~kStopped) <= band) {
    if (seen & kStopped) return false;
    seen = detail::DeviceCore::awaitChange(written, seen);
  }
  return true;
}

// From this many bytes an upload is sent in two bands, the first once it is written: while the
// rest is written, the GPU thread wakes and uploads the first band, so by the time it needs the
// second that is mostly there. From this size, too, the rows are handed to a GPU thread that has
// nothing else to do rather than written for it (below).
constexpr std::size_t kOverlappedBytes = std::size_t{64} << 10;
// The bands rows written on the GPU thread go in: each uploaded while it is still in that core's
// nearest caches.
constexpr std::size_t kInPlaceBandBytes = std::size_t{64} << 10;

// Uploads `region` from `rows` (`stride` apart) that `write(first, count)` writes on the calling
// thread, a band at a time; `release` runs on the GPU thread once the rows are in the texture.
// When `write` throws, the bands before are uploaded and the exception goes on.
//
// A large upload that finds the GPU thread with nothing else to do is handed to it whole instead:
// `inPlace` fills the texture there (reading the caller's rows where they are, or writing them),
// while the caller waits. Rows one core writes and another then reads cost the cache lines' trip
// between the two, as much as the copy itself and several times that between distant cores; the
// caller waits only for its own upload, no earlier work, and would otherwise have spent about as
// long writing. When the GPU thread is slow to take them (still waking), the caller claims them
// after a spin and writes them as above.
void uploadWhileWriting(detail::DeviceCore& core, unsigned name, const Region& region, GLenum type,
                        const std::uint8_t* rows, std::size_t stride, std::size_t rowBytes,
                        UniqueFunction<void()> release, const std::function<void(int first, int count)>& write,
                        const std::function<void()>& inPlace) {
  const bool large = rowBytes * static_cast<std::size_t>(region.height) >= kOverlappedBytes;
  const bool split = large && region.height > 1;
  const int firstRows = split ? (region.height + 1) / 2 : region.height;
  auto handover = std::make_shared<Handover>();
  if (!large) handover->state.store(0, std::memory_order_relaxed);
  auto upload = [core = &core, name, region, type, rows, stride, rowBytes, firstRows, handover, &inPlace,
                 release = std::move(release)]() mutable {
    core->clearedAround(name).reset();
    glBindTexture(GL_TEXTURE_2D, name);
    int open = kOpen;
    if (handover->state.compare_exchange_strong(open, kTaken, std::memory_order_acq_rel)) {
      try {
        inPlace();
      } catch (...) {
        handover->error = std::current_exception();
      }
      release();
      handover->state.store(kTakenDone, std::memory_order_release);
      handover->state.notify_one();
      return;
    }
    if (awaitBand(handover->state, 0)) uploadRows(region, 0, firstRows, type, rows, stride, rowBytes);
    if (firstRows < region.height && awaitBand(handover->state, 1))
      uploadRows(region, firstRows, region.height - firstRows, type,
                 rows + stride * static_cast<std::size_t>(firstRows), stride, rowBytes);
    release();
  };
  const auto claim = [&] {
    int open = kOpen;
    if (handover->state.compare_exchange_strong(open, 0, std::memory_order_acq_rel)) return true;
    // Taken: the GPU thread fills the texture now; nothing else runs before.
    int seen = open;
    while (seen != kTakenDone) seen = detail::DeviceCore::awaitChange(handover->state, seen);
    if (handover->error) std::rethrow_exception(handover->error);
    return false;
  };
  const auto writeBand = [&](int first, int count, int band) {
    try {
      write(first, count);
    } catch (...) {
      handover->state.fetch_or(kStopped, std::memory_order_release);
      handover->state.notify_one();
      throw;
    }
    handover->state.store(band, std::memory_order_release);
    handover->state.notify_one();
  };
  if (!large) {
    // Small rows are written before they are posted: one hand-over.
    write(0, region.height);
    handover->state.store(1, std::memory_order_relaxed);
    core.post(std::move(upload));
    return;
  }
  if (core.post(std::move(upload))) detail::DeviceCore::spinWhile(handover->state, kOpen);
  if (!claim()) return;
  writeBand(0, firstRows, 1);
  if (split) writeBand(firstRows, region.height - firstRows, 2);
}

}  // namespace

void Texture::replace(const Region& region, const SharedRows& rows, std::size_t bytesPerRow) {
  const std::size_t rowBytes = checkedRowBytes(region, bytesPerRow);
  const std::size_t spanned = bytesPerRow * static_cast<std::size_t>(region.height - 1) + rowBytes;
  if (rows.bytes().size() < spanned)
    throw std::invalid_argument("texture replace from " + std::to_string(rows.bytes().size()) + " bytes, below the " +
                                std::to_string(spanned) + " its rows span");
  core_->post([core = core_.get(), name = name_, region, type = glType(format_), bytesPerRow, rowBytes,
               held = std::shared_ptr<const std::vector<std::uint8_t>>(rows.rows_)]() mutable {
    core->clearedAround(name).reset();
    glBindTexture(GL_TEXTURE_2D, name);
    uploadRows(region, 0, region.height, type, held->data(), bytesPerRow, rowBytes);
    // Let go at once: the owner may write the rows again from here on.
    held.reset();
  });
}

void Texture::replace(const Region& region, SharedRows& rows, std::size_t bytesPerRow,
                      const std::function<void(int first, int count, std::uint8_t* at)>& write) {
  const std::size_t rowBytes = checkedRowBytes(region, bytesPerRow);
  auto& bytes = rows.forWriting();
  bytes.resize(bytesPerRow * static_cast<std::size_t>(region.height - 1) + rowBytes);
  std::uint8_t* const at = bytes.data();
  uploadWhileWriting(
      *core_, name_, region, glType(format_), at, bytesPerRow, rowBytes,
      [held = std::shared_ptr<const std::vector<std::uint8_t>>(rows.rows_)]() mutable { held.reset(); },
      [&](int first, int count) { write(first, count, at + bytesPerRow * static_cast<std::size_t>(first)); },
      [&, type = glType(format_)] {
        // A writer that throws leaves the bands before it uploaded, as on the calling thread.
        const int bandRows = std::max(1, static_cast<int>(kInPlaceBandBytes / bytesPerRow));
        for (int first = 0; first < region.height; first += bandRows) {
          const int count = std::min(bandRows, region.height - first);
          std::uint8_t* const band = at + bytesPerRow * static_cast<std::size_t>(first);
          write(first, count, band);
          uploadRows({region.x, region.y + first, region.width, count}, 0, count, type, band, bytesPerRow, rowBytes);
        }
      });
}

void Texture::replace(const Region& region, const void* bytes, std::size_t bytesPerRow) {
  const std::size_t rowBytes = checkedRowBytes(region, bytesPerRow);
  if (!bytes) throw std::invalid_argument("texture replace without bytes");
  const std::size_t size = rowBytes * static_cast<std::size_t>(region.height);
  const auto* source = static_cast<const std::uint8_t*>(bytes);
  // The copy starts at the source's offset within a cache line: a string copy between addresses
  // that differ by a few bytes from a multiple of the page (16, for one) runs many times slower
  // on common cores, and two large buffers often lie that way.
  constexpr std::size_t kLine = 64;
  auto rows = core_->takeStaging(size + kLine);
  const auto start = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(source) -
                                              reinterpret_cast<std::uintptr_t>(rows.bytes.get())) %
                     kLine;
  std::uint8_t* const copy = rows.bytes.get() + start;
  // The rows go tight, copied a band at a time while the GPU thread takes the first; or the GPU
  // thread, with nothing else to do, reads them where they are while the caller waits.
  uploadWhileWriting(
      *core_, name_, region, glType(format_), copy, rowBytes, rowBytes,
      [core = core_.get(), rows = std::move(rows)]() mutable { core->giveBackStaging(std::move(rows)); },
      [&](int first, int count) {
        const auto y0 = static_cast<std::size_t>(first);
        if (bytesPerRow == rowBytes) {
          std::memcpy(copy + rowBytes * y0, source + rowBytes * y0, rowBytes * static_cast<std::size_t>(count));
          return;
        }
        for (std::size_t y = y0; y < y0 + static_cast<std::size_t>(count); ++y)
          std::memcpy(copy + rowBytes * y, source + bytesPerRow * y, rowBytes);
      },
      [&, type = glType(format_)] { uploadRows(region, 0, region.height, type, source, bytesPerRow, rowBytes); });
}

std::vector<std::uint8_t> Texture::readBytes(const Region& region) const {
  check(region);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height) *
                                bytesPerTexel(format_));
  readBytes(region, out);
  return out;
}

void Texture::readBytes(const Region& region, std::span<std::uint8_t> out) const {
  check(region);
  if (out.size() !=
      static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height) * bytesPerTexel(format_))
    throw std::invalid_argument("Texture::readBytes: the buffer is not the region's size");
  core_->sync([&] {
    glBindFramebuffer(GL_FRAMEBUFFER, core_->framebufferFor(name_));
    glReadPixels(region.x, region.y, region.width, region.height, GL_RGBA, glType(format_), out.data());
  });
}

void Texture::readPixelWordsTopFirst(std::span<std::uint32_t> out, std::optional<std::pair<int, int>> rows) const {
  if (out.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the buffer is not the texture's size");
  const auto [top, count] = rows.value_or(std::pair{0, height_});
  if (top < 0 || count < 0 || count > height_ - top)
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the rows are not inside the texture");
  readPixelWordsTopFirst(out.data() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(top),
                         static_cast<std::size_t>(width_), {top, count});
}

void Texture::readPixelWordsTopFirst(std::uint32_t* out, std::size_t stride, std::pair<int, int> rows,
                                     const std::function<void(std::uint32_t* rows, int count)>& eachBand) const {
  if (format_ != PixelFormat::RGBA8Unorm)
    throw std::logic_error("Texture::readPixelWordsTopFirst: only 8-bit textures are read as pixel words");
  const auto [top, count] = rows;
  if (top < 0 || count < 0 || count > height_ - top)
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the rows are not inside the texture");
  if (stride < static_cast<std::size_t>(width_) || stride > static_cast<std::size_t>(std::numeric_limits<GLint>::max()))
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the stride is shorter than a row");
  if (!out || width_ == 0 || count == 0) return;
  // A band of rows a core's cache holds beside what it works with (256 KiB).
  const int bandRows = eachBand ? std::max(1, static_cast<int>((std::size_t{256} << 10) / (stride * 4))) : count;
  core_->sync([&, top = top, count = count] {
    // GL reads rows bottom first: each row lands in its place counted from the top, so nothing is
    // turned over afterwards (a flipping blit first costs several times the read on a software
    // rasteriser). Where the driver reads a block's rows last first, one read does that; else
    // each row is read on its own (a call a row costs about as much again as the copy). On a
    // little-endian machine B, G, R, A bytes are the words: from a target stored in that order
    // the read is a plain copy, from one stored R, G, B, A the driver swaps as it reads.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, core_->framebufferFor(name_));
    // Left for the next read as it was, whatever `eachBand` does.
    struct RowLength {
      explicit RowLength(std::size_t words) : set(words != 0) {
        if (set) glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(words));
      }
      ~RowLength() {
        if (set) glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      }
      RowLength(const RowLength&) = delete;
      RowLength& operator=(const RowLength&) = delete;
      bool set;
    } rowLength(stride != static_cast<std::size_t>(width_) ? stride : 0);
    // Rows [bandTop, bandTop + n) from the top, landing at `at`.
    const auto readRows = [&](GLenum format, int bandTop, int n, std::uint32_t* at) {
      if (core_->readsRowsReversed()) {
        glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, GL_TRUE);
        glReadPixels(0, height_ - bandTop - n, width_, n, format, GL_UNSIGNED_BYTE, at);
        glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, GL_FALSE);
        return;
      }
      for (int y = 0; y < n; ++y)
        glReadPixels(0, height_ - 1 - bandTop - y, width_, 1, format, GL_UNSIGNED_BYTE,
                     at + stride * static_cast<std::size_t>(y));
    };
    bool bgra = std::endian::native == std::endian::little && core_->readsBGRA();
    for (int bandTop = top; bandTop < top + count; bandTop += bandRows) {
      const int n = std::min(bandRows, top + count - bandTop);
      std::uint32_t* const at = out + stride * static_cast<std::size_t>(bandTop - top);
      if (bgra) {
        while (glGetError() != GL_NO_ERROR) {
        }
        readRows(GL_BGRA_EXT, bandTop, n, at);
        if (glGetError() != GL_NO_ERROR) {
          core_->setReadsBGRA(false);
          bgra = false;
        }
      }
      if (!bgra) {
        readRows(GL_RGBA, bandTop, n, at);
        for (int y = 0; y < n; ++y) {
          for (std::uint32_t& word :
               std::span(at + stride * static_cast<std::size_t>(y), static_cast<std::size_t>(width_))) {
            std::uint8_t rgba[4];
            std::memcpy(rgba, &word, 4);
            word = (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) |
                   std::uint32_t{rgba[2]};
          }
        }
      }
      if (eachBand) eachBand(at, n);
    }
  });
}

}  // namespace platform::gpu

// Texture uploads hand a tight copy of the rows to the GPU thread, so the caller's memory is free
// as soon as `replace` returns.
#include <Platform/GPU/Texture.h>

#include <Platform/GPU/detail/DeviceCore.h>

#include <GLES3/gl3.h>
// After gl3.h: the extension header needs its types.
#include <GLES2/gl2ext.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::gpu {

std::size_t bytesPerTexel(PixelFormat format) { return format == PixelFormat::RGBA32Float ? 16 : 4; }

namespace {

GLenum glType(PixelFormat format) { return format == PixelFormat::RGBA32Float ? GL_FLOAT : GL_UNSIGNED_BYTE; }

}  // namespace

Texture::Texture(std::shared_ptr<detail::DeviceCore> core, unsigned name, int width, int height, PixelFormat format)
    : core_(std::move(core)), name_(name), width_(width), height_(height), format_(format) {}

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

void Texture::replace(const Region& region, const void* bytes, std::size_t bytesPerRow) {
  check(region);
  const std::size_t rowBytes = static_cast<std::size_t>(region.width) * bytesPerTexel(format_);
  if (bytesPerRow < rowBytes)
    throw std::invalid_argument("texture row stride " + std::to_string(bytesPerRow) + " is below " +
                                std::to_string(rowBytes) + " bytes");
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
  if (bytesPerRow == rowBytes) {
    std::memcpy(copy, source, size);
  } else {
    for (int y = 0; y < region.height; ++y)
      std::memcpy(copy + rowBytes * static_cast<std::size_t>(y), source + bytesPerRow * static_cast<std::size_t>(y),
                  rowBytes);
  }
  core_->post(
      [core = core_.get(), name = name_, region, type = glType(format_), rows = std::move(rows), copy]() mutable {
        core->clearedAround(name).reset();
        glBindTexture(GL_TEXTURE_2D, name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, GL_RGBA, type, copy);
        core->giveBackStaging(std::move(rows));
      });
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
  if (format_ != PixelFormat::RGBA8Unorm)
    throw std::logic_error("Texture::readPixelWordsTopFirst: only 8-bit textures are read as pixel words");
  if (out.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the buffer is not the texture's size");
  const auto [top, count] = rows.value_or(std::pair{0, height_});
  if (top < 0 || count < 0 || count > height_ - top)
    throw std::invalid_argument("Texture::readPixelWordsTopFirst: the rows are not inside the texture");
  if (out.empty() || count == 0) return;
  core_->sync([&] {
    // GL reads rows bottom first: each row is read straight into its place counted from the top,
    // so nothing is turned over afterwards (a flipping blit first costs several times the read
    // on a software rasteriser). On a little-endian machine B, G, R, A bytes are the words.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, core_->framebufferFor(name_));
    const auto readRows = [&](GLenum format) {
      for (int y = height_ - top - count; y < height_ - top; ++y)
        glReadPixels(0, y, width_, 1, format, GL_UNSIGNED_BYTE,
                     out.data() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_ - 1 - y));
    };
    if (std::endian::native == std::endian::little && core_->readsBGRA()) {
      while (glGetError() != GL_NO_ERROR) {
      }
      readRows(GL_BGRA_EXT);
      if (glGetError() == GL_NO_ERROR) return;
      core_->setReadsBGRA(false);
    }
    readRows(GL_RGBA);
    for (std::uint32_t& word : out.subspan(static_cast<std::size_t>(width_) * static_cast<std::size_t>(top),
                                           static_cast<std::size_t>(width_) * static_cast<std::size_t>(count))) {
      std::uint8_t rgba[4];
      std::memcpy(rgba, &word, 4);
      word = (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) |
             std::uint32_t{rgba[2]};
    }
  });
}

}  // namespace platform::gpu

#include <Profile/AvatarJpeg.h>

#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace dotwell {

namespace fs = std::filesystem;
using platform::ui::Bitmap;
using platform::ui::Image;

std::pair<int, int> avatarPixelSize(int width, int height) {
  const double longer = std::max(width, height);
  const double factor = longer <= 1 ? 1.0 : std::min(static_cast<double>(kAvatarMaxSide) / longer, 1.0);
  // std::lround rounds halves away from zero.
  const auto side = [factor](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * factor))); };
  return {side(width), side(height)};
}

namespace {

/// Each 2 x 2 block averaged into one pixel (a last odd row or column dropped): the exact area
/// scale by one half, several times cheaper than the general one on a camera photo.
Bitmap halved(const Bitmap& source) {
  Bitmap out(source.width() / 2, source.height() / 2);
  const std::size_t inStride = source.stride(), outStride = out.stride();
  for (int y = 0; y < out.height(); ++y) {
    const std::uint8_t* top = source.data() + static_cast<std::size_t>(2 * y) * inStride;
    const std::uint8_t* bottom = top + inStride;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * outStride;
    for (int x = 0; x < out.width(); ++x) {
      for (int c = 0; c < 4; ++c) {
        const int sum = top[8 * x + c] + top[8 * x + 4 + c] + bottom[8 * x + c] + bottom[8 * x + 4 + c];
        row[4 * x + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

}  // namespace

Image renderAvatarImage(const Image& image) {
  const Bitmap& source = image.bitmap();
  const auto [width, height] = avatarPixelSize(source.width(), source.height());
  Bitmap out;
  if (width == source.width() && height == source.height()) {
    out = source;
  } else {
    // Halve while the picture stays at least twice the output, then scale the rest by area.
    const Bitmap* from = &source;
    Bitmap reduced;
    while (from->width() >= 2 * width && from->height() >= 2 * height && from->width() >= 2 && from->height() >= 2) {
      reduced = halved(*from);
      from = &reduced;
    }
    out = (from->width() == width && from->height() == height) ? *from : platform::ui::scaledDownByArea(*from, width, height);
  }
  // Premultiplied colour over white: c + 255 - a on each channel, opaque.
  std::uint8_t* p = out.data();
  const std::size_t count = static_cast<std::size_t>(out.width()) * static_cast<std::size_t>(out.height());
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const int gap = 255 - p[3];
    if (gap == 0) continue;
    p[0] = static_cast<std::uint8_t>(std::min(255, p[0] + gap));
    p[1] = static_cast<std::uint8_t>(std::min(255, p[1] + gap));
    p[2] = static_cast<std::uint8_t>(std::min(255, p[2] + gap));
    p[3] = 255;
  }
  return Image(std::move(out), 1);
}

fs::path avatarTemporaryFolder() {
  const fs::path folder = platform::Container::shared().tmp();
  platform::createPrivateFolder(folder);
  // The folder is the app's own: whatever mode it was made with, only the app reads it.
  std::error_code error;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return folder;
}

std::optional<std::pair<Image, std::string>> writeAvatarJpeg(const Image& image) {
  if (image.bitmap().isEmpty()) return std::nullopt;
  Image rendered = renderAvatarImage(image);
  const auto bytes = rendered.bitmap().encodeJPEG(kAvatarJpegQuality);
  if (bytes.empty()) return std::nullopt;
  try {
    const fs::path path = avatarTemporaryFolder() / (platform::Uuid::random().toString() + ".jpg");
    // The file is never half there; that it also outlives a power loss does not matter for an
    // upload made within the session, so the disk flush is left to the system.
    platform::writeFileAtomically(path, std::as_bytes(std::span<const std::uint8_t>(bytes)), platform::kDefaultFileMode,
                                  platform::AtomicWriteFlush::bySystem);
    return std::pair{std::move(rendered), path.string()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void removeTemporaryFile(const std::optional<std::string>& path) {
  if (!path) return;
  const fs::path file(*path);
  const fs::path folder = fs::weakly_canonical(platform::Container::shared().tmp());
  if (!file.is_absolute() || fs::weakly_canonical(file.parent_path()) != folder || file.filename().empty()) {
    throw std::invalid_argument("not a temporary avatar file");
  }
  fs::remove(file);
}

}  // namespace dotwell

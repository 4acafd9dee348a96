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

Image renderAvatarImage(const Image& image) {
  const Bitmap& source = image.bitmap();
  const auto [width, height] = avatarPixelSize(source.width(), source.height());
  // One pass of the area filter straight from the full-size picture (a copy when it is small enough).
  Bitmap out = platform::ui::scaledDownByArea(source, width, height);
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

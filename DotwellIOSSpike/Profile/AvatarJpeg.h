#pragma once
// A picked picture made ready for upload as an avatar: redrawn opaque (white where it was
// transparent) at most `kMaxSide` pixels on its longer side, never enlarged, and written as a
// JPEG of quality 82 to a new "<UUID>.jpg" in the app's private temporary folder (0700; the file
// 0600, written atomically, so a failed write leaves nothing). The caller owns the file and
// removes it with `removeTemporaryFile`, which removes nothing outside that folder.
//
// Pure but for the file; any thread, though the screens call it on the main run loop.
#include <Platform/UI/Graphics/Image.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace dotwell {

inline constexpr int kAvatarMaxSide = 1024;
inline constexpr int kAvatarJpegQuality = 82;

/// The output's pixel size for an image of `width` × `height` pixels: scaled down by
/// min(1024 / longer side, 1), each side rounded half away from zero and at least 1.
std::pair<int, int> avatarPixelSize(int width, int height);

/// The picture redrawn at scale 1: opaque, white under transparency, `avatarPixelSize` of its pixels.
platform::ui::Image renderAvatarImage(const platform::ui::Image& image);

/// The redrawn picture and the path of its JPEG; none when it cannot be encoded or written.
std::optional<std::pair<platform::ui::Image, std::string>> writeAvatarJpeg(const platform::ui::Image& image);

/// The private temporary folder the avatar files go to (made 0700 when missing).
std::filesystem::path avatarTemporaryFolder();

/// Removes the file at `path` when it lies directly in the avatar folder; nothing without a path.
/// Throws std::filesystem::filesystem_error when the removal fails, and std::invalid_argument for
/// a path outside the folder; callers ignore both.
void removeTemporaryFile(const std::optional<std::string>& path);

}  // namespace dotwell

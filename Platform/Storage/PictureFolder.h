#pragma once
// The pictures of a folder as the photo library and the photo picker both offer them: the JPEG
// and PNG files (by extension, in any case) lying directly in it, in name order. Nothing outside
// the folder is offered: links are not followed, subfolders not entered, and hidden files left
// out. Reads the folder: keep it off the main loop for large ones. Any thread.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <vector>

namespace platform {

/// Whether `path` names a JPEG or PNG file by its extension.
bool isPictureFileName(const std::filesystem::path& path);

/// The folder's pictures (full paths), sorted by name, at most `limit` of them (the first by
/// name); empty when the folder is missing or cannot be read.
std::vector<std::filesystem::path> pictureFiles(const std::filesystem::path& folder,
                                                std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace platform

#pragma once
// Whole-file writes that never leave a half-written file behind, and bounded whole-file reads.
//
// A write goes to a fresh temporary file in the target's folder, is flushed to disk, then renamed
// over the target, and the folder is flushed so the rename itself survives a crash. Readers see
// either the old content or the new, never a mix. Free functions, safe from any thread; two
// concurrent writers of one path end with one of the two contents.
#include <Platform/Storage/StorageError.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// rw-------: the mode of ordinary app files. The app's files are its own, as in a phone's
/// sandbox, whatever the umask it was started with.
inline constexpr std::filesystem::perms kDefaultFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

/// Replaces `path` with `data`. The file ends with exactly `mode` (not narrowed by the umask).
/// Throws StorageError on any failure; then the old file is intact and no temporary file is left.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::byte> data,
                         std::filesystem::perms mode = kDefaultFileMode);
void writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::filesystem::perms mode = kDefaultFileMode);

/// The whole file, or nullopt when it does not exist. Throws StorageError when it is larger than
/// `maxBytes`, not a regular file, or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform

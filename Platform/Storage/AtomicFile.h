#pragma once
// Whole-file writes that never leave a half-written file behind, and bounded whole-file reads.
//
// A write goes to a fresh temporary file in the target's folder, is flushed to disk, then renamed
// over the target, and the folder is flushed so the rename itself survives a crash (or, when the
// caller asks, the flushing is left to the system or done later with `flushToDisk`). Readers see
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
inline constexpr std::filesystem::perms kDefaultFileMode = std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write;

/// When an atomic write reaches the disk.
enum class AtomicWriteFlush {
  /// Before the write returns: from then on the new content survives a power loss.
  beforeReturn,
  /// Left to the system: the new content survives the process being killed at any point after the
  /// write returns (never a half-written file), but a power loss before the system has written it
  /// may bring back the old content or leave an unreadable file. For files rewritten often on a
  /// thread that must not wait for the disk; `flushToDisk` can follow on another thread.
  bySystem,
};

/// Replaces `path` with `data`. The file ends with exactly `mode` (not narrowed by the umask).
/// Throws StorageError on any failure; then the old file is intact and no temporary file is left.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::byte> data,
                         std::filesystem::perms mode = kDefaultFileMode,
                         AtomicWriteFlush flush = AtomicWriteFlush::beforeReturn);
void writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::filesystem::perms mode = kDefaultFileMode,
                         AtomicWriteFlush flush = AtomicWriteFlush::beforeReturn);

/// Writes a file and its folder's entry for it to disk, after a write left to the system. A file
/// that is gone by then (replaced and removed) is nothing to flush; other failures are logged.
void flushToDisk(const std::filesystem::path& path);

/// The whole file, or nullopt when it does not exist. Throws StorageError when it is larger than
/// `maxBytes`, not a regular file, or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform

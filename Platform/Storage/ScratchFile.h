#pragma once
// Whole-file writes for files that are made again whenever they are needed (pictures handed to
// the notification centre, files in the container's tmp): replaced in one step like
// `writeFileAtomically` (a reader sees the old content or the new, a symbolic link at the name is
// replaced and never followed, no temporary file is left on failure), but not flushed to disk,
// so a power loss may lose the new content. Free functions, safe from any thread.
#include <Platform/Storage/AtomicFile.h>

#include <filesystem>
#include <string_view>

namespace platform {

/// Replaces `path` with `data`; the file ends with exactly `mode`. Throws StorageError on any
/// failure; then the old file is intact.
void writeScratchFile(const std::filesystem::path& path, std::string_view data,
                      std::filesystem::perms mode = kDefaultFileMode);

}  // namespace platform

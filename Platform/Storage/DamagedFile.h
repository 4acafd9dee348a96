#pragma once
// What the app does with a file of its container that it cannot read: the file counts as absent
// and is moved aside beside itself as "<name>.damaged-<UTC time>" (a folder where a file belongs
// too), with one log line, so that the launch goes on and the damaged copy stays for a look. Only
// the three newest copies of one name are kept, so a file damaged at every launch never fills
// the disk.
//
// Lives on any thread (plain file calls).
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

/// How many set-aside copies of one file are kept.
inline constexpr int kKeptDamagedCopies = 3;

/// Moves `path` aside and logs why (`reason`, which must hold nothing secret); the path it now
/// has, or none when nothing was there or it could not be moved (then it is removed, so that the
/// next write can make it anew; logged).
std::optional<std::filesystem::path> setAsideDamaged(const std::filesystem::path& path, std::string_view reason);

/// The set-aside copies of `path`, oldest first.
std::vector<std::filesystem::path> damagedCopiesOf(const std::filesystem::path& path);

}  // namespace platform

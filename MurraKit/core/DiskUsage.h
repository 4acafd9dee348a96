#pragma once
// How much space a file or a directory tree takes, in kilo-octets of 1000 bytes: each regular
// file counts its size divided by 1000, rounded down, on its own (so files under 1000 bytes count
// 0); a directory counts the sum over its entries; a missing path or anything else counts 0.
// Symbolic links are not followed, so a link cannot make the count leave the tree.
// A directory whose listing fails (it vanished between the metadata read and the listing, or
// cannot be read) throws the file system's error (std::filesystem::filesystem_error).
#include <cstdint>
#include <filesystem>

namespace murra::core {

std::int64_t computeDiskUsageInKo(const std::filesystem::path& path);

}  // namespace murra::core

#pragma once
// How much space a file or a directory tree takes, in kilo-octets of 1000 bytes: each regular
// file counts its size divided by 1000, rounded down, on its own (so files under 1000 bytes count
// 0); a directory counts the sum over its entries; a missing path or anything else counts 0.
// Symbolic links are not followed, so a link cannot make the count leave the tree.
// A directory that cannot be listed, or whose listing fails part-way, counts what was read of
// it (logged), so one unreadable folder does not hide the usage of the rest. Never throws for a
// file-system failure.
#include <cstdint>
#include <filesystem>

namespace murra::core {

std::int64_t computeDiskUsageInKo(const std::filesystem::path& path);

}  // namespace murra::core

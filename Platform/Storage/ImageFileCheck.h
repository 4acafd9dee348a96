#pragma once
// A cheap look at whether a file holds a whole PNG or JPEG image: its format's signature at the
// start and its end marker at the end, nothing decoded. Caches of images use it to find entries
// cut short, emptied, overwritten with noise or replaced by a folder without decoding each one;
// such an entry would only fail where it is shown, for as long as it is kept.
//
// Any thread (plain file reads).
#include <filesystem>

namespace platform {

/// Whether `file` is a regular file that starts as a PNG and ends with its IEND chunk, or starts
/// as a JPEG and ends with its end-of-image marker.
bool holdsWholeImage(const std::filesystem::path& file);

}  // namespace platform

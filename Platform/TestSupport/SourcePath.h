#pragma once
// Finding a test's files in the source tree from its own `__FILE__`.
//
// The build hashes paths below the source folder relative to the build folder (so that a clone
// elsewhere reuses the compiler cache), which makes `__FILE__` relative to the build folder the
// compiler ran in. ctest starts each program in its own folder below it, so such a path is
// resolved against the build folder itself: the nearest folder above the running program that
// holds CMakeCache.txt.
#include <filesystem>

namespace platform::test {

/// The folder of the source file `file` (pass `__FILE__`), absolute.
std::filesystem::path sourceFolder(const char* file);

}  // namespace platform::test

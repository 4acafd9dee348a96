#pragma once
// A shared library loaded while the program runs, for what it needs only some of the time: the
// program does not link it, so it starts without it and what it brings.
#include <string>

namespace platform {

/// Loads the library `soname` and keeps it loaded until the program ends (what is made from it
/// may live that long). The handle, or nullptr with why in `failure` when it cannot be loaded.
void* loadSharedLibrary(const std::string& soname, std::string& failure);

/// The address of `symbol` in a library `loadSharedLibrary` gave, or nullptr.
void* sharedLibrarySymbol(void* library, const char* symbol);

}  // namespace platform

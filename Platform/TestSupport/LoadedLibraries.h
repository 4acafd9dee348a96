#pragma once
// Whether a shared library is loaded into this process, for tests of what a program loads when.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace platform::test {

/// True when a file whose path contains `name` (a library's "libfoo.so") is mapped here.
inline bool isLibraryLoaded(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(name) != std::string::npos;
}

}  // namespace platform::test

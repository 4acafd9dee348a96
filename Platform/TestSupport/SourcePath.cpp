/*
 * Turns a `__FILE__` path into an absolute folder, climbing from the running program to the build
 * folder only when the path is relative.
 */
#include <Platform/TestSupport/SourcePath.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace platform::test {
namespace {

std::filesystem::path buildFolder() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) throw std::runtime_error("the running program's path is unknown: " + ec.message());
  for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "CMakeCache.txt", ec)) return dir;
  }
  throw std::runtime_error("no build folder (CMakeCache.txt) above the running program");
}

}  // namespace

std::filesystem::path sourceFolder(const char* file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return path.parent_path();
  // Looked up once and kept; a lookup that throws is tried again on the next call. With root
  // "/p/build", "../src/a.cpp" gives "/p/src".
  static const std::filesystem::path root = buildFolder();
  return (root / path).lexically_normal().parent_path();
}

}  // namespace platform::test

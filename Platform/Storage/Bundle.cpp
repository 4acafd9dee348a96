#include <Platform/Storage/Bundle.h>

#include <Platform/BuildInfo.h>
#include <Platform/Storage/Container.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

Bundle& Bundle::main() {
  // Never destroyed: statics of other modules may still look up files at exit.
  static Bundle* bundle = new Bundle(locateRoot());
  return *bundle;
}

void Bundle::setMainRoot(fs::path root) {
  Bundle& bundle = main();
  std::lock_guard lock(bundle.mutex_);
  bundle.root_ = std::move(root);
}

Bundle::Bundle(fs::path root) : root_(std::move(root)) {}

fs::path Bundle::locateRoot() {
  if (const char* env = std::getenv("DOTWELL_RESOURCES"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      const fs::path candidate = dir / "Resources";
      if (fs::is_directory(candidate, ec)) return candidate;
      if (dir == dir.root_path()) break;
    }
  }
  return fs::path(build::kSourceDir) / "Resources";
}

fs::path Bundle::resourcePath() const {
  std::lock_guard lock(mutex_);
  return root_;
}

std::optional<fs::path> Bundle::url(std::string_view name, std::string_view ext,
                                    std::string_view subdirectory) const {
  if (name.empty()) return std::nullopt;
  std::string relative;
  if (!subdirectory.empty()) {
    relative.append(subdirectory);
    relative += '/';
  }
  relative.append(name);
  if (!ext.empty()) {
    if (ext.front() != '.') relative += '.';
    relative.append(ext);
  }
  auto path = confined(resourcePath(), relative);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

}  // namespace platform

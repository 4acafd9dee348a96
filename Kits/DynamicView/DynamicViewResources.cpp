/*
 * Finds the folder with the renderer's texts and keeps it for the life of the process. bundle()
 * builds the list of candidate folders, takes the first that holds the bundle and stores it in a
 * shared slot guarded by a mutex. A folder that cannot be determined is dropped from the list
 * instead of raising an error.
 */
#include <DynamicView/DynamicViewResources.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Storage/Bundle.h>

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace orvik {

namespace {

namespace fs = std::filesystem;

// Exists only so that the binary holding this kit's code can be found from its address.
void bundleFinder() {}

struct FoundBundle {
  std::mutex mutex;
  std::shared_ptr<platform::Bundle> bundle;
};

FoundBundle& found() {
  // Never destroyed: the renderer may still look texts up while the process's statics go.
  static auto* f = new FoundBundle();
  return *f;
}

std::optional<fs::path> folderOfCode() {
  Dl_info info{};
  // dladdr() reports failure with zero, unlike most calls of its kind.
  if (dladdr(reinterpret_cast<void*>(&bundleFinder), &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
  std::error_code ec;
  // canonical() follows links, so a linked library leads to the folder of the real file:
  // /opt/kit/lib/libkit.so gives /opt/kit/lib, and the search then looks in
  // /opt/kit/lib/Resources.
  const fs::path binary = fs::canonical(info.dli_fname, ec);
  if (ec) return std::nullopt;
  return binary.parent_path();
}

std::optional<fs::path> folderOfExecutable() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec || executable.empty()) return std::nullopt;
  return executable.parent_path();
}

}  // namespace

void DynamicViewResources::registerClass() {
  platform::ClassRegistry::shared().registerClass(std::string(L10n::kResourcesClassName),
                                                  [] { return std::make_shared<DynamicViewResources>(); });
}

std::vector<fs::path> DynamicViewResources::candidateDirectories() {
  std::vector<fs::path> candidates{platform::Bundle::main().resourcePath()};
  if (auto code = folderOfCode()) candidates.push_back(*code / "Resources");
  if (auto executable = folderOfExecutable()) candidates.push_back(*executable);
  return candidates;
}

std::shared_ptr<platform::Bundle> DynamicViewResources::findBundle(const std::vector<fs::path>& candidates) {
  const std::string folder = std::string(kBundleName) + ".bundle";
  for (const auto& candidate : candidates) {
    std::error_code ec;
    // The error code overload does not throw, so an unreadable candidate counts as one without the
    // bundle and the search goes on.
    if (fs::is_directory(candidate / folder, ec)) return std::make_shared<platform::Bundle>(candidate / folder);
  }
  return nullptr;
}

std::shared_ptr<platform::Bundle> DynamicViewResources::bundle() const {
  auto& f = found();
  // Held during the search too, so that threads arriving together search once and share one
  // bundle.
  std::lock_guard lock(f.mutex);
  if (!f.bundle) {
    f.bundle = findBundle(candidateDirectories());
    // Only a packaging fault gets here: the app was built without the renderer's texts.
    if (!f.bundle) platform::fatal("unable to find bundle named " + std::string(kBundleName));
  }
  return f.bundle;
}

void DynamicViewResources::resetForTesting() {
  auto& f = found();
  std::lock_guard lock(f.mutex);
  f.bundle.reset();
}

}  // namespace orvik

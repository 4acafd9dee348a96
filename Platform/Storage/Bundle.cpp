/*
 * Finds the folder of shipped resources and answers lookups of files, folders, localized texts and
 * Info.plist values in it. File and folder lookups join a relative name, pass it through
 * `confined` and then check what is on disk. Text lookups build their paths from the root directly
 * and go through a cache of parsed tables. One mutex guards the root, the language and that cache;
 * it is not recursive, so code holding it must not call `resourcePath`, `url` or `directory`.
 */
#include <Platform/Storage/Bundle.h>

#include <Platform/BuildInfo.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/Storage/StorageLog.h>
#include <Platform/Storage/StringsTable.h>

#include <fstream>
#include <iterator>
#include <vector>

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

// The cached tables belong to the old root, so they are dropped under the same lock that changes
// it. A preferred language set earlier stays in force.
void Bundle::setMainRoot(fs::path root) {
  Bundle& bundle = main();
  std::lock_guard lock(bundle.mutex_);
  bundle.root_ = std::move(root);
  bundle.tables_.clear();
}

Bundle::Bundle(fs::path root) : root_(std::move(root)) {}

fs::path Bundle::locateRoot() {
  if (const char* env = std::getenv("DOTWELL_RESOURCES"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/app/bin/tool this tries /opt/app/bin/Resources, /opt/app/Resources, /opt/Resources
    // and /Resources.
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      const fs::path candidate = dir / "Resources";
      if (fs::is_directory(candidate, ec)) return candidate;
      // The parent of "/" is "/" itself, so without this stop the walk would never end.
      if (dir == dir.root_path()) break;
    }
  }
  return fs::path(build::kSourceDir) / "Resources";
}

// Returns a copy, since the root may be replaced as soon as the lock is released.
fs::path Bundle::resourcePath() const {
  std::lock_guard lock(mutex_);
  return root_;
}

std::optional<fs::path> Bundle::url(std::string_view name, std::string_view ext, std::string_view subdirectory) const {
  if (name.empty()) return std::nullopt;
  std::string relative;
  if (!subdirectory.empty()) {
    relative.append(subdirectory);
    relative += '/';
  }
  relative.append(name);
  if (!ext.empty()) {
    // Both "png" and ".png" give one dot: "img", "a" and either form become "img/a.png".
    if (ext.front() != '.') relative += '.';
    relative.append(ext);
  }
  auto path = confined(resourcePath(), relative);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

std::optional<fs::path> Bundle::directory(std::string_view name, std::string_view ext) const {
  if (name.empty()) return std::nullopt;
  std::string relative(name);
  if (!ext.empty()) {
    if (ext.front() != '.') relative += '.';
    relative.append(ext);
  }
  auto path = confined(resourcePath(), relative);
  std::error_code ec;
  if (!path || !fs::is_directory(*path, ec)) return std::nullopt;
  return path;
}

namespace {

// The whole file, or nullopt when it is missing, unreadable or larger than `maxBytes`.
std::optional<std::string> readBounded(const fs::path& file, std::size_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  // A file of exactly `maxBytes` is still accepted.
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The reference points into `tables_`: later insertions leave it valid, but `setMainRoot` clears
// the map, so it may be used only while the lock is held.
const std::map<std::string, std::string>& Bundle::table(const fs::path& file) const {
  // Called with mutex_ held.
  if (auto it = tables_.find(file); it != tables_.end()) return it->second;
  std::map<std::string, std::string> pairs;
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    if (const auto bytes = readBounded(file, kMaxStringsTableBytes)) {
      try {
        pairs = parseStringsTable(*bytes, kMaxStringsTableBytes);
      } catch (const StringsTableError& e) {
        storageLog().warning("strings table {} ignored: {}", file.filename().string(), e.what());
      }
    } else {
      storageLog().warning("strings table {} unreadable or too large", file.filename().string());
    }
  }
  // Missing and rejected files are stored too, as empty tables, so they are neither read nor
  // logged again on the next lookup.
  return tables_.emplace(file, std::move(pairs)).first->second;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view tableName) const {
  const std::string name = std::string(tableName.empty() ? "Localizable" : tableName) + ".strings";
  // A table name is a file name inside the package, never a path.
  if (name.find('/') != std::string::npos || name.starts_with("..")) return std::string(value);
  std::lock_guard lock(mutex_);
  const std::string language = language_.value_or(DeviceProfile::current().languageCode);
  std::vector<fs::path> files;
  // An empty language, or one that could lead to another folder, leaves just the table at the
  // root.
  if (!language.empty() && language.find('/') == std::string::npos && language.find("..") == std::string::npos)
    files.push_back(root_ / (language + ".lproj") / name);
  files.push_back(root_ / name);
  for (const fs::path& file : files) {
    // The fallback works key by key: a key absent from the language's table is still looked up in
    // the root's.
    const auto& pairs = table(file);
    if (auto it = pairs.find(std::string(key)); it != pairs.end()) return it->second;
  }
  return std::string(value);
}

// The cache needs no clearing here, because its keys are full paths that include the language
// folder.
void Bundle::setPreferredLanguage(std::string language) {
  std::lock_guard lock(mutex_);
  language_ = std::move(language);
}

std::string Bundle::bundleIdentifier() const { return infoString("CFBundleIdentifier"); }

// The file is read and parsed anew on each call, up to 1,048,576 bytes. A value that is not text
// gives an empty string, as a missing key does.
std::string Bundle::infoString(std::string_view key) const {
  const auto file = url("Info", "plist");
  if (!file) return {};
  const auto bytes = readBounded(*file, 1u << 20);
  if (!bytes) return {};
  try {
    const auto dict = PropertyList::parse(std::string_view(*bytes)).dictionaryValue();
    if (!dict) return {};
    if (auto it = dict->find(std::string(key)); it != dict->end()) return it->second.stringValue().value_or("");
  } catch (const std::exception& e) {
    storageLog().warning("Info.plist unreadable: {}", e.what());
  }
  return {};
}

}  // namespace platform

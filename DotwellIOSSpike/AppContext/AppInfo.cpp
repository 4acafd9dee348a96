#include <AppContext/AppInfo.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace dotwell {

namespace {
constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;

// The dictionaries last parsed, by path, with the bytes they were parsed from: screens ask for
// the version on every rebuild, and a list read again with the same bytes is not parsed again.
struct ParsedInfo {
  std::filesystem::path path;
  std::string bytes;
  std::optional<platform::DefaultsValue::Dictionary> dictionary;
};

std::mutex g_parsedMutex;
std::vector<ParsedInfo> g_parsed;  // guarded by g_parsedMutex
}  // namespace

std::optional<platform::DefaultsValue::Dictionary> infoDictionary(std::string_view folder) {
  const auto path = platform::Bundle::main().url("Info", "plist", folder);
  if (!path) return std::nullopt;
  try {
    auto bytes = platform::readFile(*path, kMaxInfoPlistBytes);
    if (!bytes) return std::nullopt;
    {
      std::lock_guard lock(g_parsedMutex);
      for (const ParsedInfo& p : g_parsed) {
        if (p.path == *path && p.bytes == *bytes) return p.dictionary;
      }
    }
    auto dictionary = platform::PropertyList::parse(*bytes).dictionaryValue();
    std::lock_guard lock(g_parsedMutex);
    std::erase_if(g_parsed, [&](const ParsedInfo& p) { return p.path == *path; });
    g_parsed.push_back({*path, std::move(*bytes), dictionary});
    return dictionary;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> bundleShortVersion() {
  const auto info = infoDictionary();
  if (!info) return std::nullopt;
  const auto it = info->find("CFBundleShortVersionString");
  if (it == info->end()) return std::nullopt;
  return it->second.stringValue();
}

bool isUABuild() {
  const auto info = infoDictionary("OrvikPublishingData.bundle");
  if (!info) return false;
  const auto it = info->find("UABuild");
  if (it == info->end()) return false;
  if (const auto flag = it->second.boolValue()) return *flag;
  if (const auto number = it->second.integerValue()) return *number != 0;
  return false;  // not a number
}

}  // namespace dotwell

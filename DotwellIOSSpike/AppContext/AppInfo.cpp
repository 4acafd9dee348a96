#include <AppContext/AppInfo.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>

namespace dotwell {

namespace {
constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;
}

std::optional<platform::DefaultsValue::Dictionary> infoDictionary(std::string_view folder) {
  const auto path = platform::Bundle::main().url("Info", "plist", folder);
  if (!path) return std::nullopt;
  try {
    const auto bytes = platform::readFile(*path, kMaxInfoPlistBytes);
    if (!bytes) return std::nullopt;
    return platform::PropertyList::parse(*bytes).dictionaryValue();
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

/*
 * Looks up the version text in the main bundle's property list, turning each expected failure,
 * from a missing file to a parse error, into an empty result so callers can supply their own
 * fallback.
 */
#include <Shell/AppInfo.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>

namespace dotwell {

namespace {
// Upper bound passed to the read: 1 MiB, or 1,048,576 bytes.
constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;
}

std::optional<std::string> bundleShortVersion() {
  const auto path = platform::Bundle::main().url("Info", "plist");
  if (!path) return std::nullopt;
  try {
    const auto bytes = platform::readFile(*path, kMaxInfoPlistBytes);
    if (!bytes) return std::nullopt;
    const auto dictionary = platform::PropertyList::parse(*bytes).dictionaryValue();
    if (!dictionary) return std::nullopt;
    const auto it = dictionary->find("CFBundleShortVersionString");
    if (it == dictionary->end()) return std::nullopt;
    return it->second.stringValue();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace dotwell

/*
 * Reads the app's identity values and configuration file locations from the data bundle, resolving
 * them again at each call. Values from its Info.plist pass through info(), which keeps the last
 * parse behind a mutex and hands it out as a shared pointer, so a caller's dictionary survives a
 * replacement by another thread. infoString picks the regional entry, and requiredRegionResolved
 * turns an absent value into a program stop. The property lists of the main package and of the
 * SDK's own bundle are parsed again at each call that needs them.
 */
#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Fatal.h>
#include <OrvikPublishingSDK/PublishingLog.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/DefaultsValue.h>
#include <Platform/Storage/PropertyList.h>

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <system_error>
#include <vector>

namespace orvik {

namespace fs = std::filesystem;

// What tells one version of a file from another without reading it: an atomic replacement gives a
// new inode, an edit in place a new size or change time.
struct DataBundleFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  // Catches an edit that kept the size and set the modification time back, since the system moves
  // the change time itself.
  std::int64_t changedNs = 0;
  bool operator==(const DataBundleFileStamp&) const = default;
};

namespace {

constexpr std::string_view kDefaultEntry = "Default";

// The property list at `path` as a dictionary. Absent when the file is missing; a file that is
// not a readable dictionary is logged and treated as absent too.
std::optional<platform::DefaultsValue::Dictionary> readDictionary(const fs::path& path) {
  try {
    const auto bytes = platform::readFile(path, PublishingDataBundle::kMaxPropertyListBytes);
    // A missing file returns without a log line; the error lines are for files that exist but
    // cannot be used.
    if (!bytes) return std::nullopt;
    auto dictionary = platform::PropertyList::parse(*bytes).dictionaryValue();
    if (!dictionary) publishingLog().error("{} is not a dictionary; it is ignored", path.filename().string());
    return dictionary;
  } catch (const std::exception& e) {
    publishingLog().error("{} cannot be read and is ignored: {}", path.filename().string(), e.what());
    return std::nullopt;
  }
}

// The result points into the dictionary, so the caller must keep that dictionary alive while using
// it. Null means the key is absent.
const platform::DefaultsValue* find(const platform::DefaultsValue::Dictionary& dictionary, std::string_view key) {
  auto it = dictionary.find(std::string(key));
  return it == dictionary.end() ? nullptr : &it->second;
}

// A device without a region asks for "Default" directly, so the lookup never runs with an empty
// entry name.
std::string currentRegionEntry() {
  const std::string& region = platform::DeviceProfile::current().regionCode;
  return region.empty() ? std::string(kDefaultEntry) : region;
}

std::string missingKeyMessage(std::string_view key) {
  return std::string(key) + " missing on info.plist in OrvikPublishingData.bundle. Please check documentation.";
}

// Linux exposes the running executable as this link. On failure the path is empty and the caller
// leaves that candidate out.
fs::path executableFolder() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : executable.parent_path();
}

// The SDK's own resource bundle, located on first use and kept: the package's resource folder,
// then the folder of the code (the executable's), which is also the package's own folder here.
const fs::path& sdkResourceBundle() {
  // Initialised once even under concurrent first calls. The first candidate that holds the bundle
  // folder wins, and one that cannot be examined counts as not having it.
  static const fs::path located = [] {
    std::vector<fs::path> candidates{platform::Bundle::main().resourcePath()};
    if (auto folder = executableFolder(); !folder.empty()) candidates.push_back(folder);
    for (const auto& candidate : candidates) {
      const fs::path bundle = candidate / PublishingDataBundle::kSDKBundleName;
      std::error_code ec;
      if (fs::is_directory(bundle, ec)) return bundle;
    }
    platform::fatal("unable to find bundle named OrvikPublishingSDK_OrvikPublishingSDK");
  }();
  return located;
}

// 2 s and 5 ns give 2000000005. The cast comes before the multiplication so that the product is
// computed in 64 bits.
std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The file's stamp; nothing when it cannot be looked at (its reader then says why).
std::optional<DataBundleFileStamp> stampOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return DataBundleFileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                             nanoseconds(status.st_ctim)};
}

}  // namespace

// One parse together with the stamp of the file it came from. It is const once published, so
// readers use it without holding the mutex.
struct PublishingDataBundle::InfoCache {
  DataBundleFileStamp stamp;
  platform::DefaultsValue::Dictionary dictionary;
};

std::shared_ptr<const PublishingDataBundle::InfoCache> PublishingDataBundle::info() const {
  const fs::path path = dataBundle_->resourcePath() / "Info.plist";
  // The stamp is taken before the read: a file changed while it is read is parsed again next time.
  const auto stamp = stampOf(path);
  // The lock covers the comparison and the pointer copy, not the parsing below, so a slow read
  // does not hold up other threads. Two threads may then parse the same change at once; the last
  // to store wins, and if its stamp is outdated the next call simply parses again.
  if (stamp) {
    std::lock_guard lock(infoMutex_);
    if (info_ && info_->stamp == *stamp) return info_;
  }
  auto dictionary = readDictionary(path);
  // A failed read leaves the kept parse in place, but it is returned again only if the file's
  // stamp matches it again.
  if (!dictionary) return nullptr;
  auto parsed = std::make_shared<const InfoCache>(
      InfoCache{stamp.value_or(DataBundleFileStamp{}), std::move(*dictionary)});
  // Without a stamp the parse serves this call and is not kept, because nothing could later tell
  // whether it is still current.
  if (stamp) {
    std::lock_guard lock(infoMutex_);
    info_ = parsed;
  }
  return parsed;
}

const PublishingDataBundle& PublishingDataBundle::shared() {
  // Made once, thread-safely, and never destroyed: kits may still read it while statics go away.
  static const PublishingDataBundle* instance = new PublishingDataBundle(platform::Bundle::main().resourcePath() /
                                                                         kBundleName);
  return *instance;
}

PublishingDataBundle::PublishingDataBundle(const fs::path& bundleRoot) {
  std::error_code ec;
  // The error-code overload makes a folder that cannot be examined count as missing instead of
  // throwing.
  if (!fs::is_directory(bundleRoot, ec))
    platform::fatal("File OrvikPublishingData.bundle is missing from app resources.");
  dataBundle_ = std::make_unique<platform::Bundle>(bundleRoot);
}

// Defined here because the header only forward-declares platform::Bundle, and destroying the
// unique_ptr needs the complete type.
PublishingDataBundle::~PublishingDataBundle() = default;

OrvikCore::Environment PublishingDataBundle::environment() const {
  if (const auto cached = info()) {
    const auto& info = cached->dictionary;
    // A value that is not a string is passed over in favour of DebugMode. A string must match
    // exactly: "Prod" stops the program.
    if (const auto* value = find(info, "Environment"); value != nullptr && value->isString()) {
      const auto text = *value->stringValue();
      if (text == "prod") return OrvikCore::Environment::prod;
      if (text == "dev") return OrvikCore::Environment::dev;
      platform::fatal("Invalid value for `Environment` flag in OrvikPublishingData.bundle - `prod` or `dev` expected");
    }
    if (const auto* debugMode = find(info, "DebugMode")) {
      // A DebugMode that has no boolean reading selects prod.
      return debugMode->boolValue().value_or(false) ? OrvikCore::Environment::dev : OrvikCore::Environment::prod;
    }
  }
  // Reached as well when Info.plist itself is missing or unreadable.
  platform::fatal("Missing `Environment` flag in OrvikPublishingData.bundle");
}

// With the table {"US": "a", "Default": "b"}, the entry "US" gives "a" and "FR" gives "b"; without
// "Default", "FR" gives nothing.
std::optional<std::string> PublishingDataBundle::infoString(std::string_view key, std::string_view entry) const {
  const auto cached = info();
  if (!cached) return std::nullopt;
  const auto* value = find(cached->dictionary, key);
  if (value == nullptr) return std::nullopt;
  if (const auto table = value->dictionaryValue()) {
    if (const auto* selected = find(*table, entry)) return selected->stringValue();
    if (const auto* fallback = find(*table, kDefaultEntry)) return fallback->stringValue();
    return std::nullopt;
  }
  // A plain value ignores the entry, so one text serves every region.
  return value->stringValue();
}

std::optional<fs::path> PublishingDataBundle::startupParameterFileURL() const {
  return dataBundle_->url("OrvikStartupParameter", "json");
}

std::optional<fs::path> PublishingDataBundle::promotionalPlacementArbitrationFileURL() const {
  return dataBundle_->url("OrvikPromotionalPlacementArbitration", "json");
}

std::string PublishingDataBundle::requiredRegionResolved(std::string_view key, std::string_view entry,
                                                         std::string_view message) const {
  auto value = infoString(key, entry);
  // fatal does not return, so the dereference below has a value.
  if (!value) platform::fatal(message);
  return std::move(*value);
}

std::string PublishingDataBundle::orvikAppID() const {
  return requiredRegionResolved("orvikAppID", currentRegionEntry(), missingKeyMessage("orvikAppID"));
}

std::string PublishingDataBundle::orvikRegionalizedAppToken() const {
  return requiredRegionResolved("orvikAppToken", currentRegionEntry(), missingKeyMessage("orvikAppToken"));
}

// Shares its key with the regionalized token and differs only in the entry asked for. When the key
// holds a plain text, both methods return that same text.
std::string PublishingDataBundle::orvikUniversalAppToken() const {
  return requiredRegionResolved("orvikAppToken", kDefaultEntry, missingKeyMessage("orvikAppToken"));
}

std::string PublishingDataBundle::gcpID() const {
  return requiredRegionResolved("gcpID", currentRegionEntry(), missingKeyMessage("gcpID"));
}

std::string PublishingDataBundle::appleAppID() const {
  return requiredRegionResolved("appleAppID", currentRegionEntry(), missingKeyMessage("appleAppID"));
}

// Two sources in order; a value that is absent or not a string moves on to the next. No regional
// lookup takes place here.
std::string PublishingDataBundle::googleOAuthClientID() const {
  if (const auto cached = info()) {
    if (const auto* value = find(cached->dictionary, "googleOAuthClientId")) {
      if (auto text = value->stringValue()) return std::move(*text);
    }
  }
  if (const auto serviceFile = platform::Bundle::main().url("GoogleService-Info", "plist")) {
    if (const auto service = readDictionary(*serviceFile)) {
      if (const auto* value = find(*service, "CLIENT_ID")) {
        if (auto text = value->stringValue()) return std::move(*text);
      }
    }
  }
  platform::fatal("Cannot read required Google CLIENT_ID");
}

// Falls back for every failure, including an unreadable file or a value that is not a string, so
// this one never stops the program for a missing version.
std::string PublishingDataBundle::appVersion() {
  if (const auto path = platform::Bundle::main().url("Info", "plist")) {
    if (const auto info = readDictionary(*path)) {
      if (const auto* value = find(*info, "CFBundleShortVersionString")) {
        if (auto text = value->stringValue()) return std::move(*text);
      }
    }
  }
  return "1.0.0";
}

std::string PublishingDataBundle::sdkVersion() {
  const fs::path file = sdkResourceBundle() / "Version.plist";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) platform::fatal("Missing OrvikPublishingSDK version info in plist");
  std::string failure;
  // The failures below are thrown to be caught in this same function, so that they and the
  // reader's own errors end in one message, such as "Cannot decode Version.plist from app bundle
  // (the top level is not a dictionary)".
  try {
    const auto bytes = platform::readFile(file, kMaxPropertyListBytes);
    // The file was there at the check above but can vanish before it is read.
    if (!bytes) throw std::runtime_error("the file disappeared");
    const auto dictionary = platform::PropertyList::parse(*bytes).dictionaryValue();
    if (!dictionary) throw std::runtime_error("the top level is not a dictionary");
    const auto* value = find(*dictionary, "OrvikPublishingSDKVersion");
    if (value == nullptr) throw std::runtime_error("no value for the key OrvikPublishingSDKVersion");
    if (auto text = value->stringValue()) return std::move(*text);
    throw std::runtime_error("OrvikPublishingSDKVersion is not a string");
  } catch (const std::exception& e) {
    failure = e.what();
  }
  platform::fatal("Cannot decode Version.plist from app bundle (" + failure + ")");
}

}  // namespace orvik

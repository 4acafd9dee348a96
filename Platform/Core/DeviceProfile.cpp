/*
 * Keeps the device profile in force for the process and builds profiles from defaults, locale
 * variables and the host's time zone settings. Readers take the current profile through an atomic
 * pointer and need the mutex only while none has been set; writers append to a list and then
 * publish the new entry. Locale text is validated as a whole before it replaces a default. Time
 * zone candidates are tried in turn, and one is accepted only if the zone database knows it.
 */
#include <Platform/Core/DeviceProfile.h>

#include <date/tz.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {
namespace {

// Every profile ever set stays alive, so references handed out by current() never dangle;
// profiles are set a handful of times per process.
struct ProfileStore {
  std::mutex mutex;
  std::list<DeviceProfile> profiles;
  std::atomic<const DeviceProfile*> currentProfile{nullptr};
};

ProfileStore& store() {
  static ProfileStore s;
  return s;
}

// The database lookup reports an unknown name by throwing, which becomes false here so that
// callers can try their next source.
bool isKnownZone(const std::string& name) {
  if (name.empty()) return false;
  try {
    date::locate_zone(name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

/// "Europe/Berlin" from "/usr/share/zoneinfo/Europe/Berlin" (or any path with a zoneinfo folder).
std::optional<std::string> zoneFromPath(const std::string& path) {
  constexpr std::string_view kMarker = "zoneinfo/";
  // The last marker counts, so relative link targets work too:
  // "../usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
  const auto at = path.rfind(kMarker);
  if (at == std::string::npos) return std::nullopt;
  return path.substr(at + kMarker.size());
}

// True for empty text, so callers must check the length themselves.
bool isLetters(std::string_view s) {
  for (const char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool isDigits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string raised(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

const DeviceProfile& DeviceProfile::current() {
  auto& s = store();
  if (const auto* profile = s.currentProfile.load(std::memory_order_acquire)) return *profile;
  std::lock_guard lock(s.mutex);
  // Another thread may have set a profile while this one waited for the lock; without this second
  // look the default would replace it.
  if (const auto* profile = s.currentProfile.load(std::memory_order_acquire)) return *profile;
  s.profiles.push_back(phone());
  // Published only after the list holds the finished profile; the release store pairs with the
  // acquire load of readers that skip the lock. List nodes never move, so later additions leave
  // this pointer valid.
  s.currentProfile.store(&s.profiles.back(), std::memory_order_release);
  return s.profiles.back();
}

void DeviceProfile::setCurrent(DeviceProfile profile) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.profiles.push_back(std::move(profile));
  s.currentProfile.store(&s.profiles.back(), std::memory_order_release);
}

DeviceProfile DeviceProfile::fromEnvironment() {
  DeviceProfile profile = phone();
  const char* value = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset, but LC_ALL=C hides LANG and leads to the defaults.
  if (value == nullptr || *value == '\0') value = std::getenv("LANG");
  if (value == nullptr) return profile;

  // language[_territory][.codeset][@modifier]
  std::string_view locale(value);
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  const std::string_view region = underscore == std::string_view::npos ? std::string_view{}
                                                                       : locale.substr(underscore + 1);

  const bool languageOk = (language.size() == 2 || language.size() == 3) && isLetters(language);
  // Three digits are an area code, as in "es_419". A missing region passes as well: "de" gives the
  // identifier "de" and an empty region code.
  const bool regionOk = region.empty() || (region.size() == 2 && isLetters(region)) ||
                        (region.size() == 3 && isDigits(region));
  if (!languageOk || !regionOk) return profile;  // "C", "POSIX" and anything unrecognised

  profile.languageCode = lowered(language);
  profile.regionCode = raised(region);
  profile.localeIdentifier = profile.regionCode.empty() ? profile.languageCode
                                                        : profile.languageCode + "_" + profile.regionCode;
  // Language tags join with a hyphen, unlike the identifier: "de-DE" beside "de_DE".
  profile.preferredLanguages = {profile.regionCode.empty() ? profile.languageCode
                                                           : profile.languageCode + "-" + profile.regionCode};
  return profile;
}

// Not a plain constant: the default initialisers call systemTimeZone(), which reads the
// environment and possibly files.
DeviceProfile DeviceProfile::phone() { return DeviceProfile{}; }

DeviceProfile DeviceProfile::pad() {
  DeviceProfile profile;
  profile.idiom = Idiom::Pad;
  profile.screenWidth = 820;
  profile.screenHeight = 1180;
  profile.scale = 2;
  profile.safeArea = {24, 0, 20, 0};
  profile.model = "iPad";
  return profile;
}

std::string DeviceProfile::systemTimeZone() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    std::string name(tz);
    if (name.front() == ':') name.erase(0, 1);  // ":Europe/Berlin" names a zone file, as in POSIX
    if (auto fromPath = zoneFromPath(name)) name = *fromPath;
    if (isKnownZone(name)) return name;
  }
  std::error_code error;
  // With the error code overload, a localtime that is missing or a regular file sets the error
  // instead of throwing, and the search moves on.
  const auto target = std::filesystem::read_symlink("/etc/localtime", error);
  if (!error) {
    if (auto name = zoneFromPath(target.string()); name && isKnownZone(*name)) return *name;
  }
  // Debian keeps the name in a text file as well, for systems where /etc/localtime is a copy.
  std::ifstream file("/etc/timezone");
  std::string name;
  if (file && std::getline(file, name) && isKnownZone(name)) return name;
  return "UTC";
}

}  // namespace platform

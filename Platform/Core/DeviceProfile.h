#pragma once
// What the app knows about the device it runs on: idiom, screen, safe area, system and locale.
// Set once at start (from options or the environment) and read everywhere; tests set their own
// and restore the previous one.
#include <string>
#include <vector>

namespace platform {

struct DeviceProfile {
  enum class Idiom { Phone, Pad };
  struct Insets {
    double top;
    double left;
    double bottom;
    double right;
    friend bool operator==(const Insets&, const Insets&) = default;
  };

  Idiom idiom = Idiom::Phone;
  double screenWidth = 390;  // points
  double screenHeight = 844;
  double scale = 3;  // pixels per point
  Insets safeArea{47, 0, 34, 0};
  std::string systemName = "iOS";
  std::string systemVersion = "17.0";
  std::string model = "iPhone";
  std::string localeIdentifier = "en_US";
  std::string languageCode = "en";
  std::string regionCode = "US";
  std::string timeZone = systemTimeZone();  // IANA name
  std::vector<std::string> preferredLanguages{"en"};

  friend bool operator==(const DeviceProfile&, const DeviceProfile&) = default;

  /// The profile in force; the default phone profile until setCurrent() is called. The
  /// reference stays valid for the life of the process. Thread-safe.
  static const DeviceProfile& current();
  /// Replaces the profile in force. Thread-safe; meant for start-up and tests.
  static void setCurrent(DeviceProfile profile);

  /// The default phone profile with locale, language and region taken from LC_ALL or LANG
  /// ("de_DE.UTF-8" -> "de_DE", "de", "DE"); "C", "POSIX" or unset keep the defaults.
  static DeviceProfile fromEnvironment();
  /// 390 x 844 points at 3x, safe area 47 top and 34 bottom.
  static DeviceProfile phone();
  /// 820 x 1180 points at 2x, safe area 24 top and 20 bottom.
  static DeviceProfile pad();

  /// The host's IANA zone name: TZ if it names a known zone, else the zone /etc/localtime
  /// links to, else "UTC".
  static std::string systemTimeZone();
};

}  // namespace platform

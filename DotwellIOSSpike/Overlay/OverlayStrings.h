#pragma once
// The localised texts the kit shows by key (the retry panel's "no_internet_connection_title",
// "…_subtitle" and "…_retry"). The app shell installs its string tables' lookup; until then the
// English texts are used, and an unknown key reads as itself. The shell also installs its
// language code, for views that format by language. Main loop.
#include <functional>
#include <string>
#include <string_view>

namespace dotwell {

class OverlayStrings {
 public:
  using Lookup = std::function<std::string(std::string_view key)>;

  static std::string localized(std::string_view key);
  /// Installs the app's lookup (nullptr: back to the built-in English texts).
  static void setLookup(Lookup lookup);

  /// The code of the language the texts are shown in ("en" until the shell installs its own).
  static std::string languageCode();
  /// Installs the shell's language code (nullptr: back to "en").
  static void setLanguageCode(std::function<std::string()> code);
};

}  // namespace dotwell

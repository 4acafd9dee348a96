#pragma once
// The app package: read-only files shipped with the app under one `Resources` folder.
//
// The root is $DOTWELL_RESOURCES when set, else the first `Resources` folder found walking up
// from the executable's folder, else the source tree's `Resources`. Lives on any thread: the
// root is read under a lock.
#include <filesystem>
#include <mutex>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Bundle {
 public:
  static Bundle& main();
  /// Points main() at `root` (tests).
  static void setMainRoot(std::filesystem::path root);

  explicit Bundle(std::filesystem::path root);
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  std::filesystem::path resourcePath() const;

  /// `<subdirectory>/<name>.<ext>` inside the package when it is an existing file; nullopt when
  /// missing or when the name would leave the package. `ext` may be empty or start with '.'.
  std::optional<std::filesystem::path> url(std::string_view name, std::string_view ext,
                                           std::string_view subdirectory = {}) const;
  /// The same for a folder (a sub-bundle such as "en.lproj").
  std::optional<std::filesystem::path> directory(std::string_view name, std::string_view ext) const;

  /// The text of `key` in the strings table `table` (default "Localizable"): from
  /// `<language>.lproj/<table>.strings` for the device's language, else the table at the
  /// package's root; `value` when neither has the key. Tables are read once and kept; a table
  /// larger than `kMaxStringsTableBytes` or one that does not parse is logged and counts as
  /// empty.
  std::string localizedString(std::string_view key, std::string_view value, std::string_view table = {}) const;
  /// The language the tables are read for (the device profile's language code unless set).
  void setPreferredLanguage(std::string language);

  /// "CFBundleIdentifier" of the package's `Info.plist`; empty when there is none.
  std::string bundleIdentifier() const;
  /// The text under `key` in the package's `Info.plist`; empty when there is none.
  std::string infoString(std::string_view key) const;

  static constexpr std::size_t kMaxStringsTableBytes = 4u * 1024u * 1024u;

 private:
  static std::filesystem::path locateRoot();

  const std::map<std::string, std::string>& table(const std::filesystem::path& file) const;

  mutable std::mutex mutex_;
  std::filesystem::path root_;
  std::optional<std::string> language_;
  mutable std::map<std::filesystem::path, std::map<std::string, std::string>> tables_;
};

}  // namespace platform

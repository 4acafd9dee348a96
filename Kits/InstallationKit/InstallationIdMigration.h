#pragma once
// Moves the installation id of earlier SDK versions from its keyed-archive file into user
// defaults, once. Made, run and dropped inside every read of the installation id.
#include <Platform/Storage/UserDefaults.h>

#include <filesystem>
#include <functional>

namespace orvik {

/// Used on the thread the facade initializes on; takes no locks of its own.
class InstallationIdMigration {
 public:
  static constexpr std::size_t kMaxArchiveBytes = 64 * 1024;

  InstallationIdMigration(platform::UserDefaults& userDefaults, std::filesystem::path legacyArchiveURL);

  /// Does nothing when a non-empty id is already stored, or when the legacy file is missing or
  /// unreadable. Otherwise stores the archived id unchanged and deletes the file. An archive that
  /// does not decode is logged and left in place; nothing is stored, so the caller makes a new id.
  /// Never throws.
  void run();

 private:
  std::reference_wrapper<platform::UserDefaults> userDefaults_;
  std::filesystem::path legacyArchiveURL_;
};

}  // namespace orvik

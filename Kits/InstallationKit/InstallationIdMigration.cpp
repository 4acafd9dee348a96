#include <InstallationKit/InstallationIdMigration.h>

#include <InstallationKit/InstallationKeys.h>
#include <InstallationKit/LegacyInstallationIdContainer.h>
#include <InstallationKit/Logger.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/StorageError.h>

#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace orvik {

InstallationIdMigration::InstallationIdMigration(platform::UserDefaults& userDefaults,
                                                 std::filesystem::path legacyArchiveURL)
    : userDefaults_(userDefaults), legacyArchiveURL_(std::move(legacyArchiveURL)) {}

void InstallationIdMigration::run() {
  auto& defaults = userDefaults_.get();
  // An empty stored text is not an id: the legacy one, if any, still gets its chance.
  if (const auto stored = defaults.string(installation::kInstallationIdKey); stored && !stored->empty()) return;

  std::optional<std::string> bytes;
  try {
    bytes = platform::readFile(legacyArchiveURL_, kMaxArchiveBytes);
  } catch (const platform::StorageError&) {
    return;  // unreadable (no access, not a file, too large): as if there were none
  }
  if (!bytes) return;

  std::string installationId;
  try {
    installationId = LegacyInstallationIdContainer::decode(*bytes).installationId();
  } catch (const std::exception& e) {
    // Kept on disk (nothing is lost); it is never read again once a new id is stored.
    installation::Logger::log(LogLevel::error,
                              "cannot decode legacy installationId (cause: " + std::string(e.what()) + ")", "Migration",
                              "run()", std::current_exception());
    return;
  }

  defaults.setString(installation::kInstallationIdKey, installationId);
  installation::Logger::log(LogLevel::info, "legacy installationId migrated to new storage type", "Migration", "run()");
  std::error_code ignored;  // a file that stays is never read again: the id is stored now
  std::filesystem::remove(legacyArchiveURL_, ignored);
}

}  // namespace orvik

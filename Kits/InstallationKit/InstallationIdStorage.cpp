/*
 * Resolves the id in three steps whose order matters: the migration may fill the store, the store
 * is then read, and a new id is generated only when that read still yields nothing.
 */
#include <InstallationKit/InstallationIdStorage.h>

#include <InstallationKit/InstallationIdMigration.h>
#include <InstallationKit/InstallationKeys.h>
#include <InstallationKit/Logger.h>

#include <Platform/Core/Uuid.h>
#include <Platform/Storage/Container.h>

namespace orvik {

std::filesystem::path InstallationIdStorage::legacyArchiveURL() {
  return platform::Container::shared().library() / installation::kLegacyArchiveFileName;
}

std::string InstallationIdStorage::installationId() const {
  auto& defaults = userDefaults_.get();
  InstallationIdMigration(defaults, legacyArchiveURL()).run();
  // Read after the migration, so an id it has just moved is returned here like any other.
  if (auto stored = defaults.string(installation::kInstallationIdKey); stored && !stored->empty()) return *stored;

  std::string id = platform::Uuid::random().lowercased();
  defaults.setString(installation::kInstallationIdKey, id);
  installation::Logger::log(LogLevel::debug, "new installationId generated: " + id, "InstallationKit",
                            "installationId");
  return id;
}

}  // namespace orvik

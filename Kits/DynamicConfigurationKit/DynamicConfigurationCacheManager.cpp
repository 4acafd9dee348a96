#include <DynamicConfigurationKit/DynamicConfigurationCacheManager.h>

#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/Container.h>

#include <system_error>

namespace orvik {

namespace fs = std::filesystem;

namespace {

std::optional<DynamicConfiguration> restore(const ConfigurationBuilder& builder, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  try {
    return builder.buildConfiguration(folder);
  } catch (const std::exception&) {
    return std::nullopt;  // a broken folder stays until the next store or clear replaces it
  }
}

fs::path siblingOf(const fs::path& folder, const char* role) {
  return folder.parent_path() / (folder.filename().string() + "." + role + "-" + platform::Uuid::random().lowercased());
}

}  // namespace

fs::path OnDiskDynamicConfigurationCacheManager::defaultFolder() {
  return platform::Container::shared().caches() / "DynamicScreenConfiguration";
}

OnDiskDynamicConfigurationCacheManager::OnDiskDynamicConfigurationCacheManager(const ConfigurationBuilder& builder,
                                                                               fs::path folder)
    : folder_(std::move(folder)), configuration_(restore(builder, folder_)) {}

void OnDiskDynamicConfigurationCacheManager::storeConfiguration(const DynamicConfiguration& configuration,
                                                                const fs::path& folder) {
  {
    std::lock_guard lock(diskMutex_);
    fs::create_directories(folder_.parent_path());
    const fs::path incoming = siblingOf(folder_, "incoming");
    const fs::path outgoing = siblingOf(folder_, "outgoing");
    try {
      if (!fs::is_directory(folder)) {
        throw fs::filesystem_error("The configuration folder does not exist", folder,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
      }
      // Links are copied as links and never followed out of the folder.
      fs::copy(folder, incoming, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      std::error_code ec;
      if (fs::exists(fs::symlink_status(folder_, ec))) fs::rename(folder_, outgoing);
      fs::rename(incoming, folder_);
    } catch (...) {
      std::error_code ignored;
      fs::remove_all(incoming, ignored);
      if (!fs::exists(folder_, ignored) && fs::exists(outgoing, ignored)) fs::rename(outgoing, folder_, ignored);
      throw;
    }
    std::error_code ignored;
    fs::remove_all(outgoing, ignored);
  }
  configuration_.write(configuration);
}

void OnDiskDynamicConfigurationCacheManager::clearConfiguration() {
  configuration_.write(std::nullopt);
  std::lock_guard lock(diskMutex_);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace orvik

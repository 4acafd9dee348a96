#include <DynamicConfigurationKit/DynamicConfigurationCacheManager.h>

#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/ImageFileCheck.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

namespace orvik {

namespace fs = std::filesystem;

namespace {

/// Whether `file` may stay: a file named as a PNG or JPEG image must hold a whole one (only the
/// images are read long after the configuration, when a screen shows them).
bool usable(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") return true;
  return platform::holdsWholeImage(file);
}

std::optional<DynamicConfiguration> restore(const ConfigurationBuilder& builder, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  std::optional<DynamicConfiguration> configuration;
  try {
    configuration = builder.buildConfiguration(folder);
  } catch (const std::exception&) {
    return std::nullopt;  // a broken folder stays until the next store or clear replaces it
  }
  // A damaged image would show as nothing on its screen for as long as the configuration is
  // kept: the configuration counts as absent, so that it is fetched again whole.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->path().has_extension()) continue;
    if (usable(it->path())) continue;
    platform::Logger("com.orvik.OrvikPublishingSDK.DynamicScreen", "ConfigurationCache")
        .warning("the stored configuration's image {} cannot be read; the configuration is removed and fetched again",
                 it->path().filename().string());
    fs::remove_all(folder, ec);
    return std::nullopt;
  }
  return configuration;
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

#include <DynamicConfigurationKit/DynamicConfigurationCacheManager.h>

#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/Container.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace orvik {

namespace fs = std::filesystem;

namespace {

/// Whether `file`, named as a PNG or JPEG image, holds one from its signature to its end marker
/// (a file cut short, emptied or overwritten does not; nor does a folder in its place). Other
/// files pass: only the images are read long after the configuration, when a screen shows them.
bool wholeImage(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool png = extension == ".png";
  if (!png && extension != ".jpg" && extension != ".jpeg") return true;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
  static constexpr std::string_view kPNGSignature("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kPNGEnd("IEND\xae\x42\x60\x82", 8);
  static constexpr std::string_view kJPEGStart("\xff\xd8", 2);
  static constexpr std::string_view kJPEGEnd("\xff\xd9", 2);
  const std::string_view start = png ? kPNGSignature : kJPEGStart;
  const std::string_view end = png ? kPNGEnd : kJPEGEnd;
  const auto size = fs::file_size(file, ec);
  if (ec || size < start.size() + end.size()) return false;
  // The two ends only: the image itself is decoded when it shows.
  std::ifstream in(file, std::ios::binary);
  std::string head(start.size(), '\0');
  std::string tail(end.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  in.seekg(static_cast<std::streamoff>(size - end.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return in.good() && head == start && tail == end;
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
    if (wholeImage(it->path())) continue;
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

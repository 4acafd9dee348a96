#pragma once
// The last accepted configuration: in memory, and on disk as a copy of the whole folder it was
// read from, so the next launch starts with it before any network traffic. The folder lies in
// the caches folder, which the system may empty at any time; the cache then starts empty.
#include <DynamicScreenCore/DynamicConfiguration.h>
#include <Primitives/RWLock.h>

#include <filesystem>
#include <mutex>
#include <optional>

namespace orvik {

class ConfigurationBuilder;

class DynamicConfigurationCacheManager {
 public:
  virtual ~DynamicConfigurationCacheManager() = default;
  virtual std::optional<DynamicConfiguration> configuration() const = 0;
  /// Keeps `configuration` and a copy of `folder`; throws when the copy cannot be made.
  virtual void storeConfiguration(const DynamicConfiguration& configuration, const std::filesystem::path& folder) = 0;
  /// Forgets the configuration and deletes its folder; never fails.
  virtual void clearConfiguration() = 0;
};

/// Any thread. Stores and clears run one at a time. A store copies the folder beside the cache
/// first and swaps it in by renaming, so a failed copy leaves the previous cache whole, on disk
/// and in memory; memory changes only after the disk did.
class OnDiskDynamicConfigurationCacheManager final : public DynamicConfigurationCacheManager {
 public:
  /// "DynamicScreenConfiguration" in the container's caches folder.
  static std::filesystem::path defaultFolder();

  /// Restores what `builder` can read from `folder`; anything unreadable means an empty cache.
  /// The builder is not kept.
  explicit OnDiskDynamicConfigurationCacheManager(const ConfigurationBuilder& builder,
                                                  std::filesystem::path folder = defaultFolder());

  std::optional<DynamicConfiguration> configuration() const override { return configuration_.read(); }
  void storeConfiguration(const DynamicConfiguration& configuration, const std::filesystem::path& folder) override;
  void clearConfiguration() override;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::mutex diskMutex_;  // serialises the file operations of stores and clears
  RWLock<std::optional<DynamicConfiguration>> configuration_;
};

}  // namespace orvik

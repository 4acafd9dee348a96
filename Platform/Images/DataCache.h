#pragma once
// A disk cache of original image bytes: one file per key in one private folder, named by the
// SHA-256 of the key (so no key can name a path), written atomically. When the folder grows past
// its size limit, the files used longest ago are removed until it is back under 70 % of it.
//
// Thread-safe. Failures to write or remove are logged and otherwise ignored: a cache miss is
// always an acceptable answer.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::images {

class DataCache {
 public:
  /// A cache in `folder`, created (0700) when missing. Throws StorageError when it cannot be
  /// created.
  explicit DataCache(std::filesystem::path folder, std::size_t sizeLimit = std::size_t{150} << 20);

  /// "<container caches>/<name>"; null when that folder cannot be created. Its entries that do not
  /// hold a whole image are removed on the I/O pool meanwhile (see `removeDamagedEntries`).
  static std::shared_ptr<DataCache> named(std::string_view name, std::size_t sizeLimit = std::size_t{150} << 20);

  /// Removes, with one line each, the entries that hold no whole PNG or JPEG image (cut short,
  /// emptied, noise, a folder in their place): none of them would decode, and until an entry is
  /// shown it is only room taken and a picture that never comes. Returns how many.
  std::size_t removeDamagedEntries();

  const std::filesystem::path& folder() const { return folder_; }
  std::size_t sizeLimit() const { return sizeLimit_; }

  /// The bytes stored under `key`; none when missing or unreadable.
  std::optional<std::string> cachedData(std::string_view key) const;
  bool containsData(std::string_view key) const;
  void storeData(std::string_view key, std::string_view data);
  void removeData(std::string_view key);
  void removeAll();
  /// The bytes the cache's files take now.
  std::size_t totalSize() const;

  /// The file name a key is stored under (64 hexadecimal digits).
  static std::string fileName(std::string_view key);

 private:
  void sweepLocked();

  std::filesystem::path folder_;
  std::size_t sizeLimit_;
  mutable std::mutex mutex_;
  // Bytes written since the folder was last measured; a sweep measures it again.
  std::optional<std::size_t> knownSize_;
};

}  // namespace platform::images

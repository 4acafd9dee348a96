#pragma once
// The exported storage part of the configuration: the absolute folder under which the library
// keeps its remote-file store. Not checked here; a relative path is refused when the remote file
// system is built. Pure value.
#include <MurraKitExport.h>

#include <v2/config/MurraConfig.h>

#include <cstddef>
#include <string>

class MURRAKIT_EXPORT MurraKitMurraConfigStorage {
 public:
  explicit MurraKitMurraConfigStorage(std::string rootDirPath) : storage_{std::move(rootDirPath)} {}
  explicit MurraKitMurraConfigStorage(murra::v2::config::MurraConfig::Storage storage) : storage_(std::move(storage)) {}

  MurraKitMurraConfigStorage doCopyRootDirPath(std::string rootDirPath) const {
    return MurraKitMurraConfigStorage(std::move(rootDirPath));
  }

  const std::string& rootDirPath() const { return storage_.rootDirPath; }

  bool isEqual(const MurraKitMurraConfigStorage& other) const { return storage_ == other.storage_; }
  std::size_t hash() const;
  /// "Storage(rootDirPath=…)".
  std::string description() const;

  const murra::v2::config::MurraConfig::Storage& config() const { return storage_; }

  friend bool operator==(const MurraKitMurraConfigStorage& a, const MurraKitMurraConfigStorage& b) {
    return a.storage_ == b.storage_;
  }

 private:
  murra::v2::config::MurraConfig::Storage storage_;
};

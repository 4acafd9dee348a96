#pragma once
// The exported description of one file slot of an entity type: where the file's remote id sits
// in the entity's JSON data, the extension of its local copy and its upload MIME type. Holds the
// library's own value and forwards to it. Pure value.
#include <MurraKitExport.h>

#include <v2/remote_file/RemoteFileConfig.h>

#include <cstddef>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteFileConfig {
 public:
  MurraKitRemoteFileConfig(murra::v2::json_path::JsonPath::Root jsonPath, std::string extension, std::string mimeType)
      : config_{std::move(jsonPath), std::move(extension), std::move(mimeType)} {}
  explicit MurraKitRemoteFileConfig(murra::v2::remote_file::RemoteFileConfig config) : config_(std::move(config)) {}

  MurraKitRemoteFileConfig doCopyJsonPath(murra::v2::json_path::JsonPath::Root jsonPath, std::string extension,
                                          std::string mimeType) const {
    return MurraKitRemoteFileConfig(config_.copy(std::move(jsonPath), std::move(extension), std::move(mimeType)));
  }

  const murra::v2::json_path::JsonPath::Root& jsonPath() const { return config_.jsonPath; }
  const std::string& extension() const { return config_.extension; }
  const std::string& mimeType() const { return config_.mimeType; }

  bool isEqual(const MurraKitRemoteFileConfig& other) const { return config_ == other.config_; }
  std::size_t hash() const;
  /// "RemoteFileConfig(jsonPath=…, extension=png, mimeType=image/png)".
  std::string description() const;

  const murra::v2::remote_file::RemoteFileConfig& config() const { return config_; }

  friend bool operator==(const MurraKitRemoteFileConfig& a, const MurraKitRemoteFileConfig& b) {
    return a.config_ == b.config_;
  }

 private:
  murra::v2::remote_file::RemoteFileConfig config_;
};

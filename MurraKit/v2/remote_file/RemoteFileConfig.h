#pragma once
// One file slot of an entity type, as the app describes it: where the file's remote id sits in
// the entity's JSON data, the extension of its local copy (without the dot) and the MIME type it
// is uploaded with. Pure value.
#include <v2/json_path/JsonPath.h>

#include <string>

namespace murra::v2::remote_file {

struct RemoteFileConfig {
  json_path::JsonPath::Root jsonPath;
  std::string extension;
  std::string mimeType;

  RemoteFileConfig copy(json_path::JsonPath::Root newPath, std::string newExtension, std::string newMimeType) const {
    return RemoteFileConfig{std::move(newPath), std::move(newExtension), std::move(newMimeType)};
  }
  friend bool operator==(const RemoteFileConfig&, const RemoteFileConfig&) = default;
};

/// "RemoteFileConfig(jsonPath=$.a.b, extension=png, mimeType=image/png)".
std::string toString(const RemoteFileConfig& config);

}  // namespace murra::v2::remote_file

#include <v2/remote_file/RemoteFileConfig.h>

#include <core/TextForm.h>

namespace murra::v2::remote_file {

std::string toString(const RemoteFileConfig& config) {
  return core::TextForm("RemoteFileConfig")
      .field("jsonPath", config.jsonPath.toString())
      .field("extension", config.extension)
      .field("mimeType", config.mimeType)
      .str();
}

}  // namespace murra::v2::remote_file

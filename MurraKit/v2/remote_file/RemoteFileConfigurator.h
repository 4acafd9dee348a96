#pragma once
// Implemented by the app: per project type and per post type, the map from file key (the app's
// name of a file slot, also the key of the entities' remoteFileEntryIds maps) to the slot's
// configuration. An empty map: the type has no files. Called on the library's worker threads.
#include <v2/remote_file/RemoteFileConfig.h>

#include <core/TextForm.h>

#include <map>
#include <string>

namespace murra::v2::remote_file {

using RemoteFileConfigMap = std::map<std::string, RemoteFileConfig>;

class RemoteFileConfigurator {
 public:
  virtual ~RemoteFileConfigurator() = default;
  virtual RemoteFileConfigMap getProjectConfig(const std::string& projectType) = 0;
  virtual RemoteFileConfigMap getPostConfig(const std::string& postType) = 0;
  /// Its text form in the configuration's; by default the class name and address.
  virtual std::string description() const { return core::objectDescription(this, typeid(*this)); }
};

}  // namespace murra::v2::remote_file

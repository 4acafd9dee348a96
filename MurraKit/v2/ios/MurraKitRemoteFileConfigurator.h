#pragma once
// The protocol the app adopts to say, per project type and per post type, which file keys an
// entity's data holds and how each file is stored. It is the library's own configurator
// interface: the library calls the app's object directly, on its worker threads, several at once.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitRemoteFileConfig.h>

#include <v2/remote_file/RemoteFileConfigurator.h>

#include <map>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteFileConfigurator : public murra::v2::remote_file::RemoteFileConfigurator {
 public:
  using ConfigMap = std::map<std::string, MurraKitRemoteFileConfig>;

  ~MurraKitRemoteFileConfigurator() override;

  /// File key to slot; empty when the type has no files.
  virtual ConfigMap getProjectConfigProjectType(const std::string& projectType) = 0;
  virtual ConfigMap getPostConfigPostType(const std::string& postType) = 0;

  // The library's side of the same questions.
  murra::v2::remote_file::RemoteFileConfigMap getProjectConfig(const std::string& projectType) final;
  murra::v2::remote_file::RemoteFileConfigMap getPostConfig(const std::string& postType) final;
};

/*
 * Answers the library's two questions by asking the app's overrides and unwrapping each exported
 * config they return, under the same key. Nothing is cached, so each question reaches the app
 * again, and an empty map stays empty.
 */
#include <v2/ios/MurraKitRemoteFileConfigurator.h>

namespace {

murra::v2::remote_file::RemoteFileConfigMap library(const MurraKitRemoteFileConfigurator::ConfigMap& configs) {
  murra::v2::remote_file::RemoteFileConfigMap map;
  for (const auto& [key, config] : configs) map.emplace(key, config.config());
  return map;
}

}  // namespace

MurraKitRemoteFileConfigurator::~MurraKitRemoteFileConfigurator() = default;

murra::v2::remote_file::RemoteFileConfigMap MurraKitRemoteFileConfigurator::getProjectConfig(
    const std::string& projectType) {
  return library(getProjectConfigProjectType(projectType));
}

murra::v2::remote_file::RemoteFileConfigMap MurraKitRemoteFileConfigurator::getPostConfig(const std::string& postType) {
  return library(getPostConfigPostType(postType));
}

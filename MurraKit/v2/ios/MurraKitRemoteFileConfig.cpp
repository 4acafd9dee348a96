/*
 * Computes the config's hash from its three fields and takes its text from the library.
 */
#include <v2/ios/MurraKitRemoteFileConfig.h>

#include <core/Hashing.h>

std::size_t MurraKitRemoteFileConfig::hash() const {
  return murra::core::hashFields(config_.jsonPath, config_.extension, config_.mimeType);
}

std::string MurraKitRemoteFileConfig::description() const { return murra::v2::remote_file::toString(config_); }

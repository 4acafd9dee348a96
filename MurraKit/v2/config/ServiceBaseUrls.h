#pragma once
// The base URLs the library holds itself rather than asking the app's URL provider: the file
// storage service's and the image CDN's, chosen by the configured environment. In development
// both point at the local services (`MurraConfig::Network::developmentServicesBaseUrl`, by
// default the loopback port `run.sh` starts them on); the production hosts are settings of the
// library (neither service publishes a fixed address of its own).
#include <v2/config/MurraConfig.h>

#include <string>
#include <string_view>

namespace murra::v2::config {

/// Production: the file service's host; development: "<local services>/murra-files".
std::string fileServiceBaseUrl(MurraConfig::App::Environment environment,
                               std::string_view localServices = kLocalServicesBaseUrl);
/// Ends with "/"; the image URL builder appends "raw_files/" and the remote id.
std::string imageCdnBaseUrl(MurraConfig::App::Environment environment,
                            std::string_view localServices = kLocalServicesBaseUrl);

}  // namespace murra::v2::config

#include <v2/config/ServiceBaseUrls.h>

#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteImageUrlProvider.h>

namespace murra::v2::config {

std::string fileServiceBaseUrl(MurraConfig::App::Environment environment, std::string_view localServices) {
  if (environment == MurraConfig::App::Environment::PRODUCTION)
    return remote_file::RemoteFileApiImpl::kProductionBaseUrl;
  return std::string(localServices) + "/murra-files";
}

std::string imageCdnBaseUrl(MurraConfig::App::Environment environment, std::string_view localServices) {
  if (environment == MurraConfig::App::Environment::PRODUCTION) {
    return remote_file::RemoteImageUrlProviderImpl::kDefaultCdnBaseUrl;
  }
  return std::string(localServices) + "/";
}

}  // namespace murra::v2::config

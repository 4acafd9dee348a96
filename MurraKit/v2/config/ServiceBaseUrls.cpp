/*
 * Collects the service base URLs once and derives from them the file service's URL, the image
 * CDN's URL and the list of URLs that may receive the token. `ask` has to run first, as the other
 * functions work from its result.
 */
#include <v2/config/ServiceBaseUrls.h>

#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteImageUrlProvider.h>

namespace murra::v2::config {

ServiceBaseUrls ServiceBaseUrls::ask(MurraConfig::Network::UrlProvider& provider,
                                     MurraConfig::App::Environment environment) {
  ServiceBaseUrls urls;
  urls.creation = provider.getCreationBaseUrl(environment);
  urls.feedbacks = provider.getFeedbacksBaseUrl(environment);
  urls.performanceTracking = provider.getPerformanceTrackingBaseUrl(environment);
  urls.recommendation = provider.getRecommendationBaseUrl(environment);
  urls.social = provider.getSocialBaseUrl(environment);
  return urls;
}

std::string urlOrigin(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const auto path = url.find_first_of("/?#", scheme + 3);
  return std::string(url.substr(0, path));
}

std::string fileServiceBaseUrl(MurraConfig::App::Environment environment, const ServiceBaseUrls& urls) {
  if (environment == MurraConfig::App::Environment::PRODUCTION)
    return remote_file::RemoteFileApiImpl::kProductionBaseUrl;
  return urlOrigin(urls.creation) + "/murra-files";
}

std::string imageCdnBaseUrl(MurraConfig::App::Environment environment, const ServiceBaseUrls& urls) {
  if (environment == MurraConfig::App::Environment::PRODUCTION) {
    return remote_file::RemoteImageUrlProviderImpl::kDefaultCdnBaseUrl;
  }
  return urlOrigin(urls.creation) + "/";
}

std::vector<std::string> authorizedBaseUrls(const ServiceBaseUrls& urls, const std::string& fileServiceBaseUrl) {
  std::vector<std::string> out{urls.social, urls.recommendation, urls.creation, urls.feedbacks,
                               urls.performanceTracking};
  if (!fileServiceBaseUrl.empty()) out.push_back(fileServiceBaseUrl);
  return out;
}

}  // namespace murra::v2::config

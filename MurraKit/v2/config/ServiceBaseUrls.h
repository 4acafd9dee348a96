#pragma once
// The services' base URLs as one graph uses them: the five the app's URL provider answers, each
// asked once for the configured environment and then shared (the clients and the HTTP client's
// token check read the same answers), and the two the library holds itself, the file storage
// service's and the image CDN's. Production uses the library's own hosts for those two; in
// development they are on the creation service's origin, which is where the local services serve
// every community service (so their address reaches the library through the URL provider).
#include <v2/config/MurraConfig.h>

#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::config {

struct ServiceBaseUrls {
  std::string creation;
  std::string feedbacks;
  std::string performanceTracking;
  std::string recommendation;
  std::string social;

  /// One question per service, in this order: creation, feedbacks, performance tracking,
  /// recommendation, social.
  static ServiceBaseUrls ask(MurraConfig::Network::UrlProvider& provider, MurraConfig::App::Environment environment);

  bool operator==(const ServiceBaseUrls&) const = default;
};

/// "scheme://host[:port]" of a URL; the URL itself when it has no "://".
std::string urlOrigin(std::string_view url);

/// Production: the file service's host; development: "<origin of creation>/murra-files".
std::string fileServiceBaseUrl(MurraConfig::App::Environment environment, const ServiceBaseUrls& urls);
/// Ends with "/"; the image URL builder appends "raw_files/" and the remote id.
std::string imageCdnBaseUrl(MurraConfig::App::Environment environment, const ServiceBaseUrls& urls);

/// The base URLs the access token may go to: the five services, then `fileServiceBaseUrl` (when
/// not empty). Hosts taken from server answers (upload and download URLs) are never added.
std::vector<std::string> authorizedBaseUrls(const ServiceBaseUrls& urls, const std::string& fileServiceBaseUrl);

}  // namespace murra::v2::config

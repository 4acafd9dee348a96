#pragma once
// Where the tracking kit's two services are: settings with the maker's production endpoints as
// defaults, one value for every environment. The facade (or a development build pointing at the
// local services) replaces them.
#include <memory>
#include <string>

namespace platform::net {
class HTTPClient;
}

namespace orvik {

/// A pure value.
struct TrackingKitSettings {
  /// The search-ads attribution-token service: the token is posted to this URL as it is.
  std::string attributionTokenServiceURL = "https://attribution.orvik.io/search-ads/token";
  /// The app-store attribution service: "/app-transaction" is appended.
  std::string appTransactionServiceURL = "https://attribution.orvik.io/store";
  /// Null: the process's shared HTTP client.
  std::shared_ptr<platform::net::HTTPClient> httpClient;
};

}  // namespace orvik

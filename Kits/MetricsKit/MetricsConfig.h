#pragma once
// The metrics kit's settings. Pure value.
#include <Platform/Net/URL.h>

#include <optional>
#include <string>

namespace orvik::metrics {

struct MetricsConfig {
  MetricsConfig() = default;
  /// The arguments in the order the facade passes them (not the field order).
  MetricsConfig(platform::net::URL url, std::optional<std::string> apiKey, std::string regionalizedAppToken,
                std::string appVersion, std::string installationId)
      : url(std::move(url)),
        apiKey(std::move(apiKey)),
        appVersion(std::move(appVersion)),
        regionalizedAppToken(std::move(regionalizedAppToken)),
        installationId(std::move(installationId)) {}

  /// The endpoint's base; payloads go to its child "insert".
  platform::net::URL url;
  /// When present, sent as "Authorization: Bearer <key>". Never logged.
  std::optional<std::string> apiKey;
  std::string appVersion;
  std::string regionalizedAppToken;
  std::string installationId;
};

}  // namespace orvik::metrics

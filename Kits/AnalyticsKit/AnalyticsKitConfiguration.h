#pragma once
// The analytics kit's settings, fixed for the life of the kit. Pure value.
#include <Platform/Net/URL.h>

#include <optional>
#include <string>

namespace orvik::analytics {

struct AnalyticsKitConfiguration {
  /// Stamped into every event and sent as "X-App-Version".
  std::string appVersion;
  /// Sent as "X-App-Key".
  std::string regionalizedAppToken;
  /// The events endpoint's base; a batch goes to its child "insert".
  platform::net::URL baseUrl;
  /// When present, sent as "Authorization: Bearer <key>". Never logged.
  std::optional<std::string> apiKey;
};

}  // namespace orvik::analytics

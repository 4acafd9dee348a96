#pragma once
// The body of the attribution-token post: {"token", "device_type", "app_key", "installation_id"}.
// It holds a credential: it is sent, never logged.
#include <string>

namespace orvik {

/// A pure value.
struct AttributionPayload {
  std::string token;
  std::string deviceType;
  std::string appKey;
  std::string installationId;

  /// The JSON text (keys in snake case); throws platform::json::JsonError for text that is not UTF-8.
  std::string encoded() const;
};

}  // namespace orvik

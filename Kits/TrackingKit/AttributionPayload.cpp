/*
 * Writes the four fields as one JSON object without checking them, so an empty field goes out as
 * "".
 */
#include <Platform/Core/Json.h>
#include <TrackingKit/AttributionPayload.h>

#include <nlohmann/json.hpp>

namespace orvik {

std::string AttributionPayload::encoded() const {
  return platform::json::write(nlohmann::json{
      {"token", token}, {"device_type", deviceType}, {"app_key", appKey}, {"installation_id", installationId}});
}

}  // namespace orvik

#include <AccountKit/REST/Models/ModelsConnectionPublic.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ModelsConnectionPublic::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::active:
      return "active";
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::connectionId:
      return "connection_id";
    case CodingKeys::createdAt:
      return "created_at";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::lastSeen:
      return "last_seen";
    case CodingKeys::updatedAt:
      return "updated_at";
  }
  return {};
}

std::optional<ModelsConnectionPublic::CodingKeys> ModelsConnectionPublic::codingKey(std::string_view text) {
  if (text == "active") return CodingKeys::active;
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "connection_id") return CodingKeys::connectionId;
  if (text == "created_at") return CodingKeys::createdAt;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "last_seen") return CodingKeys::lastSeen;
  if (text == "updated_at") return CodingKeys::updatedAt;
  return std::nullopt;
}

std::size_t ModelsConnectionPublic::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, active);
  detail::hashField(seed, appKey);
  detail::hashField(seed, connectionId);
  detail::hashField(seed, createdAt);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, lastSeen);
  detail::hashField(seed, updatedAt);
  return seed;
}

void to_json(nlohmann::json& json, const ModelsConnectionPublic& value) {
  json = nlohmann::json::object();
  if (value.active) json["active"] = *value.active;
  if (value.appKey) json["app_key"] = *value.appKey;
  if (value.connectionId) json["connection_id"] = *value.connectionId;
  if (value.createdAt) json["created_at"] = *value.createdAt;
  if (value.deviceType) json["device_type"] = *value.deviceType;
  if (value.lastSeen) json["last_seen"] = *value.lastSeen;
  if (value.updatedAt) json["updated_at"] = *value.updatedAt;
}

void from_json(const nlohmann::json& json, ModelsConnectionPublic& value) {
  detail::requireObject(json, "ModelsConnectionPublic");
  value.active = platform::json::optionalBool(json, "active", "ModelsConnectionPublic");
  value.appKey = platform::json::optionalString(json, "app_key", "ModelsConnectionPublic");
  value.connectionId = platform::json::optionalString(json, "connection_id", "ModelsConnectionPublic");
  value.createdAt = platform::json::optionalInt(json, "created_at", "ModelsConnectionPublic");
  value.deviceType = platform::json::optionalString(json, "device_type", "ModelsConnectionPublic");
  value.lastSeen = platform::json::optionalInt(json, "last_seen", "ModelsConnectionPublic");
  value.updatedAt = platform::json::optionalInt(json, "updated_at", "ModelsConnectionPublic");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/ModelsPushToken.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ModelsPushToken::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::connectionId:
      return "connection_id";
    case CodingKeys::createdAt:
      return "created_at";
    case CodingKeys::pushToken:
      return "push_token";
  }
  return {};
}

std::optional<ModelsPushToken::CodingKeys> ModelsPushToken::codingKey(std::string_view text) {
  if (text == "connection_id") return CodingKeys::connectionId;
  if (text == "created_at") return CodingKeys::createdAt;
  if (text == "push_token") return CodingKeys::pushToken;
  return std::nullopt;
}

std::size_t ModelsPushToken::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, connectionId);
  detail::hashField(seed, createdAt);
  detail::hashField(seed, pushToken);
  return seed;
}

void to_json(nlohmann::json& json, const ModelsPushToken& value) {
  json = nlohmann::json::object();
  if (value.connectionId) json["connection_id"] = *value.connectionId;
  if (value.createdAt) json["created_at"] = *value.createdAt;
  if (value.pushToken) json["push_token"] = *value.pushToken;
}

void from_json(const nlohmann::json& json, ModelsPushToken& value) {
  detail::requireObject(json, "ModelsPushToken");
  value.connectionId = platform::json::optionalString(json, "connection_id", "ModelsPushToken");
  value.createdAt = platform::json::optionalInt(json, "created_at", "ModelsPushToken");
  value.pushToken = platform::json::optionalString(json, "push_token", "ModelsPushToken");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/StateResponse.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view StateResponse::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::connections:
      return "connections";
    case CodingKeys::deletionCountDownDays:
      return "deletion_count_down_days";
    case CodingKeys::email:
      return "email";
    case CodingKeys::providers:
      return "providers";
    case CodingKeys::status:
      return "status";
    case CodingKeys::userId:
      return "user_id";
  }
  return {};
}

std::optional<StateResponse::CodingKeys> StateResponse::codingKey(std::string_view text) {
  if (text == "connections") return CodingKeys::connections;
  if (text == "deletion_count_down_days") return CodingKeys::deletionCountDownDays;
  if (text == "email") return CodingKeys::email;
  if (text == "providers") return CodingKeys::providers;
  if (text == "status") return CodingKeys::status;
  if (text == "user_id") return CodingKeys::userId;
  return std::nullopt;
}

std::size_t StateResponse::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, connections);
  detail::hashField(seed, deletionCountDownDays);
  detail::hashField(seed, email);
  detail::hashField(seed, providers);
  detail::hashField(seed, status);
  detail::hashField(seed, userId);
  return seed;
}

void to_json(nlohmann::json& json, const StateResponse& value) {
  json = nlohmann::json::object();
  json["connections"] = value.connections ? nlohmann::json(*value.connections) : nlohmann::json(nullptr);
  if (value.deletionCountDownDays) json["deletion_count_down_days"] = *value.deletionCountDownDays;
  if (value.email) json["email"] = *value.email;
  if (value.providers) json["providers"] = *value.providers;
  json["status"] = value.status;
  json["user_id"] = value.userId;
}

void from_json(const nlohmann::json& json, StateResponse& value) {
  detail::requireObject(json, "StateResponse");
  value.connections = detail::optionalList<ModelsConnectionPublic>(json, "connections", "StateResponse");
  value.deletionCountDownDays = platform::json::optionalInt(json, "deletion_count_down_days", "StateResponse");
  value.email = detail::optionalModel<ModelsEmailCredentialPublic>(json, "email", "StateResponse");
  value.providers = detail::optionalList<ModelsProviderCredentialPublic>(json, "providers", "StateResponse");
  value.status = platform::json::requireString(json, "status", "StateResponse");
  value.userId = platform::json::requireString(json, "user_id", "StateResponse");
}

}  // namespace orvik::account

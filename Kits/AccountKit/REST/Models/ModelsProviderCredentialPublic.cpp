#include <AccountKit/REST/Models/ModelsProviderCredentialPublic.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ModelsProviderCredentialPublic::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::createdAt:
      return "created_at";
    case CodingKeys::provider:
      return "provider";
    case CodingKeys::providerUserId:
      return "provider_user_id";
    case CodingKeys::updatedAt:
      return "updated_at";
  }
  return {};
}

std::optional<ModelsProviderCredentialPublic::CodingKeys> ModelsProviderCredentialPublic::codingKey(
    std::string_view text) {
  if (text == "created_at") return CodingKeys::createdAt;
  if (text == "provider") return CodingKeys::provider;
  if (text == "provider_user_id") return CodingKeys::providerUserId;
  if (text == "updated_at") return CodingKeys::updatedAt;
  return std::nullopt;
}

std::size_t ModelsProviderCredentialPublic::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, createdAt);
  detail::hashField(seed, provider);
  detail::hashField(seed, providerUserId);
  detail::hashField(seed, updatedAt);
  return seed;
}

void to_json(nlohmann::json& json, const ModelsProviderCredentialPublic& value) {
  json = nlohmann::json::object();
  if (value.createdAt) json["created_at"] = *value.createdAt;
  if (value.provider) json["provider"] = *value.provider;
  if (value.providerUserId) json["provider_user_id"] = *value.providerUserId;
  if (value.updatedAt) json["updated_at"] = *value.updatedAt;
}

void from_json(const nlohmann::json& json, ModelsProviderCredentialPublic& value) {
  detail::requireObject(json, "ModelsProviderCredentialPublic");
  value.createdAt = platform::json::optionalInt(json, "created_at", "ModelsProviderCredentialPublic");
  value.provider = platform::json::optionalString(json, "provider", "ModelsProviderCredentialPublic");
  value.providerUserId = platform::json::optionalString(json, "provider_user_id", "ModelsProviderCredentialPublic");
  value.updatedAt = platform::json::optionalInt(json, "updated_at", "ModelsProviderCredentialPublic");
}

}  // namespace orvik::account

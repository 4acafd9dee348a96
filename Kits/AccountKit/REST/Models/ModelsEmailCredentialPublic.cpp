#include <AccountKit/REST/Models/ModelsEmailCredentialPublic.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ModelsEmailCredentialPublic::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::email:
      return "email";
    case CodingKeys::isVerified:
      return "is_verified";
  }
  return {};
}

std::optional<ModelsEmailCredentialPublic::CodingKeys> ModelsEmailCredentialPublic::codingKey(std::string_view text) {
  if (text == "email") return CodingKeys::email;
  if (text == "is_verified") return CodingKeys::isVerified;
  return std::nullopt;
}

std::size_t ModelsEmailCredentialPublic::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, email);
  detail::hashField(seed, isVerified);
  return seed;
}

void to_json(nlohmann::json& json, const ModelsEmailCredentialPublic& value) {
  json = nlohmann::json::object();
  if (value.email) json["email"] = *value.email;
  if (value.isVerified) json["is_verified"] = *value.isVerified;
}

void from_json(const nlohmann::json& json, ModelsEmailCredentialPublic& value) {
  detail::requireObject(json, "ModelsEmailCredentialPublic");
  value.email = platform::json::optionalString(json, "email", "ModelsEmailCredentialPublic");
  value.isVerified = platform::json::optionalBool(json, "is_verified", "ModelsEmailCredentialPublic");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/MailLoginBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MailLoginBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::email:
      return "email";
    case CodingKeys::installationId:
      return "installation_id";
    case CodingKeys::password:
      return "password";
  }
  return {};
}

std::optional<MailLoginBody::CodingKeys> MailLoginBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "email") return CodingKeys::email;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "password") return CodingKeys::password;
  return std::nullopt;
}

std::size_t MailLoginBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, email);
  detail::hashField(seed, installationId);
  detail::hashField(seed, password);
  return seed;
}

void to_json(nlohmann::json& json, const MailLoginBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["email"] = value.email;
  json["installation_id"] = value.installationId;
  json["password"] = value.password;
}

void from_json(const nlohmann::json& json, MailLoginBody& value) {
  detail::requireObject(json, "MailLoginBody");
  value.appKey = platform::json::requireString(json, "app_key", "MailLoginBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "MailLoginBody");
  value.deviceType = platform::json::requireString(json, "device_type", "MailLoginBody");
  value.email = platform::json::requireString(json, "email", "MailLoginBody");
  value.installationId = platform::json::requireString(json, "installation_id", "MailLoginBody");
  value.password = platform::json::requireString(json, "password", "MailLoginBody");
}

}  // namespace orvik::account

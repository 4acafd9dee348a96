#include <AccountKit/REST/Models/MailUpdatePasswordBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MailUpdatePasswordBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::installationId:
      return "installation_id";
    case CodingKeys::oldPassword:
      return "old_password";
    case CodingKeys::password:
      return "password";
  }
  return {};
}

std::optional<MailUpdatePasswordBody::CodingKeys> MailUpdatePasswordBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "old_password") return CodingKeys::oldPassword;
  if (text == "password") return CodingKeys::password;
  return std::nullopt;
}

std::size_t MailUpdatePasswordBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, installationId);
  detail::hashField(seed, oldPassword);
  detail::hashField(seed, password);
  return seed;
}

void to_json(nlohmann::json& json, const MailUpdatePasswordBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["installation_id"] = value.installationId;
  json["old_password"] = value.oldPassword;
  json["password"] = value.password;
}

void from_json(const nlohmann::json& json, MailUpdatePasswordBody& value) {
  detail::requireObject(json, "MailUpdatePasswordBody");
  value.appKey = platform::json::requireString(json, "app_key", "MailUpdatePasswordBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "MailUpdatePasswordBody");
  value.deviceType = platform::json::requireString(json, "device_type", "MailUpdatePasswordBody");
  value.installationId = platform::json::requireString(json, "installation_id", "MailUpdatePasswordBody");
  value.oldPassword = platform::json::requireString(json, "old_password", "MailUpdatePasswordBody");
  value.password = platform::json::requireString(json, "password", "MailUpdatePasswordBody");
}

}  // namespace orvik::account

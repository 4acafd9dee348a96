#include <AccountKit/REST/Models/ResetPasswordSubmitBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ResetPasswordSubmitBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::code:
      return "code";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::installationId:
      return "installation_id";
    case CodingKeys::password:
      return "password";
  }
  return {};
}

std::optional<ResetPasswordSubmitBody::CodingKeys> ResetPasswordSubmitBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "code") return CodingKeys::code;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "password") return CodingKeys::password;
  return std::nullopt;
}

std::size_t ResetPasswordSubmitBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, code);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, installationId);
  detail::hashField(seed, password);
  return seed;
}

void to_json(nlohmann::json& json, const ResetPasswordSubmitBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["code"] = value.code;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["installation_id"] = value.installationId;
  json["password"] = value.password;
}

void from_json(const nlohmann::json& json, ResetPasswordSubmitBody& value) {
  detail::requireObject(json, "ResetPasswordSubmitBody");
  value.appKey = platform::json::requireString(json, "app_key", "ResetPasswordSubmitBody");
  value.code = platform::json::requireString(json, "code", "ResetPasswordSubmitBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "ResetPasswordSubmitBody");
  value.deviceType = platform::json::requireString(json, "device_type", "ResetPasswordSubmitBody");
  value.installationId = platform::json::requireString(json, "installation_id", "ResetPasswordSubmitBody");
  value.password = platform::json::requireString(json, "password", "ResetPasswordSubmitBody");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/OneTimeCodeSubmitOneTimeCodeBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view OneTimeCodeSubmitOneTimeCodeBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::code:
      return "code";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::email:
      return "email";
    case CodingKeys::installationId:
      return "installation_id";
  }
  return {};
}

std::optional<OneTimeCodeSubmitOneTimeCodeBody::CodingKeys> OneTimeCodeSubmitOneTimeCodeBody::codingKey(
    std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "code") return CodingKeys::code;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "email") return CodingKeys::email;
  if (text == "installation_id") return CodingKeys::installationId;
  return std::nullopt;
}

std::size_t OneTimeCodeSubmitOneTimeCodeBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, code);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, email);
  detail::hashField(seed, installationId);
  return seed;
}

void to_json(nlohmann::json& json, const OneTimeCodeSubmitOneTimeCodeBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["code"] = value.code;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["email"] = value.email;
  json["installation_id"] = value.installationId;
}

void from_json(const nlohmann::json& json, OneTimeCodeSubmitOneTimeCodeBody& value) {
  detail::requireObject(json, "OneTimeCodeSubmitOneTimeCodeBody");
  value.appKey = platform::json::requireString(json, "app_key", "OneTimeCodeSubmitOneTimeCodeBody");
  value.code = platform::json::requireString(json, "code", "OneTimeCodeSubmitOneTimeCodeBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "OneTimeCodeSubmitOneTimeCodeBody");
  value.deviceType = platform::json::requireString(json, "device_type", "OneTimeCodeSubmitOneTimeCodeBody");
  value.email = platform::json::requireString(json, "email", "OneTimeCodeSubmitOneTimeCodeBody");
  value.installationId = platform::json::requireString(json, "installation_id", "OneTimeCodeSubmitOneTimeCodeBody");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/MailRegisterBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MailRegisterBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::accessToken:
      return "access_token";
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
    case CodingKeys::redirect:
      return "redirect";
  }
  return {};
}

std::optional<MailRegisterBody::CodingKeys> MailRegisterBody::codingKey(std::string_view text) {
  if (text == "access_token") return CodingKeys::accessToken;
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "email") return CodingKeys::email;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "password") return CodingKeys::password;
  if (text == "redirect") return CodingKeys::redirect;
  return std::nullopt;
}

std::size_t MailRegisterBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, accessToken);
  detail::hashField(seed, appKey);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, email);
  detail::hashField(seed, installationId);
  detail::hashField(seed, password);
  detail::hashField(seed, redirect);
  return seed;
}

void to_json(nlohmann::json& json, const MailRegisterBody& value) {
  json = nlohmann::json::object();
  if (value.accessToken) json["access_token"] = *value.accessToken;
  json["app_key"] = value.appKey;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["email"] = value.email;
  json["installation_id"] = value.installationId;
  json["password"] = value.password;
  if (value.redirect) json["redirect"] = *value.redirect;
}

void from_json(const nlohmann::json& json, MailRegisterBody& value) {
  detail::requireObject(json, "MailRegisterBody");
  value.accessToken = platform::json::optionalString(json, "access_token", "MailRegisterBody");
  value.appKey = platform::json::requireString(json, "app_key", "MailRegisterBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "MailRegisterBody");
  value.deviceType = platform::json::requireString(json, "device_type", "MailRegisterBody");
  value.email = platform::json::requireString(json, "email", "MailRegisterBody");
  value.installationId = platform::json::requireString(json, "installation_id", "MailRegisterBody");
  value.password = platform::json::requireString(json, "password", "MailRegisterBody");
  value.redirect = platform::json::optionalString(json, "redirect", "MailRegisterBody");
}

}  // namespace orvik::account

#include <AccountKit/REST/Models/CrossAuthConnectBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view CrossAuthConnectBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::installationId:
      return "installation_id";
    case CodingKeys::partnerToken:
      return "partner_token";
  }
  return {};
}

std::optional<CrossAuthConnectBody::CodingKeys> CrossAuthConnectBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "partner_token") return CodingKeys::partnerToken;
  return std::nullopt;
}

std::size_t CrossAuthConnectBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, installationId);
  detail::hashField(seed, partnerToken);
  return seed;
}

void to_json(nlohmann::json& json, const CrossAuthConnectBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["installation_id"] = value.installationId;
  if (value.partnerToken) json["partner_token"] = *value.partnerToken;
}

void from_json(const nlohmann::json& json, CrossAuthConnectBody& value) {
  detail::requireObject(json, "CrossAuthConnectBody");
  value.appKey = platform::json::requireString(json, "app_key", "CrossAuthConnectBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "CrossAuthConnectBody");
  value.deviceType = platform::json::requireString(json, "device_type", "CrossAuthConnectBody");
  value.installationId = platform::json::requireString(json, "installation_id", "CrossAuthConnectBody");
  value.partnerToken = platform::json::optionalString(json, "partner_token", "CrossAuthConnectBody");
}

}  // namespace orvik::account

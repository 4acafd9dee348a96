#include <AccountKit/REST/Models/ProviderTokenProviderBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ProviderTokenProviderBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::accessToken:
      return "access_token";
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::deviceLanguage:
      return "device_language";
    case CodingKeys::deviceType:
      return "device_type";
    case CodingKeys::installationId:
      return "installation_id";
    case CodingKeys::providerToken:
      return "provider_token";
  }
  return {};
}

std::optional<ProviderTokenProviderBody::CodingKeys> ProviderTokenProviderBody::codingKey(std::string_view text) {
  if (text == "access_token") return CodingKeys::accessToken;
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "installation_id") return CodingKeys::installationId;
  if (text == "provider_token") return CodingKeys::providerToken;
  return std::nullopt;
}

std::size_t ProviderTokenProviderBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, accessToken);
  detail::hashField(seed, appKey);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, installationId);
  detail::hashField(seed, providerToken);
  return seed;
}

void to_json(nlohmann::json& json, const ProviderTokenProviderBody& value) {
  json = nlohmann::json::object();
  if (value.accessToken) json["access_token"] = *value.accessToken;
  json["app_key"] = value.appKey;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["installation_id"] = value.installationId;
  json["provider_token"] = value.providerToken;
}

void from_json(const nlohmann::json& json, ProviderTokenProviderBody& value) {
  detail::requireObject(json, "ProviderTokenProviderBody");
  value.accessToken = platform::json::optionalString(json, "access_token", "ProviderTokenProviderBody");
  value.appKey = platform::json::requireString(json, "app_key", "ProviderTokenProviderBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language", "ProviderTokenProviderBody");
  value.deviceType = platform::json::requireString(json, "device_type", "ProviderTokenProviderBody");
  value.installationId = platform::json::requireString(json, "installation_id", "ProviderTokenProviderBody");
  value.providerToken = platform::json::requireString(json, "provider_token", "ProviderTokenProviderBody");
}

}  // namespace orvik::account

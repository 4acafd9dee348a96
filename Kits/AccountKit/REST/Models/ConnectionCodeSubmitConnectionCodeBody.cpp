#include <AccountKit/REST/Models/ConnectionCodeSubmitConnectionCodeBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ConnectionCodeSubmitConnectionCodeBody::stringValue(CodingKeys key) {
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
  }
  return {};
}

std::optional<ConnectionCodeSubmitConnectionCodeBody::CodingKeys> ConnectionCodeSubmitConnectionCodeBody::codingKey(
    std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "code") return CodingKeys::code;
  if (text == "device_language") return CodingKeys::deviceLanguage;
  if (text == "device_type") return CodingKeys::deviceType;
  if (text == "installation_id") return CodingKeys::installationId;
  return std::nullopt;
}

std::size_t ConnectionCodeSubmitConnectionCodeBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, code);
  detail::hashField(seed, deviceLanguage);
  detail::hashField(seed, deviceType);
  detail::hashField(seed, installationId);
  return seed;
}

void to_json(nlohmann::json& json, const ConnectionCodeSubmitConnectionCodeBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["code"] = value.code;
  if (value.deviceLanguage) json["device_language"] = *value.deviceLanguage;
  json["device_type"] = value.deviceType;
  json["installation_id"] = value.installationId;
}

void from_json(const nlohmann::json& json, ConnectionCodeSubmitConnectionCodeBody& value) {
  detail::requireObject(json, "ConnectionCodeSubmitConnectionCodeBody");
  value.appKey = platform::json::requireString(json, "app_key", "ConnectionCodeSubmitConnectionCodeBody");
  value.code = platform::json::requireString(json, "code", "ConnectionCodeSubmitConnectionCodeBody");
  value.deviceLanguage = platform::json::optionalString(json, "device_language",
                                                        "ConnectionCodeSubmitConnectionCodeBody");
  value.deviceType = platform::json::requireString(json, "device_type", "ConnectionCodeSubmitConnectionCodeBody");
  value.installationId = platform::json::requireString(json, "installation_id",
                                                       "ConnectionCodeSubmitConnectionCodeBody");
}

}  // namespace orvik::account

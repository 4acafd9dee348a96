#include <AccountKit/REST/Models/MagicLinkRequestMagicLinkBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MagicLinkRequestMagicLinkBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::destinationUrl:
      return "destination_url";
    case CodingKeys::email:
      return "email";
  }
  return {};
}

std::optional<MagicLinkRequestMagicLinkBody::CodingKeys> MagicLinkRequestMagicLinkBody::codingKey(
    std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "destination_url") return CodingKeys::destinationUrl;
  if (text == "email") return CodingKeys::email;
  return std::nullopt;
}

std::size_t MagicLinkRequestMagicLinkBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, destinationUrl);
  detail::hashField(seed, email);
  return seed;
}

void to_json(nlohmann::json& json, const MagicLinkRequestMagicLinkBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["destination_url"] = value.destinationUrl;
  json["email"] = value.email;
}

void from_json(const nlohmann::json& json, MagicLinkRequestMagicLinkBody& value) {
  detail::requireObject(json, "MagicLinkRequestMagicLinkBody");
  value.appKey = platform::json::requireString(json, "app_key", "MagicLinkRequestMagicLinkBody");
  value.destinationUrl = platform::json::requireString(json, "destination_url", "MagicLinkRequestMagicLinkBody");
  value.email = platform::json::requireString(json, "email", "MagicLinkRequestMagicLinkBody");
}

}  // namespace orvik::account

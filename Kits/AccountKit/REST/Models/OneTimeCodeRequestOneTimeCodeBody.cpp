#include <AccountKit/REST/Models/OneTimeCodeRequestOneTimeCodeBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view OneTimeCodeRequestOneTimeCodeBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::email:
      return "email";
  }
  return {};
}

std::optional<OneTimeCodeRequestOneTimeCodeBody::CodingKeys> OneTimeCodeRequestOneTimeCodeBody::codingKey(
    std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "email") return CodingKeys::email;
  return std::nullopt;
}

std::size_t OneTimeCodeRequestOneTimeCodeBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, email);
  return seed;
}

void to_json(nlohmann::json& json, const OneTimeCodeRequestOneTimeCodeBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["email"] = value.email;
}

void from_json(const nlohmann::json& json, OneTimeCodeRequestOneTimeCodeBody& value) {
  detail::requireObject(json, "OneTimeCodeRequestOneTimeCodeBody");
  value.appKey = platform::json::requireString(json, "app_key", "OneTimeCodeRequestOneTimeCodeBody");
  value.email = platform::json::requireString(json, "email", "OneTimeCodeRequestOneTimeCodeBody");
}

}  // namespace orvik::account

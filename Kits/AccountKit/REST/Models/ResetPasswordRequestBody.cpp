#include <AccountKit/REST/Models/ResetPasswordRequestBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ResetPasswordRequestBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::appKey:
      return "app_key";
    case CodingKeys::email:
      return "email";
    case CodingKeys::redirect:
      return "redirect";
  }
  return {};
}

std::optional<ResetPasswordRequestBody::CodingKeys> ResetPasswordRequestBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "email") return CodingKeys::email;
  if (text == "redirect") return CodingKeys::redirect;
  return std::nullopt;
}

std::size_t ResetPasswordRequestBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, email);
  detail::hashField(seed, redirect);
  return seed;
}

void to_json(nlohmann::json& json, const ResetPasswordRequestBody& value) {
  json = nlohmann::json::object();
  json["app_key"] = value.appKey;
  json["email"] = value.email;
  if (value.redirect) json["redirect"] = *value.redirect;
}

void from_json(const nlohmann::json& json, ResetPasswordRequestBody& value) {
  detail::requireObject(json, "ResetPasswordRequestBody");
  value.appKey = platform::json::requireString(json, "app_key", "ResetPasswordRequestBody");
  value.email = platform::json::requireString(json, "email", "ResetPasswordRequestBody");
  value.redirect = platform::json::optionalString(json, "redirect", "ResetPasswordRequestBody");
}

}  // namespace orvik::account

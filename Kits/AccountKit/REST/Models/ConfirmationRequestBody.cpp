#include <AccountKit/REST/Models/ConfirmationRequestBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ConfirmationRequestBody::stringValue(CodingKeys key) {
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

std::optional<ConfirmationRequestBody::CodingKeys> ConfirmationRequestBody::codingKey(std::string_view text) {
  if (text == "app_key") return CodingKeys::appKey;
  if (text == "email") return CodingKeys::email;
  if (text == "redirect") return CodingKeys::redirect;
  return std::nullopt;
}

std::size_t ConfirmationRequestBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, appKey);
  detail::hashField(seed, email);
  detail::hashField(seed, redirect);
  return seed;
}

void to_json(nlohmann::json& json, const ConfirmationRequestBody& value) {
  json = nlohmann::json::object();
  if (value.appKey) json["app_key"] = *value.appKey;
  if (value.email) json["email"] = *value.email;
  if (value.redirect) json["redirect"] = *value.redirect;
}

void from_json(const nlohmann::json& json, ConfirmationRequestBody& value) {
  detail::requireObject(json, "ConfirmationRequestBody");
  value.appKey = platform::json::optionalString(json, "app_key", "ConfirmationRequestBody");
  value.email = platform::json::optionalString(json, "email", "ConfirmationRequestBody");
  value.redirect = platform::json::optionalString(json, "redirect", "ConfirmationRequestBody");
}

}  // namespace orvik::account

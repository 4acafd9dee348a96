#include <AccountKit/REST/Models/TokenRefreshBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view TokenRefreshBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::refreshToken:
      return "refresh_token";
  }
  return {};
}

std::optional<TokenRefreshBody::CodingKeys> TokenRefreshBody::codingKey(std::string_view text) {
  if (text == "refresh_token") return CodingKeys::refreshToken;
  return std::nullopt;
}

std::size_t TokenRefreshBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, refreshToken);
  return seed;
}

void to_json(nlohmann::json& json, const TokenRefreshBody& value) {
  json = nlohmann::json::object();
  json["refresh_token"] = value.refreshToken;
}

void from_json(const nlohmann::json& json, TokenRefreshBody& value) {
  detail::requireObject(json, "TokenRefreshBody");
  value.refreshToken = platform::json::requireString(json, "refresh_token", "TokenRefreshBody");
}

}  // namespace orvik::account

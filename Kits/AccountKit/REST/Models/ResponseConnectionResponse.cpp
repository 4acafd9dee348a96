#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ResponseConnectionResponse::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::accessToken:
      return "access_token";
    case CodingKeys::expiresIn:
      return "expires_in";
    case CodingKeys::expiry:
      return "expiry";
    case CodingKeys::refreshToken:
      return "refresh_token";
    case CodingKeys::tokenType:
      return "token_type";
    case CodingKeys::userId:
      return "user_id";
  }
  return {};
}

std::optional<ResponseConnectionResponse::CodingKeys> ResponseConnectionResponse::codingKey(std::string_view text) {
  if (text == "access_token") return CodingKeys::accessToken;
  if (text == "expires_in") return CodingKeys::expiresIn;
  if (text == "expiry") return CodingKeys::expiry;
  if (text == "refresh_token") return CodingKeys::refreshToken;
  if (text == "token_type") return CodingKeys::tokenType;
  if (text == "user_id") return CodingKeys::userId;
  return std::nullopt;
}

std::size_t ResponseConnectionResponse::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, accessToken);
  detail::hashField(seed, expiresIn);
  detail::hashField(seed, expiry);
  detail::hashField(seed, refreshToken);
  detail::hashField(seed, tokenType);
  detail::hashField(seed, userId);
  return seed;
}

void to_json(nlohmann::json& json, const ResponseConnectionResponse& value) {
  json = nlohmann::json::object();
  if (value.accessToken) json["access_token"] = *value.accessToken;
  if (value.expiresIn) json["expires_in"] = *value.expiresIn;
  if (value.expiry) json["expiry"] = *value.expiry;
  if (value.refreshToken) json["refresh_token"] = *value.refreshToken;
  if (value.tokenType) json["token_type"] = *value.tokenType;
  if (value.userId) json["user_id"] = *value.userId;
}

void from_json(const nlohmann::json& json, ResponseConnectionResponse& value) {
  detail::requireObject(json, "ResponseConnectionResponse");
  value.accessToken = platform::json::optionalString(json, "access_token", "ResponseConnectionResponse");
  value.expiresIn = platform::json::optionalInt(json, "expires_in", "ResponseConnectionResponse");
  value.expiry = platform::json::optionalInt(json, "expiry", "ResponseConnectionResponse");
  value.refreshToken = platform::json::optionalString(json, "refresh_token", "ResponseConnectionResponse");
  value.tokenType = platform::json::optionalString(json, "token_type", "ResponseConnectionResponse");
  value.userId = platform::json::optionalString(json, "user_id", "ResponseConnectionResponse");
}

}  // namespace orvik::account

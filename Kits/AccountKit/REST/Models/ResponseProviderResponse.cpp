#include <AccountKit/REST/Models/ResponseProviderResponse.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ResponseProviderResponse::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::accessToken:
      return "access_token";
    case CodingKeys::conflict:
      return "conflict";
    case CodingKeys::connectionCode:
      return "connection_code";
    case CodingKeys::email:
      return "email";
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

std::optional<ResponseProviderResponse::CodingKeys> ResponseProviderResponse::codingKey(std::string_view text) {
  if (text == "access_token") return CodingKeys::accessToken;
  if (text == "conflict") return CodingKeys::conflict;
  if (text == "connection_code") return CodingKeys::connectionCode;
  if (text == "email") return CodingKeys::email;
  if (text == "expires_in") return CodingKeys::expiresIn;
  if (text == "expiry") return CodingKeys::expiry;
  if (text == "refresh_token") return CodingKeys::refreshToken;
  if (text == "token_type") return CodingKeys::tokenType;
  if (text == "user_id") return CodingKeys::userId;
  return std::nullopt;
}

std::size_t ResponseProviderResponse::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, accessToken);
  detail::hashField(seed, conflict);
  detail::hashField(seed, connectionCode);
  detail::hashField(seed, email);
  detail::hashField(seed, expiresIn);
  detail::hashField(seed, expiry);
  detail::hashField(seed, refreshToken);
  detail::hashField(seed, tokenType);
  detail::hashField(seed, userId);
  return seed;
}

void to_json(nlohmann::json& json, const ResponseProviderResponse& value) {
  json = nlohmann::json::object();
  if (value.accessToken) json["access_token"] = *value.accessToken;
  if (value.conflict) json["conflict"] = *value.conflict;
  if (value.connectionCode) json["connection_code"] = *value.connectionCode;
  if (value.email) json["email"] = *value.email;
  if (value.expiresIn) json["expires_in"] = *value.expiresIn;
  if (value.expiry) json["expiry"] = *value.expiry;
  if (value.refreshToken) json["refresh_token"] = *value.refreshToken;
  if (value.tokenType) json["token_type"] = *value.tokenType;
  if (value.userId) json["user_id"] = *value.userId;
}

void from_json(const nlohmann::json& json, ResponseProviderResponse& value) {
  detail::requireObject(json, "ResponseProviderResponse");
  value.accessToken = platform::json::optionalString(json, "access_token", "ResponseProviderResponse");
  value.conflict = platform::json::optionalBool(json, "conflict", "ResponseProviderResponse");
  value.connectionCode = platform::json::optionalString(json, "connection_code", "ResponseProviderResponse");
  value.email = platform::json::optionalString(json, "email", "ResponseProviderResponse");
  value.expiresIn = platform::json::optionalInt(json, "expires_in", "ResponseProviderResponse");
  value.expiry = platform::json::optionalInt(json, "expiry", "ResponseProviderResponse");
  value.refreshToken = platform::json::optionalString(json, "refresh_token", "ResponseProviderResponse");
  value.tokenType = platform::json::optionalString(json, "token_type", "ResponseProviderResponse");
  value.userId = platform::json::optionalString(json, "user_id", "ResponseProviderResponse");
}

}  // namespace orvik::account

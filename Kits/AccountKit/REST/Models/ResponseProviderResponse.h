#pragma once
// The answer to a provider sign-in: new tokens or a conflict (secrets: tokens, connection code).
// JSON keys are the snake_case forms of the field names; an absent optional field is left out
// of the JSON; on reading, a missing or null optional field is absent, a present value of
// the wrong type fails the whole body, and unknown keys are ignored. Pure value.
#include <AccountKit/REST/ModelSupport.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::account {

struct ResponseProviderResponse {
  enum class CodingKeys {
    accessToken,
    conflict,
    connectionCode,
    email,
    expiresIn,
    expiry,
    refreshToken,
    tokenType,
    userId
  };
  static constexpr std::array<CodingKeys, 9> allCodingKeys{
      CodingKeys::accessToken,  CodingKeys::conflict,  CodingKeys::connectionCode,
      CodingKeys::email,        CodingKeys::expiresIn, CodingKeys::expiry,
      CodingKeys::refreshToken, CodingKeys::tokenType, CodingKeys::userId};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::string> accessToken;
  std::optional<bool> conflict;
  std::optional<std::string> connectionCode;
  std::optional<std::string> email;
  std::optional<std::int64_t> expiresIn;
  std::optional<std::int64_t> expiry;
  std::optional<std::string> refreshToken;
  std::optional<std::string> tokenType;
  std::optional<std::string> userId;

  bool operator==(const ResponseProviderResponse&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const ResponseProviderResponse& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, ResponseProviderResponse& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::ResponseProviderResponse> {
  std::size_t operator()(const orvik::account::ResponseProviderResponse& value) const noexcept {
    return value.hashValue();
  }
};

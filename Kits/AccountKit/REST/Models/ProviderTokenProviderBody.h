#pragma once
// The body of a sign-in with an identity provider's token (secrets: both tokens).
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

struct ProviderTokenProviderBody {
  enum class CodingKeys { accessToken, appKey, deviceLanguage, deviceType, installationId, providerToken };
  static constexpr std::array<CodingKeys, 6> allCodingKeys{CodingKeys::accessToken,    CodingKeys::appKey,
                                                           CodingKeys::deviceLanguage, CodingKeys::deviceType,
                                                           CodingKeys::installationId, CodingKeys::providerToken};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::string> accessToken;
  std::string appKey;
  std::optional<std::string> deviceLanguage;
  std::string deviceType;
  std::string installationId;
  std::string providerToken;

  bool operator==(const ProviderTokenProviderBody&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const ProviderTokenProviderBody& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, ProviderTokenProviderBody& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::ProviderTokenProviderBody> {
  std::size_t operator()(const orvik::account::ProviderTokenProviderBody& value) const noexcept {
    return value.hashValue();
  }
};

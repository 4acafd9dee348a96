#pragma once
// One external sign-in provider attached to an account.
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

struct ModelsProviderCredentialPublic {
  enum class CodingKeys { createdAt, provider, providerUserId, updatedAt };
  static constexpr std::array<CodingKeys, 4> allCodingKeys{CodingKeys::createdAt, CodingKeys::provider,
                                                           CodingKeys::providerUserId, CodingKeys::updatedAt};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::int64_t> createdAt;
  std::optional<std::string> provider;
  std::optional<std::string> providerUserId;
  std::optional<std::int64_t> updatedAt;

  bool operator==(const ModelsProviderCredentialPublic&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const ModelsProviderCredentialPublic& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, ModelsProviderCredentialPublic& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::ModelsProviderCredentialPublic> {
  std::size_t operator()(const orvik::account::ModelsProviderCredentialPublic& value) const noexcept {
    return value.hashValue();
  }
};

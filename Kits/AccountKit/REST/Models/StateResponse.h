#pragma once
// The account snapshot. "connections" is always written (null when absent).
// JSON keys are the snake_case forms of the field names; an absent optional field is left out
// of the JSON (except where said above); on reading, a missing or null optional field is absent, a present value of
// the wrong type fails the whole body, and unknown keys are ignored. Pure value.
#include <AccountKit/REST/ModelSupport.h>
#include <AccountKit/REST/Models/ModelsConnectionPublic.h>
#include <AccountKit/REST/Models/ModelsEmailCredentialPublic.h>
#include <AccountKit/REST/Models/ModelsProviderCredentialPublic.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::account {

struct StateResponse {
  enum class CodingKeys { connections, deletionCountDownDays, email, providers, status, userId };
  static constexpr std::array<CodingKeys, 6> allCodingKeys{CodingKeys::connections, CodingKeys::deletionCountDownDays,
                                                           CodingKeys::email,       CodingKeys::providers,
                                                           CodingKeys::status,      CodingKeys::userId};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::vector<ModelsConnectionPublic>> connections;
  std::optional<std::int64_t> deletionCountDownDays;
  std::optional<ModelsEmailCredentialPublic> email;
  std::optional<std::vector<ModelsProviderCredentialPublic>> providers;
  std::string status;
  std::string userId;

  bool operator==(const StateResponse&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const StateResponse& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, StateResponse& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::StateResponse> {
  std::size_t operator()(const orvik::account::StateResponse& value) const noexcept { return value.hashValue(); }
};

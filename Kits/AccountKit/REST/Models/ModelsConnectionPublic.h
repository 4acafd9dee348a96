#pragma once
// One connection of an account (an app signed in on a device).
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

struct ModelsConnectionPublic {
  enum class CodingKeys { active, appKey, connectionId, createdAt, deviceType, lastSeen, updatedAt };
  static constexpr std::array<CodingKeys, 7> allCodingKeys{
      CodingKeys::active,     CodingKeys::appKey,   CodingKeys::connectionId, CodingKeys::createdAt,
      CodingKeys::deviceType, CodingKeys::lastSeen, CodingKeys::updatedAt};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<bool> active;
  std::optional<std::string> appKey;
  std::optional<std::string> connectionId;
  std::optional<std::int64_t> createdAt;
  std::optional<std::string> deviceType;
  std::optional<std::int64_t> lastSeen;
  std::optional<std::int64_t> updatedAt;

  bool operator==(const ModelsConnectionPublic&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const ModelsConnectionPublic& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, ModelsConnectionPublic& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::ModelsConnectionPublic> {
  std::size_t operator()(const orvik::account::ModelsConnectionPublic& value) const noexcept {
    return value.hashValue();
  }
};

#pragma once
// The body of a request for a password-reset mail.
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

struct ResetPasswordRequestBody {
  enum class CodingKeys { appKey, email, redirect };
  static constexpr std::array<CodingKeys, 3> allCodingKeys{CodingKeys::appKey, CodingKeys::email, CodingKeys::redirect};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::string appKey;
  std::string email;
  std::optional<std::string> redirect;

  bool operator==(const ResetPasswordRequestBody&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const ResetPasswordRequestBody& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, ResetPasswordRequestBody& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::ResetPasswordRequestBody> {
  std::size_t operator()(const orvik::account::ResetPasswordRequestBody& value) const noexcept {
    return value.hashValue();
  }
};

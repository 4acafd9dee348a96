#pragma once
// The body of a password change (secrets: both passwords).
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

struct MailUpdatePasswordBody {
  enum class CodingKeys { appKey, deviceLanguage, deviceType, installationId, oldPassword, password };
  static constexpr std::array<CodingKeys, 6> allCodingKeys{CodingKeys::appKey,      CodingKeys::deviceLanguage,
                                                           CodingKeys::deviceType,  CodingKeys::installationId,
                                                           CodingKeys::oldPassword, CodingKeys::password};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::string appKey;
  std::optional<std::string> deviceLanguage;
  std::string deviceType;
  std::string installationId;
  std::string oldPassword;
  std::string password;

  bool operator==(const MailUpdatePasswordBody&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const MailUpdatePasswordBody& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, MailUpdatePasswordBody& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::MailUpdatePasswordBody> {
  std::size_t operator()(const orvik::account::MailUpdatePasswordBody& value) const noexcept {
    return value.hashValue();
  }
};

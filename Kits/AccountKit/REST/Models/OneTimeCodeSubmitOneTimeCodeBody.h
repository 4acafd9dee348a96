#pragma once
// The body that submits a one-time code (a secret).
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

struct OneTimeCodeSubmitOneTimeCodeBody {
  enum class CodingKeys { appKey, code, deviceLanguage, deviceType, email, installationId };
  static constexpr std::array<CodingKeys, 6> allCodingKeys{CodingKeys::appKey,         CodingKeys::code,
                                                           CodingKeys::deviceLanguage, CodingKeys::deviceType,
                                                           CodingKeys::email,          CodingKeys::installationId};
  /// The key's JSON text.
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::string appKey;
  std::string code;
  std::optional<std::string> deviceLanguage;
  std::string deviceType;
  std::string email;
  std::string installationId;

  bool operator==(const OneTimeCodeSubmitOneTimeCodeBody&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const OneTimeCodeSubmitOneTimeCodeBody& value);
/// Throws platform::json::JsonError naming the key when the body does not fit.
void from_json(const nlohmann::json& json, OneTimeCodeSubmitOneTimeCodeBody& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::OneTimeCodeSubmitOneTimeCodeBody> {
  std::size_t operator()(const orvik::account::OneTimeCodeSubmitOneTimeCodeBody& value) const noexcept {
    return value.hashValue();
  }
};

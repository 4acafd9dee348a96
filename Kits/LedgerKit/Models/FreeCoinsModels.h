#pragma once
// The ledger service's free-coins models and its error body. Every member is optional; members
// are in alphabetical order, which is the order of the member-wise construction, the coding, the
// equality test and hashing. JSON keys are the snake_case names of `CodingKeys`; an absent member
// is left out of the JSON (never null); on reading, a missing or null member is absent, a member
// of the wrong type (a fraction or text where an integer is expected, a number where a boolean
// is) fails the whole body, and other keys (the camel-case names included) are ignored. Pure
// values.
#include <LedgerKit/Models/LedgerModels.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::ledger {

/// The body of a free-coins claim.
struct AppSpecificClaimFreeCoinsBody {
  enum class CodingKeys { currency };
  static constexpr std::array<CodingKeys, 1> allCodingKeys{CodingKeys::currency};
  static std::string_view stringValue(CodingKeys key);
  /// The key with exactly this JSON text (case-sensitive).
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::string> currency;

  bool operator==(const AppSpecificClaimFreeCoinsBody&) const = default;
  std::size_t hashValue() const;
};

/// The answer of a free-coins claim: granted (`claimSucceed`) with the new `balance`, and the wait
/// to the next claim.
struct AppSpecificClaimFreeCoinsResponse {
  enum class CodingKeys { balance, claimSucceed, secToWaitBeforeNextClaim };
  static constexpr std::array<CodingKeys, 3> allCodingKeys{CodingKeys::balance, CodingKeys::claimSucceed,
                                                           CodingKeys::secToWaitBeforeNextClaim};
  static std::string_view stringValue(CodingKeys key);
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<Balance> balance;
  std::optional<bool> claimSucceed;
  std::optional<std::int64_t> secToWaitBeforeNextClaim;

  bool operator==(const AppSpecificClaimFreeCoinsResponse&) const = default;
  std::size_t hashValue() const;
};

/// The body of the question how long until the next claim.
struct AppSpecificRemainingTimeClaimBody {
  enum class CodingKeys { currency };
  static constexpr std::array<CodingKeys, 1> allCodingKeys{CodingKeys::currency};
  static std::string_view stringValue(CodingKeys key);
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::string> currency;

  bool operator==(const AppSpecificRemainingTimeClaimBody&) const = default;
  std::size_t hashValue() const;
};

struct AppSpecificRemainingTimeClaimResponse {
  enum class CodingKeys { canClaim, secToWaitBeforeNextClaim };
  static constexpr std::array<CodingKeys, 2> allCodingKeys{CodingKeys::canClaim, CodingKeys::secToWaitBeforeNextClaim};
  static std::string_view stringValue(CodingKeys key);
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<bool> canClaim;
  std::optional<std::int64_t> secToWaitBeforeNextClaim;

  bool operator==(const AppSpecificRemainingTimeClaimResponse&) const = default;
  std::size_t hashValue() const;
};

/// The ledger service's error body (the service classifies failures by status alone; this is kept
/// with its JSON form).
struct ErrorsHttpError {
  enum class CodingKeys { kind, message };
  static constexpr std::array<CodingKeys, 2> allCodingKeys{CodingKeys::kind, CodingKeys::message};
  static std::string_view stringValue(CodingKeys key);
  static std::optional<CodingKeys> codingKey(std::string_view text);

  std::optional<std::string> kind;
  std::optional<std::string> message;

  bool operator==(const ErrorsHttpError&) const = default;
  std::size_t hashValue() const;
};

void to_json(nlohmann::json& json, const AppSpecificClaimFreeCoinsBody& value);
void from_json(const nlohmann::json& json, AppSpecificClaimFreeCoinsBody& value);
void to_json(nlohmann::json& json, const AppSpecificClaimFreeCoinsResponse& value);
void from_json(const nlohmann::json& json, AppSpecificClaimFreeCoinsResponse& value);
void to_json(nlohmann::json& json, const AppSpecificRemainingTimeClaimBody& value);
void from_json(const nlohmann::json& json, AppSpecificRemainingTimeClaimBody& value);
void to_json(nlohmann::json& json, const AppSpecificRemainingTimeClaimResponse& value);
void from_json(const nlohmann::json& json, AppSpecificRemainingTimeClaimResponse& value);
void to_json(nlohmann::json& json, const ErrorsHttpError& value);
void from_json(const nlohmann::json& json, ErrorsHttpError& value);

}  // namespace orvik::ledger

#define ORVIK_LEDGER_MODEL_HASH(Type)                                                             \
  template <>                                                                                     \
  struct std::hash<orvik::ledger::Type> {                                                         \
    std::size_t operator()(const orvik::ledger::Type& v) const noexcept { return v.hashValue(); } \
  };
ORVIK_LEDGER_MODEL_HASH(AppSpecificClaimFreeCoinsBody)
ORVIK_LEDGER_MODEL_HASH(AppSpecificClaimFreeCoinsResponse)
ORVIK_LEDGER_MODEL_HASH(AppSpecificRemainingTimeClaimBody)
ORVIK_LEDGER_MODEL_HASH(AppSpecificRemainingTimeClaimResponse)
ORVIK_LEDGER_MODEL_HASH(ErrorsHttpError)
#undef ORVIK_LEDGER_MODEL_HASH

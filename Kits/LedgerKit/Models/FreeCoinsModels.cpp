/*
 * Converts the free-coins models to and from JSON, maps their coding keys to JSON text and back,
 * and hashes them. Writing starts from an empty object and adds only the members that are present;
 * reading checks for an object first and then assigns every member, present or not. The JSON key
 * texts stand both in stringValue and in the converters, which do not call it, so a renamed key
 * has to change in both places.
 */
#include <LedgerKit/Models/FreeCoinsModels.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::ledger {

using account::detail::hashField;
using account::detail::requireObject;
using platform::json::optionalBool;
using platform::json::optionalInt;
using platform::json::optionalString;

namespace {

/// The key whose JSON text is exactly `text`, among a model's keys.
template <typename Model>
std::optional<typename Model::CodingKeys> keyNamed(std::string_view text) {
  // Scans allCodingKeys, so an enumerator left out of that array is never found. The match is
  // exact: for the claim response "claim_succeed" gives a key, while "claimSucceed" gives none.
  for (auto key : Model::allCodingKeys) {
    if (Model::stringValue(key) == text) return key;
  }
  return std::nullopt;
}

// Missing and null both give none without reaching balanceFromJson, which throws on anything but
// an object of integers. The caller has already checked that json is an object; `what` names the
// member in the error.
std::optional<Balance> optionalBalance(const nlohmann::json& json, const char* what) {
  auto found = json.find("balance");
  if (found == json.end() || found->is_null()) return std::nullopt;
  return balanceFromJson(*found, what);
}

}  // namespace

// The parameter is unnamed because the sole key has one text; a second enumerator would need a
// switch here.
std::string_view AppSpecificClaimFreeCoinsBody::stringValue(CodingKeys) { return "currency"; }
std::optional<AppSpecificClaimFreeCoinsBody::CodingKeys> AppSpecificClaimFreeCoinsBody::codingKey(
    std::string_view text) {
  return keyNamed<AppSpecificClaimFreeCoinsBody>(text);
}
std::size_t AppSpecificClaimFreeCoinsBody::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, currency);
  return seed;
}

std::string_view AppSpecificClaimFreeCoinsResponse::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::balance:
      return "balance";
    case CodingKeys::claimSucceed:
      return "claim_succeed";
    case CodingKeys::secToWaitBeforeNextClaim:
      return "sec_to_wait_before_next_claim";
  }
  // Reached only by a value outside the enumeration, which gets an empty text.
  return {};
}
std::optional<AppSpecificClaimFreeCoinsResponse::CodingKeys> AppSpecificClaimFreeCoinsResponse::codingKey(
    std::string_view text) {
  return keyNamed<AppSpecificClaimFreeCoinsResponse>(text);
}
// Covers the same members as the defaulted equality. Leaving one out would only add collisions,
// but hashing something equality ignores would let equal values hash differently.
std::size_t AppSpecificClaimFreeCoinsResponse::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, balance);
  hashField(seed, claimSucceed);
  hashField(seed, secToWaitBeforeNextClaim);
  return seed;
}

std::string_view AppSpecificRemainingTimeClaimBody::stringValue(CodingKeys) { return "currency"; }
std::optional<AppSpecificRemainingTimeClaimBody::CodingKeys> AppSpecificRemainingTimeClaimBody::codingKey(
    std::string_view text) {
  return keyNamed<AppSpecificRemainingTimeClaimBody>(text);
}
std::size_t AppSpecificRemainingTimeClaimBody::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, currency);
  return seed;
}

// The wait key has the same text as in the claim response, yet the two CodingKeys are separate
// types and cannot be interchanged.
std::string_view AppSpecificRemainingTimeClaimResponse::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::canClaim:
      return "can_claim";
    case CodingKeys::secToWaitBeforeNextClaim:
      return "sec_to_wait_before_next_claim";
  }
  return {};
}
std::optional<AppSpecificRemainingTimeClaimResponse::CodingKeys> AppSpecificRemainingTimeClaimResponse::codingKey(
    std::string_view text) {
  return keyNamed<AppSpecificRemainingTimeClaimResponse>(text);
}
std::size_t AppSpecificRemainingTimeClaimResponse::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, canClaim);
  hashField(seed, secToWaitBeforeNextClaim);
  return seed;
}

std::string_view ErrorsHttpError::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::kind:
      return "kind";
    case CodingKeys::message:
      return "message";
  }
  return {};
}
std::optional<ErrorsHttpError::CodingKeys> ErrorsHttpError::codingKey(std::string_view text) {
  return keyNamed<ErrorsHttpError>(text);
}
std::size_t ErrorsHttpError::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, kind);
  hashField(seed, message);
  return seed;
}

void to_json(nlohmann::json& json, const AppSpecificClaimFreeCoinsBody& value) {
  // Replaces whatever json held, so a body without a currency is written as {} and not as null.
  json = nlohmann::json::object();
  if (value.currency) json["currency"] = *value.currency;
}
void from_json(const nlohmann::json& json, AppSpecificClaimFreeCoinsBody& value) {
  requireObject(json, "AppSpecificClaimFreeCoinsBody");
  // Assigned even when the key is missing, so a reused value does not keep an earlier currency.
  value.currency = optionalString(json, "currency", "AppSpecificClaimFreeCoinsBody");
}

void to_json(nlohmann::json& json, const AppSpecificClaimFreeCoinsResponse& value) {
  json = nlohmann::json::object();
  if (value.balance) json["balance"] = *value.balance;
  // Tests presence, not truth: a claimSucceed holding false is still written as "claim_succeed":
  // false, and only an absent one is left out. A wait of 0 is likewise written.
  if (value.claimSucceed) json["claim_succeed"] = *value.claimSucceed;
  if (value.secToWaitBeforeNextClaim) json["sec_to_wait_before_next_claim"] = *value.secToWaitBeforeNextClaim;
}
void from_json(const nlohmann::json& json, AppSpecificClaimFreeCoinsResponse& value) {
  constexpr const char* kModel = "AppSpecificClaimFreeCoinsResponse";
  requireObject(json, kModel);
  // Members are assigned one by one. If claim_succeed then has the wrong type, the exception
  // leaves the new balance beside the old other members, so a caller must discard the value after
  // a failure.
  value.balance = optionalBalance(json, "AppSpecificClaimFreeCoinsResponse.balance");
  value.claimSucceed = optionalBool(json, "claim_succeed", kModel);
  value.secToWaitBeforeNextClaim = optionalInt(json, "sec_to_wait_before_next_claim", kModel);
}

void to_json(nlohmann::json& json, const AppSpecificRemainingTimeClaimBody& value) {
  json = nlohmann::json::object();
  if (value.currency) json["currency"] = *value.currency;
}
void from_json(const nlohmann::json& json, AppSpecificRemainingTimeClaimBody& value) {
  requireObject(json, "AppSpecificRemainingTimeClaimBody");
  value.currency = optionalString(json, "currency", "AppSpecificRemainingTimeClaimBody");
}

void to_json(nlohmann::json& json, const AppSpecificRemainingTimeClaimResponse& value) {
  json = nlohmann::json::object();
  // A canClaim of false with a wait of 90 gives {"can_claim": false,
  // "sec_to_wait_before_next_claim": 90}.
  if (value.canClaim) json["can_claim"] = *value.canClaim;
  if (value.secToWaitBeforeNextClaim) json["sec_to_wait_before_next_claim"] = *value.secToWaitBeforeNextClaim;
}
void from_json(const nlohmann::json& json, AppSpecificRemainingTimeClaimResponse& value) {
  constexpr const char* kModel = "AppSpecificRemainingTimeClaimResponse";
  requireObject(json, kModel);
  // Stays none when the key is missing, which a caller must tell apart from an explicit false.
  value.canClaim = optionalBool(json, "can_claim", kModel);
  value.secToWaitBeforeNextClaim = optionalInt(json, "sec_to_wait_before_next_claim", kModel);
}

void to_json(nlohmann::json& json, const ErrorsHttpError& value) {
  json = nlohmann::json::object();
  if (value.kind) json["kind"] = *value.kind;
  if (value.message) json["message"] = *value.message;
}
void from_json(const nlohmann::json& json, ErrorsHttpError& value) {
  // Only the two keys below are looked up, so an error object with neither of them reads as a
  // value with both members absent.
  requireObject(json, "ErrorsHttpError");
  value.kind = optionalString(json, "kind", "ErrorsHttpError");
  value.message = optionalString(json, "message", "ErrorsHttpError");
}

}  // namespace orvik::ledger

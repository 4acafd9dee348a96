/*
 * Converts the wallet models to and from JSON and hashes them. Optional members are skipped on
 * writing when absent, while the purchase body writes and demands all of its members. Balances are
 * read through balanceFromJson, which the free-coins models use as well, so both accept the same
 * shape.
 */
#include <LedgerKit/Models/LedgerModels.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::ledger {

using account::detail::hashField;
using account::detail::requireObject;

std::size_t ModelsLedgerOverview::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, wallet);
  return seed;
}

// Takes in every member that equality compares; a new member belongs here too, or bodies differing
// only in it will collide.
std::size_t WalletPurchaseWithCoinsBody::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, amount);
  hashField(seed, currency);
  hashField(seed, purchaseName);
  return seed;
}

std::size_t UserTransferOwnershipBody::hashValue() const {
  std::size_t seed = 0;
  hashField(seed, userIdToDrop);
  hashField(seed, userIdToKeep);
  return seed;
}

Balance balanceFromJson(const nlohmann::json& json, const char* what) {
  return account::detail::integerMap<Balance>(json, what);
}

void to_json(nlohmann::json& json, const ModelsLedgerOverview& value) {
  json = nlohmann::json::object();
  if (value.wallet) json["wallet"] = *value.wallet;
}

void from_json(const nlohmann::json& json, ModelsLedgerOverview& value) {
  requireObject(json, "ModelsLedgerOverview");
  auto wallet = json.find("wallet");
  // Cleared before the lookup, so a reused value ends without a wallet when the key is missing,
  // null or fails to parse.
  value.wallet = std::nullopt;
  if (wallet != json.end() && !wallet->is_null())
    value.wallet = balanceFromJson(*wallet, "ModelsLedgerOverview.wallet");
}

void to_json(nlohmann::json& json, const WalletPurchaseWithCoinsBody& value) {
  // nlohmann reads a list of pairs that each start with a string as an object. Nothing is skipped:
  // a default body gives amount 0 and two empty strings.
  json = {{"amount", value.amount}, {"currency", value.currency}, {"purchase_name", value.purchaseName}};
}

void from_json(const nlohmann::json& json, WalletPurchaseWithCoinsBody& value) {
  requireObject(json, "WalletPurchaseWithCoinsBody");
  // Each require call throws on a missing or mistyped member, leaving the members before it
  // already overwritten.
  value.amount = platform::json::requireInt(json, "amount", "WalletPurchaseWithCoinsBody");
  value.currency = platform::json::requireString(json, "currency", "WalletPurchaseWithCoinsBody");
  value.purchaseName = platform::json::requireString(json, "purchase_name", "WalletPurchaseWithCoinsBody");
}

void to_json(nlohmann::json& json, const UserTransferOwnershipBody& value) {
  json = nlohmann::json::object();
  // With only userIdToKeep set to "u2" the result is {"user_id_to_keep": "u2"}.
  if (value.userIdToDrop) json["user_id_to_drop"] = *value.userIdToDrop;
  if (value.userIdToKeep) json["user_id_to_keep"] = *value.userIdToKeep;
}

void from_json(const nlohmann::json& json, UserTransferOwnershipBody& value) {
  requireObject(json, "UserTransferOwnershipBody");
  value.userIdToDrop = platform::json::optionalString(json, "user_id_to_drop", "UserTransferOwnershipBody");
  value.userIdToKeep = platform::json::optionalString(json, "user_id_to_keep", "UserTransferOwnershipBody");
}

}  // namespace orvik::ledger

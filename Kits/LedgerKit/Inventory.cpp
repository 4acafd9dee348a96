/*
 * Builds the JSON form of the public snapshots and the empty inventory.
 */
#include <LedgerKit/Inventory.h>

#include <nlohmann/json.hpp>

namespace orvik::ledger {

nlohmann::json Wallet::toJson() const {
  // Starting from an object makes a wallet without currencies {} instead of null.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [currency, amount] : balance) json[currency] = amount;
  return json;
}

std::shared_ptr<const Inventory> Inventory::empty() {
  return std::make_shared<const Inventory>(Internal::Inventory{Internal::Wallet::empty()});
}

nlohmann::json Inventory::toJson() const { return {{"wallet", wallet->toJson()}}; }

}  // namespace orvik::ledger

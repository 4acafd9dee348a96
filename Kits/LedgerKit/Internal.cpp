/*
 * Converts between the inventory and its stored JSON text. Writing is strict about the shape,
 * while reading turns every standard exception and structural mismatch into nullopt.
 */
#include <LedgerKit/Internal.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik::ledger::Internal {

const Wallet& Wallet::empty() {
  static const Wallet instance{};
  return instance;
}

std::string encodeDocument(const std::optional<Inventory>& inventory) {
  if (!inventory) return "null";
  // The balance starts as an empty object, so a wallet without currencies is written as
  // {"wallet":{"balance":{}}} and stays distinct from "null".
  nlohmann::json document = {{"wallet", {{"balance", nlohmann::json::object()}}}};
  for (const auto& [currency, amount] : inventory->wallet.balance) document["wallet"]["balance"][currency] = amount;
  return platform::json::write(document);
}

std::optional<Inventory> decodeDocument(std::string_view document) {
  try {
    const nlohmann::json json = platform::json::parse(document);
    // The literal null written for no inventory parses without error and ends here.
    if (!json.is_object()) return std::nullopt;
    auto wallet = json.find("wallet");
    if (wallet == json.end() || !wallet->is_object()) return std::nullopt;
    auto balance = wallet->find("balance");
    if (balance == wallet->end()) return std::nullopt;
    return Inventory{Wallet{balanceFromJson(*balance, "wallet.balance")}};
  } catch (const std::exception&) {
    // An unreadable document reads as no inventory; the next successful operation replaces it.
    return std::nullopt;
  }
}

}  // namespace orvik::ledger::Internal

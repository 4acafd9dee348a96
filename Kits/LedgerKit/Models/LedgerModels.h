#pragma once
// The ledger service's wallet models: the overview answer, the coin purchase body and the body
// for moving one user's holdings to another (kept with its JSON form only; nothing sends it).
// JSON keys are the snake_case forms of the member names; an absent optional member is left out
// of the JSON; on reading, a missing or null optional member is absent, a required member missing
// or of the wrong type fails the whole body, and unknown keys are ignored. Balances are integers:
// a fraction or a number written as text fails the body. Pure values.
#include <AccountKit/REST/ModelSupport.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orvik::ledger {

/// Currency id to coin balance.
using Balance = std::map<std::string, std::int64_t>;

/// The answer of GET "/overview".
struct ModelsLedgerOverview {
  std::optional<Balance> wallet;

  bool operator==(const ModelsLedgerOverview&) const = default;
  std::size_t hashValue() const;
};

/// The body of POST "/wallet/purchase"; every member is required.
struct WalletPurchaseWithCoinsBody {
  std::int64_t amount = 0;
  std::string currency;
  std::string purchaseName;

  bool operator==(const WalletPurchaseWithCoinsBody&) const = default;
  std::size_t hashValue() const;
};

struct UserTransferOwnershipBody {
  std::optional<std::string> userIdToDrop;
  std::optional<std::string> userIdToKeep;

  bool operator==(const UserTransferOwnershipBody&) const = default;
  std::size_t hashValue() const;
};

/// Reads a balance object (every member an integer); throws platform::json::JsonError naming
/// `what` otherwise.
Balance balanceFromJson(const nlohmann::json& json, const char* what);

void to_json(nlohmann::json& json, const ModelsLedgerOverview& value);
void from_json(const nlohmann::json& json, ModelsLedgerOverview& value);
void to_json(nlohmann::json& json, const WalletPurchaseWithCoinsBody& value);
void from_json(const nlohmann::json& json, WalletPurchaseWithCoinsBody& value);
void to_json(nlohmann::json& json, const UserTransferOwnershipBody& value);
void from_json(const nlohmann::json& json, UserTransferOwnershipBody& value);

}  // namespace orvik::ledger

template <>
struct std::hash<orvik::ledger::ModelsLedgerOverview> {
  std::size_t operator()(const orvik::ledger::ModelsLedgerOverview& v) const noexcept { return v.hashValue(); }
};
template <>
struct std::hash<orvik::ledger::WalletPurchaseWithCoinsBody> {
  std::size_t operator()(const orvik::ledger::WalletPurchaseWithCoinsBody& v) const noexcept { return v.hashValue(); }
};
template <>
struct std::hash<orvik::ledger::UserTransferOwnershipBody> {
  std::size_t operator()(const orvik::ledger::UserTransferOwnershipBody& v) const noexcept { return v.hashValue(); }
};

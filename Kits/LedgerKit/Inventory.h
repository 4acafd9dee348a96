#pragma once
// What the ledger facade hands out: read-only snapshots of the coin wallet (`Wallet`: currency
// id to balance) and of the inventory that holds it, and the observer protocol through which the
// facade announces every stored change. Snapshots are immutable and shared (one `Inventory`
// object goes to every observer of one change); equality compares contents, never identity.
#include <LedgerKit/Internal.h>

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace orvik::ledger {

class Wallet {
 public:
  explicit Wallet(const Internal::Wallet& wallet) : balance(wallet.balance) {}

  /// Same class and the same currencies with the same balances (a zero balance is an entry).
  bool operator==(const Wallet& other) const { return balance == other.balance; }
  /// The balance map itself: one member per currency.
  nlohmann::json toJson() const;

  const Balance balance;
};

class Inventory {
 public:
  explicit Inventory(const Internal::Inventory& inventory) : wallet(std::make_shared<const Wallet>(inventory.wallet)) {}

  /// A new inventory with the wallet without any currency.
  static std::shared_ptr<const Inventory> empty();

  bool operator==(const Inventory& other) const { return *wallet == *other.wallet; }
  /// {"wallet": <the wallet's JSON>}.
  nlohmann::json toJson() const;

  const std::shared_ptr<const Wallet> wallet;
};

/// Told of every stored change, on the thread that wrote it (a pool thread, not the main loop).
class InventoryObserver {
 public:
  virtual ~InventoryObserver() = default;
  virtual void onInventoryUpdate(const std::shared_ptr<const Inventory>& inventory) = 0;
};

}  // namespace orvik::ledger

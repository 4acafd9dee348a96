#pragma once
// Where the ledger kit keeps the last inventory: one data value in user defaults per environment
// ("Orvik_Ledger_Inventory" for prod, "Orvik_Ledger_InventoryDev" for dev) holding the document
// of Internal.h, and the stream of every stored change.
//
// Any thread: the user-defaults store serialises reads and writes. The stream delivers the stored
// inventory on the subscribing thread, then each written one synchronously on the writing thread;
// values that are absent or do not decode are skipped. The storage holds no cache.
#include <LedgerKit/Internal.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Storage/UserDefaults.h>

#include <functional>
#include <optional>
#include <string_view>

namespace orvik::ledger {

inline constexpr std::string_view kInventoryKey = "Orvik_Ledger_Inventory";
inline constexpr std::string_view kInventoryDevKey = "Orvik_Ledger_InventoryDev";

class LedgerKitStorage {
 public:
  using InventorySink = std::function<void(const Internal::Inventory&)>;
  virtual ~LedgerKitStorage() = default;

  /// The stored inventory; none when nothing (or something unreadable) is stored.
  virtual std::optional<Internal::Inventory> inventory() const = 0;
  /// Stores `inventory` (none stores null) and tells the stream's subscribers.
  virtual void setInventory(const std::optional<Internal::Inventory>& inventory) = 0;
  /// Subscribes `sink` to the stored inventory: the current one at once, then every write. The
  /// subscription lasts until the returned cancellable is cancelled or destroyed.
  [[nodiscard]] virtual platform::AnyCancellable inventoryPublisher(InventorySink sink) = 0;
};

class LedgerKitStorageImpl final : public LedgerKitStorage {
 public:
  /// `userDefaults` must outlive the storage.
  LedgerKitStorageImpl(platform::UserDefaults& userDefaults, LedgerKitEnvironment environment);

  std::optional<Internal::Inventory> inventory() const override;
  void setInventory(const std::optional<Internal::Inventory>& inventory) override;
  [[nodiscard]] platform::AnyCancellable inventoryPublisher(InventorySink sink) override;

  /// The user-defaults key of an environment.
  static std::string_view keyOf(LedgerKitEnvironment environment);

 private:
  platform::UserDefaults& userDefaults_;
  LedgerKitEnvironment environment_;
};

}  // namespace orvik::ledger

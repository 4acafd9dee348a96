#pragma once
// The SDK's coin-wallet service for the app, over the coin ledger kit: spend coins on an item,
// claim a currency's free coins, ask when the next claim is possible, read the balances, and
// tell observers on the main run loop whenever the balances really change.
//
// Any thread. The three operations with a completion handler return at once, run as tasks on the
// I/O pool and call their handler exactly once from that task, never on the main run loop.
// Observers are held weakly and called on the main run loop, each notice carrying every balance.
#include <OrvikPublishingSDK/AccountKitFacade.h>

#include <LedgerKit/Inventory.h>
#include <Primitives/WeakTable.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvik {

namespace OrvikInventory {

/// One coin balance.
class Currency {
 public:
  Currency(std::string name, std::int64_t balance) : name_(std::move(name)), balance_(balance) {}
  const std::string& name() const { return name_; }
  std::int64_t balance() const { return balance_; }
  bool operator==(const Currency&) const = default;

 private:
  std::string name_;
  std::int64_t balance_;
};

}  // namespace OrvikInventory

/// Raw values 0 and 1. With an error, the result carries 0 and means nothing.
enum class OrvikPurchaseWithCoinsResult : int { success = 0, notEnoughCoins = 1 };

class OrvikClaimFreeCoinsResult {
 public:
  enum class ResultType : int { success = 0, tooSoon = 1 };
  OrvikClaimFreeCoinsResult(ResultType type, platform::WallTime availabilityDate)
      : type_(type), availabilityDate_(availabilityDate) {}
  ResultType type() const { return type_; }
  /// When the next claim of the currency becomes possible.
  platform::WallTime availabilityDate() const { return availabilityDate_; }

 private:
  ResultType type_;
  platform::WallTime availabilityDate_;
};

class OrvikFreeCoinsAvailability {
 public:
  OrvikFreeCoinsAvailability(platform::WallTime availabilityDate, bool available)
      : availabilityDate_(availabilityDate), available_(available) {}
  platform::WallTime availabilityDate() const { return availabilityDate_; }
  bool available() const { return available_; }

 private:
  platform::WallTime availabilityDate_;
  bool available_;
};

/// Called on the main run loop with every balance.
class OrvikWalletManagerObserver {
 public:
  virtual ~OrvikWalletManagerObserver() = default;
  virtual void onWalletChanged(const std::vector<OrvikInventory::Currency>& currencies) = 0;
};

/// The wallet API as the app sees it.
class OrvikWalletManager {
 public:
  using PurchaseCompletion = std::function<void(OrvikPurchaseWithCoinsResult result, std::exception_ptr error)>;
  using ClaimCompletion =
      std::function<void(std::shared_ptr<const OrvikClaimFreeCoinsResult> result, std::exception_ptr error)>;
  using AvailabilityCompletion =
      std::function<void(std::shared_ptr<const OrvikFreeCoinsAvailability> availability, std::exception_ptr error)>;

  virtual ~OrvikWalletManager() = default;
  virtual void purchaseItemWithCoinsWithItem(std::string item, std::string currency, std::int64_t amount,
                                             PurchaseCompletion completionHandler) = 0;
  virtual void claimFreeCoinsWithCurrency(std::string currency, ClaimCompletion completionHandler) = 0;
  virtual void getFreeCoinsAvailabilityWithCurrency(std::string currency, AvailabilityCompletion completionHandler) = 0;
  /// One entry per currency, in no order callers may rely on.
  virtual std::vector<OrvikInventory::Currency> wallet() const = 0;
  virtual void addWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) = 0;
  virtual void removeWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) = 0;
};

class WalletManager final : public OrvikWalletManager,
                            public ledger::InventoryObserver,
                            public std::enable_shared_from_this<WalletManager> {
 public:
  /// Remembers the ledger's current wallet, then registers with the ledger (held weakly there).
  static std::shared_ptr<WalletManager> create(std::shared_ptr<LedgerKitFacade> ledgerKit);
  WalletManager(const WalletManager&) = delete;
  WalletManager& operator=(const WalletManager&) = delete;
  /// Cancels the operations under way and waits for them: each handler has had its one call
  /// (a cancelled operation's carries the cancellation) before this returns.
  ~WalletManager() override;

  void purchaseItemWithCoinsWithItem(std::string item, std::string currency, std::int64_t amount,
                                     PurchaseCompletion completionHandler) override;
  void claimFreeCoinsWithCurrency(std::string currency, ClaimCompletion completionHandler) override;
  void getFreeCoinsAvailabilityWithCurrency(std::string currency, AvailabilityCompletion completionHandler) override;
  std::vector<OrvikInventory::Currency> wallet() const override;
  void addWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) override;
  void removeWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) override;

  /// The ledger's notice, on the thread that stored the inventory.
  void onInventoryUpdate(const std::shared_ptr<const ledger::Inventory>& inventory) override;

 private:
  explicit WalletManager(std::shared_ptr<LedgerKitFacade> ledgerKit);

  std::shared_ptr<LedgerKitFacade> ledgerKit_;
  WeakTable<OrvikWalletManagerObserver> observers_;
  // The wallet observers last heard of. Compared and replaced in one critical section, and the
  // notice is queued inside it, so two updates racing on two threads neither both notify one
  // change nor reach the observers in the opposite order of their stores.
  std::mutex previousWalletMutex_;
  std::shared_ptr<const ledger::Wallet> previousWallet_;
  platform::CoroutineScope operations_{platform::ioPool()};  // the three operations under way
};

}  // namespace orvik

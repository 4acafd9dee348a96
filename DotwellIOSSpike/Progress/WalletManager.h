#pragma once
// The app's view of the publishing facade's coin-wallet service over the coin ledger: balances,
// observers told of balance changes, spending coins on an item, claiming the periodic free coins
// and asking when the next claim is possible. Every call names the currency.
//
// The shell installs the facade's service behind this interface (`setShared`); until it does, none
// is installed and `Wallet` works without one (server balance 0, ledger spends and
// claims fail, the next claim is a day away). Tests install a scripted fake.
//
// Any thread: completions may be called on any thread (the wallet brings them back to the main
// loop); observers are held weakly and told on the main loop.
#include <Platform/Core/Clock.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

/// One currency's balance. A pure value.
struct WalletCurrency {
  std::string name;
  std::int64_t balance = 0;
  friend bool operator==(const WalletCurrency&, const WalletCurrency&) = default;
};

/// The result of a purchase with coins. Raw values 0 and 1; other raw values may arrive and mean
/// neither.
enum class PurchaseWithCoinsResult : int { success = 0, notEnoughCoins = 1 };

/// The answer to a free-coins claim. A pure value.
struct ClaimFreeCoinsResult {
  /// Raw values 0 and 1; others may arrive and mean neither.
  enum class ResultType : int { success = 0, tooSoon = 1 };
  ResultType type = ResultType::success;
  /// When the next claim becomes possible.
  platform::WallTime availabilityDate{};
};

/// When the next free-coins claim is possible. A pure value.
struct FreeCoinsAvailability {
  bool available = false;
  platform::WallTime availabilityDate{};
};

/// Told on the main loop with every balance whenever the ledger's wallet changes.
class WalletManagerObserver {
 public:
  virtual ~WalletManagerObserver() = default;
  virtual void onWalletChanged(const std::vector<WalletCurrency>& currencies) = 0;
};

class WalletManager {
 public:
  using PurchaseCompletion = std::function<void(PurchaseWithCoinsResult result, std::exception_ptr error)>;
  using ClaimCompletion = std::function<void(ClaimFreeCoinsResult result, std::exception_ptr error)>;
  using AvailabilityCompletion = std::function<void(FreeCoinsAvailability availability, std::exception_ptr error)>;

  virtual ~WalletManager() = default;

  /// The installed service, or nullptr when none is.
  static std::shared_ptr<WalletManager> shared();
  static void setShared(std::shared_ptr<WalletManager> manager);

  /// One entry per currency of the ledger, in no fixed order; empty when it holds none.
  virtual std::vector<WalletCurrency> wallet() const = 0;
  /// Held weakly: the caller keeps the observer alive.
  virtual void addWalletManagerObserver(const std::shared_ptr<WalletManagerObserver>& observer) = 0;
  virtual void purchaseItemWithCoins(std::string item, std::string currency, std::int64_t amount,
                                     PurchaseCompletion completion) = 0;
  virtual void claimFreeCoins(std::string currency, ClaimCompletion completion) = 0;
  virtual void getFreeCoinsAvailability(std::string currency, AvailabilityCompletion completion) = 0;
};

}  // namespace dotwell

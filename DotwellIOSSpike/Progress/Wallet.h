#pragma once
// The player's one coin balance: the ledger's coins of "dot_well_coin" (the server balance), coins
// granted and spent on the device (local coins, kept under "ledger_local_coins"), and the spends
// sent to the ledger during this run and not yet confirmed (the session overdraft, never kept).
// `balance` is always their sum; observers are told before it changes, never for an equal value.
//
// Spends take the whole amount from local coins while there are any, otherwise they go to the
// ledger: the balance drops at once and the deduction stays when the ledger refuses or fails
// (the caller records and retries it; a retry deducts nothing again). Unconfirmed spends are let
// through until the overdraft falls below -100 coins. A spend with an empty operation id is never
// refused for a short balance. These rules are the economy's; they are kept as they are.
//
// Every wait on the wallet service ends after 30 s at the latest; a completion called twice is
// ignored. Without a service installed the server balance is 0, ledger spends and claims fail and
// the next free coins are a day away; local coins work fully.
//
// Lives on the main loop; one shared instance, created on first use (after the publishing facade
// has started, since creation reads the wallet service).
#include <Progress/WalletManager.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

enum class SpendFailureReason { notEnoughCredits, otherFailure };

/// The result of a spend. A pure value.
struct SpendResult {
  bool success = false;
  /// The balance when the spend finished.
  std::int64_t newBalance = 0;
  std::optional<SpendFailureReason> failureReason = std::nullopt;
  /// Empty on success.
  std::string errorMessage{};
  friend bool operator==(const SpendResult&, const SpendResult&) = default;
};

enum class FreeCoinsClaimFailure { tooSoon, otherFailure };

/// The result of a free-coins claim. A pure value.
struct FreeCoinsClaim {
  bool success = false;
  std::int64_t balance = 0;
  std::optional<FreeCoinsClaimFailure> failure = std::nullopt;
  friend bool operator==(const FreeCoinsClaim&, const FreeCoinsClaim&) = default;
};

class Wallet : public std::enable_shared_from_this<Wallet> {
 public:
  static constexpr std::string_view kCurrency = "dot_well_coin";
  static constexpr std::string_view localKey = "ledger_local_coins";
  /// Where an older version kept its coins: read when `localKey` holds nothing, never written.
  static constexpr std::string_view legacyKey = "coin_balance";
  static constexpr std::chrono::seconds kServiceTimeout{30};
  /// Unconfirmed ledger spends may reach this before further ones are refused.
  static constexpr std::int64_t kOverdraftLimit = -100;
  static constexpr std::int64_t kUnknownAvailabilitySeconds = 86'400;

  struct Options {
    /// Where local coins are kept (the standard user defaults when null).
    platform::UserDefaults* defaults = nullptr;
    /// The wallet service, asked on every call (the installed one when null).
    std::function<std::shared_ptr<WalletManager>()> manager = nullptr;
  };

  /// A wallet: local coins read, the server balance read, the change observer registered.
  static std::shared_ptr<Wallet> make(Options options);
  /// The shared wallet, created on first use.
  static Wallet& shared();
  static std::shared_ptr<Wallet> sharedPointer();
  /// Installs `wallet` as the shared one (tests); nullptr drops it, as `resetShared` does.
  static void setShared(std::shared_ptr<Wallet> wallet);
  /// Drops the shared wallet (tests, quit).
  static void resetShared();

  Wallet(const Wallet&) = delete;
  Wallet& operator=(const Wallet&) = delete;
  ~Wallet();

  std::int64_t balance() const { return balance_.get(); }
  /// The balance now, then each new value before it is stored.
  platform::Publisher<std::int64_t> balancePublisher() const { return balance_.publisher(); }
  std::int64_t serverBalance() const { return serverBalance_; }
  std::int64_t localCoins() const { return localCoins_; }
  std::int64_t sessionOverdraft() const { return sessionOverdraft_; }

  /// Re-reads the server balance ("dot_well_coin", 0 when absent), then recomputes.
  void refresh();
  /// Credits (or, negative, debits) local coins; a debit larger than the server balance is
  /// ignored whole.
  void addLocalCoins(std::int64_t amount);
  void resetLocalCoins();
  platform::Task<SpendResult> spend(std::int64_t amount, std::string purchaseName, std::string operationId,
                                    bool isRetry);
  platform::Task<FreeCoinsClaim> claimFreeCoins();
  /// 0 when a claim is possible now; 86,400 when the service cannot tell.
  platform::Task<std::int64_t> secondsUntilFreeCoins();

 private:
  class Bridge;
  explicit Wallet(Options options);

  std::shared_ptr<WalletManager> manager() const;
  platform::UserDefaults& defaults() const;
  void walletChanged(const std::vector<WalletCurrency>& currencies);
  void setLocalCoins(std::int64_t value);
  void recompute();

  Options options_;
  platform::Published<std::int64_t> balance_{0};
  std::int64_t serverBalance_ = 0;
  std::int64_t localCoins_ = 0;
  std::int64_t sessionOverdraft_ = 0;
  // Registered with the service, which holds it weakly: kept for the wallet's lifetime.
  std::shared_ptr<WalletManagerObserver> bridge_;
};

}  // namespace dotwell

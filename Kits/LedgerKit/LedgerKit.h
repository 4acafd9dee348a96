#pragma once
// The coin ledger: the one object through which the app uses the user's coin wallet. It refreshes
// the inventory from the ledger service, spends coins on a named item, claims the free coins of a
// currency, asks when the next claim is possible, keeps the last inventory in user defaults and
// tells its observers of every stored change. Every refresh, purchase and claim is reported as a
// Started event and one Succeeded or Failed event.
//
// - Refreshes run one at a time; one asked for while others are queued or running takes their
//   last result instead of sending its own request. Purchases, claims and time queries run
//   concurrently with each other and with a refresh.
// - Each service call gets a token from the credentials provider; after `unauthorized` the
//   token is refreshed once and the call repeated once.
// - The stored inventory changes only after a successful refresh, purchase or claim. Its
//   read-modify-write runs under one lock; a refresh whose request started before a purchase or
//   claim ended does not overwrite that newer wallet; a purchase or claim with nothing stored
//   writes nothing back (and tells no observer).
//
// Any thread. Observers are called on the thread that wrote the change, inside the write, held
// weakly. Operations keep what they use alive until they end; the facade has no shutdown.
#include <LedgerKit/Inventory.h>
#include <LedgerKit/LedgerKitEvent.h>
#include <LedgerKit/LedgerKitLoggerDelegate.h>
#include <LedgerKit/LedgerKitResults.h>

#include <AccountKit/REST/RequestBuilderFactory.h>

#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>

#include <cstdint>
#include <memory>
#include <string>

namespace orvik::ledger {

class LedgerKitService;
class LedgerKitStorage;

/// Where the ledger's access tokens come from (the account kit, through the SDK's adapter).
/// Failures are the provider's own errors and reach the caller unchanged.
class LedgerKitCredentialsProvider {
 public:
  virtual ~LedgerKitCredentialsProvider() = default;
  virtual platform::Task<std::string> getAccessToken() = 0;
  virtual platform::Task<std::string> refreshAccessToken() = 0;
};

class LedgerKit {
 public:
  struct Options {
    /// The ledger service's root URL for the environment.
    std::string baseURL = {};
    LedgerKitEnvironment environment = LedgerKitEnvironment::prod;
    /// The app's identifier at the ledger (the free-coins rules' app key).
    std::string orvikAppId = {};
    std::shared_ptr<LedgerKitLoggerDelegate> logger = nullptr;
    std::shared_ptr<LedgerKitEventDelegate> eventSender = nullptr;
    std::shared_ptr<LedgerKitCredentialsProvider> credentialsProvider = nullptr;
    /// The transport; the runtime's URL-session transport over the shared HTTP client when null.
    std::shared_ptr<account::RequestBuilderFactory> requestBuilderFactory = nullptr;
  };

  /// `userDefaults` must outlive the facade. Installs `logger` as the kit's logger.
  LedgerKit(Options options, platform::UserDefaults& userDefaults);
  /// With a service of the caller's (tests).
  LedgerKit(Options options, platform::UserDefaults& userDefaults, std::shared_ptr<LedgerKitService> service);
  ~LedgerKit();
  LedgerKit(const LedgerKit&) = delete;
  LedgerKit& operator=(const LedgerKit&) = delete;

  /// The stored inventory (the empty wallet when none is stored); a new object on every read.
  std::shared_ptr<const Inventory> inventory() const;

  platform::Task<std::shared_ptr<const Inventory>> refreshInventory(RefreshInventoryOrigin origin);
  platform::Task<LedgerKitPurchaseProductWithCoinsResult> purchaseItemWithCoins(std::string item, std::string currency,
                                                                                std::int64_t amount);
  platform::Task<LedgerKitClaimFreeCoinsResult> claimFreeCoins(std::string currency);
  platform::Task<LedgerKitTimeBeforeNextFreeCoinsClaim> getTimeBeforeNextFreeCoinsClaim(std::string currency);

  /// Held weakly; adding one twice keeps it once.
  void addInventoryObserver(const std::shared_ptr<InventoryObserver>& observer);
  void removeInventoryObserver(const std::shared_ptr<InventoryObserver>& observer);

  static constexpr const char* kNotEnoughCoinsMessage = "Not enough coins to purchase the item";
  static constexpr const char* kClaimTooSoonMessage = "Claim free coins too soon";

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace orvik::ledger

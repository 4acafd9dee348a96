/*
 * Separates the user services from the concrete kits by two abstract classes, with a final
 * forwarding class behind each. A service is built with shared pointers to the interfaces, calls
 * them for work that comes back as tasks, and reads current state through the synchronous getters.
 * Observers registered through the interfaces go to the kit, which reports changes outside the
 * tasks. A new kit operation needs a pure virtual here, an override in the forwarding class and a
 * matching method in any test double.
 */
#pragma once
// What the SDK's user services call of the account kit and of the coin ledger kit, as two small
// interfaces, each with one implementation over the real kit. The account manager, the wallet
// manager and the server-driven screens' adapter hold these, so their tests script the kits'
// outcomes; in the app they are the kits themselves.
#include <AccountKit/AccountInfo.h>
#include <AccountKit/AccountValues.h>
#include <AccountKit/AuthenticationProvider.h>
#include <LedgerKit/Inventory.h>
#include <LedgerKit/LedgerKitResults.h>

#include <Platform/Core/Task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

namespace account {
// Declaring these names is enough for the shared pointers and references below, so including this
// header does not pull in the kits' main headers. The source file, which calls into the kits,
// includes them.
class AccountInfoObserver;
class AccountKit;
}  // namespace account
namespace ledger {
class LedgerKit;
}

/// The account kit's operations, named as the kit names them. Any thread.
class AccountKitFacade {
 public:
  // Services own the implementation through a pointer to this base, so destruction has to be
  // virtual.
  virtual ~AccountKitFacade() = default;

  // Returned by value, so the caller holds a snapshot: a user id read before a sign-in stays as it
  // was and can be compared with one read afterwards, as AccountManager::signInWithConnectionToken
  // does.
  virtual account::AccountInfo accountInfo() const = 0;
  virtual void addAccountInfoObserver(const std::shared_ptr<account::AccountInfoObserver>& observer) = 0;
  // Ends without a value; the refreshed account is read through accountInfo(). A failure arrives
  // as an exception from the await.
  virtual platform::Task<void> refreshAccountInfo() = 0;
  virtual platform::Task<account::AccessToken> getAccessToken() = 0;
  virtual platform::Task<account::AccessToken> refreshAccessToken() = 0;
  virtual platform::Task<void> signUp(std::string email, std::string password) = 0;
  virtual platform::Task<void> signIn(std::string email, std::string password) = 0;
  // An empty optional means the sign-in is complete. A handler means the provider's identity is in
  // conflict, and the caller has to settle it by running onConfirmation, which returns a task, or
  // onCancel, which may be empty and must be tested first.
  virtual platform::Task<std::optional<account::AuthenticationProviderConflictHandler>>
  signInWithAuthenticationProvider(account::AuthenticationProvider provider, std::string providerToken) = 0;
  virtual platform::Task<void> signInWitCrossAuth(std::string connectionToken) = 0;
  virtual platform::Task<void> requestMagicLink(std::string url, std::string email) = 0;
  virtual platform::Task<void> submitConnectionCode(std::string code) = 0;
  virtual platform::Task<void> requestOneTimeCode(std::string email) = 0;
  virtual platform::Task<void> submitOneTimeCode(std::string code, std::string email) = 0;
  virtual platform::Task<void> signOut() = 0;
  virtual platform::Task<void> deleteAccount() = 0;
  virtual platform::Task<void> forwardPushToken(std::string firebaseCloudMessagingToken) = 0;
  virtual platform::Task<void> requestMailResetPassword(std::string email) = 0;
  virtual platform::Task<void> requestMailConfirmation(std::string email) = 0;
};

// Carries no logic beyond forwarding; events, logs and wallet refreshes belong to AccountManager.
class AccountKitFacadeImpl final : public AccountKitFacade {
 public:
  explicit AccountKitFacadeImpl(std::shared_ptr<account::AccountKit> kit);

  account::AccountInfo accountInfo() const override;
  void addAccountInfoObserver(const std::shared_ptr<account::AccountInfoObserver>& observer) override;
  platform::Task<void> refreshAccountInfo() override;
  platform::Task<account::AccessToken> getAccessToken() override;
  platform::Task<account::AccessToken> refreshAccessToken() override;
  platform::Task<void> signUp(std::string email, std::string password) override;
  platform::Task<void> signIn(std::string email, std::string password) override;
  platform::Task<std::optional<account::AuthenticationProviderConflictHandler>> signInWithAuthenticationProvider(
      account::AuthenticationProvider provider, std::string providerToken) override;
  platform::Task<void> signInWitCrossAuth(std::string connectionToken) override;
  platform::Task<void> requestMagicLink(std::string url, std::string email) override;
  platform::Task<void> submitConnectionCode(std::string code) override;
  platform::Task<void> requestOneTimeCode(std::string email) override;
  platform::Task<void> submitOneTimeCode(std::string code, std::string email) override;
  platform::Task<void> signOut() override;
  platform::Task<void> deleteAccount() override;
  platform::Task<void> forwardPushToken(std::string firebaseCloudMessagingToken) override;
  platform::Task<void> requestMailResetPassword(std::string email) override;
  platform::Task<void> requestMailConfirmation(std::string email) override;

 private:
  std::shared_ptr<account::AccountKit> kit_;
};

/// The coin ledger kit's operations, named as the kit names them. Any thread.
class LedgerKitFacade {
 public:
  virtual ~LedgerKitFacade() = default;

  // May be null, and so may the wallet inside it, so callers test both before reading a balance,
  // as AccountManager::walletBalance does. The pointee is const because it is shared.
  virtual std::shared_ptr<const ledger::Inventory> inventory() const = 0;
  // Gives the new inventory as its result. AccountManager ignores that result and reads
  // inventory() when a balance is asked for.
  virtual platform::Task<std::shared_ptr<const ledger::Inventory>> refreshInventory(
      ledger::RefreshInventoryOrigin origin) = 0;
  virtual platform::Task<ledger::LedgerKitPurchaseProductWithCoinsResult> purchaseItemWithCoins(
      std::string item, std::string currency, std::int64_t amount) = 0;
  virtual platform::Task<ledger::LedgerKitClaimFreeCoinsResult> claimFreeCoins(std::string currency) = 0;
  virtual platform::Task<ledger::LedgerKitTimeBeforeNextFreeCoinsClaim> getTimeBeforeNextFreeCoinsClaim(
      std::string currency) = 0;
  virtual void addInventoryObserver(const std::shared_ptr<ledger::InventoryObserver>& observer) = 0;
};

class LedgerKitFacadeImpl final : public LedgerKitFacade {
 public:
  explicit LedgerKitFacadeImpl(std::shared_ptr<ledger::LedgerKit> kit);

  std::shared_ptr<const ledger::Inventory> inventory() const override;
  platform::Task<std::shared_ptr<const ledger::Inventory>> refreshInventory(
      ledger::RefreshInventoryOrigin origin) override;
  platform::Task<ledger::LedgerKitPurchaseProductWithCoinsResult> purchaseItemWithCoins(std::string item,
                                                                                        std::string currency,
                                                                                        std::int64_t amount) override;
  platform::Task<ledger::LedgerKitClaimFreeCoinsResult> claimFreeCoins(std::string currency) override;
  platform::Task<ledger::LedgerKitTimeBeforeNextFreeCoinsClaim> getTimeBeforeNextFreeCoinsClaim(
      std::string currency) override;
  void addInventoryObserver(const std::shared_ptr<ledger::InventoryObserver>& observer) override;

 private:
  // Shared ownership keeps the kit alive for as long as the facade exists.
  std::shared_ptr<ledger::LedgerKit> kit_;
};

}  // namespace orvik

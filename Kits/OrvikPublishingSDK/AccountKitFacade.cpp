/*
 * Passes calls from the SDK's user services straight to the account kit and the coin ledger kit,
 * holding a shared pointer to the kit and no state of its own. Methods that start work hand back a
 * task whose result or exception comes from the kit, so callers such as AccountManager see the
 * kit's errors unchanged. Account refresh is the exception in form: its task is wrapped to drop
 * the value.
 */
#include <OrvikPublishingSDK/AccountKitFacade.h>

#include <AccountKit/AccountKit.h>
#include <LedgerKit/LedgerKit.h>

namespace orvik {

// Each forward returns the kit's own task: the kit's coroutines take their arguments by value and
// keep what they need, and the facades live as long as the kits.

AccountKitFacadeImpl::AccountKitFacadeImpl(std::shared_ptr<account::AccountKit> kit) : kit_(std::move(kit)) {}

account::AccountInfo AccountKitFacadeImpl::accountInfo() const { return kit_->accountInfo(); }

void AccountKitFacadeImpl::addAccountInfoObserver(const std::shared_ptr<account::AccountInfoObserver>& observer) {
  kit_->addAccountInfoObserver(observer);
}

namespace {

// A coroutine that owns the kit's task through its by-value parameter, so the task lives until the
// await ends. The AccountInfo is discarded, but an exception still leaves through the co_await and
// reaches whoever awaits the wrapper.
platform::Task<void> dropResult(platform::Task<account::AccountInfo> task) { co_await std::move(task); }

}  // namespace

// The interface promises no value here, so a caller reads accountInfo() once the task has ended,
// as AccountManager::refreshCurrentUser does.
platform::Task<void> AccountKitFacadeImpl::refreshAccountInfo() { return dropResult(kit_->refreshAccountInfo()); }
platform::Task<account::AccessToken> AccountKitFacadeImpl::getAccessToken() { return kit_->getAccessToken(); }
platform::Task<account::AccessToken> AccountKitFacadeImpl::refreshAccessToken() { return kit_->refreshAccessToken(); }
platform::Task<void> AccountKitFacadeImpl::signUp(std::string email, std::string password) {
  return kit_->signUp(std::move(email), std::move(password));
}
platform::Task<void> AccountKitFacadeImpl::signIn(std::string email, std::string password) {
  return kit_->signIn(std::move(email), std::move(password));
}
platform::Task<std::optional<account::AuthenticationProviderConflictHandler>>
AccountKitFacadeImpl::signInWithAuthenticationProvider(account::AuthenticationProvider provider,
                                                       std::string providerToken) {
  // The optional comes through untouched: empty means signed in, while a handler means a conflict
  // still waits for an answer. AccountManager::signIn acts on the difference.
  return kit_->signInWithAuthenticationProvider(provider, std::move(providerToken));
}
platform::Task<void> AccountKitFacadeImpl::signInWitCrossAuth(std::string connectionToken) {
  // The method name matches the kit's own spelling, so a rename here has to follow one in the kit.
  return kit_->signInWitCrossAuth(std::move(connectionToken));
}
platform::Task<void> AccountKitFacadeImpl::requestMagicLink(std::string url, std::string email) {
  return kit_->requestMagicLink(std::move(url), std::move(email));
}
platform::Task<void> AccountKitFacadeImpl::submitConnectionCode(std::string code) {
  return kit_->submitConnectionCode(std::move(code));
}
platform::Task<void> AccountKitFacadeImpl::requestOneTimeCode(std::string email) {
  return kit_->requestOneTimeCode(std::move(email));
}
platform::Task<void> AccountKitFacadeImpl::submitOneTimeCode(std::string code, std::string email) {
  return kit_->submitOneTimeCode(std::move(code), std::move(email));
}
platform::Task<void> AccountKitFacadeImpl::signOut() { return kit_->signOut(); }
platform::Task<void> AccountKitFacadeImpl::deleteAccount() { return kit_->deleteAccount(); }
platform::Task<void> AccountKitFacadeImpl::forwardPushToken(std::string firebaseCloudMessagingToken) {
  return kit_->forwardPushToken(std::move(firebaseCloudMessagingToken));
}
platform::Task<void> AccountKitFacadeImpl::requestMailResetPassword(std::string email) {
  return kit_->requestMailResetPassword(std::move(email));
}
platform::Task<void> AccountKitFacadeImpl::requestMailConfirmation(std::string email) {
  return kit_->requestMailConfirmation(std::move(email));
}

LedgerKitFacadeImpl::LedgerKitFacadeImpl(std::shared_ptr<ledger::LedgerKit> kit) : kit_(std::move(kit)) {}

std::shared_ptr<const ledger::Inventory> LedgerKitFacadeImpl::inventory() const { return kit_->inventory(); }
platform::Task<std::shared_ptr<const ledger::Inventory>> LedgerKitFacadeImpl::refreshInventory(
    ledger::RefreshInventoryOrigin origin) {
  // The origin is passed on as given; AccountManager::refreshLedgerInventory picks it from the
  // reason for the refresh.
  return kit_->refreshInventory(origin);
}
platform::Task<ledger::LedgerKitPurchaseProductWithCoinsResult> LedgerKitFacadeImpl::purchaseItemWithCoins(
    std::string item, std::string currency, std::int64_t amount) {
  return kit_->purchaseItemWithCoins(std::move(item), std::move(currency), amount);
}
platform::Task<ledger::LedgerKitClaimFreeCoinsResult> LedgerKitFacadeImpl::claimFreeCoins(std::string currency) {
  return kit_->claimFreeCoins(std::move(currency));
}
platform::Task<ledger::LedgerKitTimeBeforeNextFreeCoinsClaim> LedgerKitFacadeImpl::getTimeBeforeNextFreeCoinsClaim(
    std::string currency) {
  return kit_->getTimeBeforeNextFreeCoinsClaim(std::move(currency));
}
void LedgerKitFacadeImpl::addInventoryObserver(const std::shared_ptr<ledger::InventoryObserver>& observer) {
  kit_->addInventoryObserver(observer);
}

}  // namespace orvik

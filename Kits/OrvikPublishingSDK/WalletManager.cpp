/*
 * Bridges the ledger's coroutine calls to completion handlers and its inventory notices to wallet
 * observers. Each operation is a free coroutine launched in the manager's scope, which turns a
 * thrown exception into the handler's error argument. Inventory notices are compared with the last
 * known wallet under a mutex, and a real change is posted to the main executor with its own copies
 * of observers and balances.
 */
#include <OrvikPublishingSDK/WalletManager.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

namespace orvik {

namespace {

using platform::Task;

// A null wallet gives an empty list, the same as a wallet with no currencies.
std::vector<OrvikInventory::Currency> currenciesOf(const ledger::Wallet* wallet) {
  std::vector<OrvikInventory::Currency> currencies;
  if (!wallet) return currencies;
  currencies.reserve(wallet->balance.size());
  for (const auto& [name, balance] : wallet->balance) currencies.emplace_back(name, balance);
  return currencies;
}

// Parameters are taken by value so the coroutine frame owns them: the launching call returns while
// the purchase may still be running.
Task<void> purchase(std::shared_ptr<LedgerKitFacade> ledgerKit, std::string item, std::string currency,
                    std::int64_t amount, OrvikWalletManager::PurchaseCompletion completion) {
  auto result = OrvikPurchaseWithCoinsResult::success;
  std::exception_ptr error;
  try {
    // The call is inside the try along with the await, so an exception thrown before any
    // suspension also reaches the handler.
    auto spend = ledgerKit->purchaseItemWithCoins(std::move(item), std::move(currency), amount);
    const auto answer = co_await std::move(spend);
    if (answer.kase == ledger::LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins) {
      result = OrvikPurchaseWithCoinsResult::notEnoughCoins;
    }
  } catch (...) {
    result = OrvikPurchaseWithCoinsResult::success;
    error = std::current_exception();
  }
  // Called outside the try, so an exception from the handler itself is not caught above and cannot
  // lead to a second call.
  if (completion) completion(result, error);
}

// The handler gets either a result or an error: the result stays null when anything in the try
// throws.
Task<void> claim(std::shared_ptr<LedgerKitFacade> ledgerKit, std::string currency,
                 OrvikWalletManager::ClaimCompletion completion) {
  std::shared_ptr<const OrvikClaimFreeCoinsResult> result;
  std::exception_ptr error;
  try {
    auto request = ledgerKit->claimFreeCoins(std::move(currency));
    const auto answer = co_await std::move(request);
    // Any case other than success is reported as tooSoon; the availability date is passed on in
    // both.
    const auto type = answer.kase == ledger::LedgerKitClaimFreeCoinsResult::Case::success
                          ? OrvikClaimFreeCoinsResult::ResultType::success
                          : OrvikClaimFreeCoinsResult::ResultType::tooSoon;
    result = std::make_shared<const OrvikClaimFreeCoinsResult>(type, answer.availabilityDate);
  } catch (...) {
    error = std::current_exception();
  }
  if (completion) completion(std::move(result), error);
}

Task<void> availability(std::shared_ptr<LedgerKitFacade> ledgerKit, std::string currency,
                        OrvikWalletManager::AvailabilityCompletion completion) {
  std::shared_ptr<const OrvikFreeCoinsAvailability> result;
  std::exception_ptr error;
  try {
    auto request = ledgerKit->getTimeBeforeNextFreeCoinsClaim(std::move(currency));
    const auto answer = co_await std::move(request);
    result = std::make_shared<const OrvikFreeCoinsAvailability>(answer.availabilityDate, answer.canClaim);
  } catch (...) {
    error = std::current_exception();
  }
  if (completion) completion(std::move(result), error);
}

}  // namespace

// Registration needs a shared_ptr to the manager, which does not exist yet inside the constructor,
// so it happens here as a second step.
std::shared_ptr<WalletManager> WalletManager::create(std::shared_ptr<LedgerKitFacade> ledgerKit) {
  std::shared_ptr<WalletManager> manager(new WalletManager(std::move(ledgerKit)));
  manager->ledgerKit_->addInventoryObserver(manager);
  return manager;
}

WalletManager::WalletManager(std::shared_ptr<LedgerKitFacade> ledgerKit) : ledgerKit_(std::move(ledgerKit)) {
  const auto inventory = ledgerKit_->inventory();
  // Seeds the comparison, so a first notice with an equal wallet stays silent. Without an
  // inventory it stays null, and the first wallet to arrive is reported.
  if (inventory) previousWallet_ = inventory->wallet;
}

WalletManager::~WalletManager() { operations_.cancelAndJoin(); }

void WalletManager::purchaseItemWithCoinsWithItem(std::string item, std::string currency, std::int64_t amount,
                                                  PurchaseCompletion completionHandler) {
  // The task gets its own reference to the ledger facade and does not touch the manager.
  operations_.launch(purchase(ledgerKit_, std::move(item), std::move(currency), amount, std::move(completionHandler)));
}

void WalletManager::claimFreeCoinsWithCurrency(std::string currency, ClaimCompletion completionHandler) {
  operations_.launch(claim(ledgerKit_, std::move(currency), std::move(completionHandler)));
}

void WalletManager::getFreeCoinsAvailabilityWithCurrency(std::string currency,
                                                         AvailabilityCompletion completionHandler) {
  operations_.launch(availability(ledgerKit_, std::move(currency), std::move(completionHandler)));
}

std::vector<OrvikInventory::Currency> WalletManager::wallet() const {
  // This local keeps the inventory alive while currenciesOf reads the wallet through a raw
  // pointer.
  const auto inventory = ledgerKit_->inventory();
  return currenciesOf(inventory ? inventory->wallet.get() : nullptr);
}

void WalletManager::addWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) {
  observers_.add(observer);
}

void WalletManager::removeWalletManagerObserver(const std::shared_ptr<OrvikWalletManagerObserver>& observer) {
  observers_.remove(observer);
}

void WalletManager::onInventoryUpdate(const std::shared_ptr<const ledger::Inventory>& inventory) {
  // A notice without a wallet leaves the remembered one in place, so the next wallet is compared
  // with the last real one.
  if (!inventory || !inventory->wallet) return;
  std::lock_guard lock(previousWalletMutex_);
  // Compares contents, not pointers: a new wallet object with gold still at 5 is ignored, while
  // gold going from 5 to 7 is announced.
  if (previousWallet_ && *previousWallet_ == *inventory->wallet) return;
  auto currencies = currenciesOf(inventory->wallet.get());
  // The list is fixed here, so an observer removed before the posted notice runs still receives
  // it.
  auto observers = observers_.allObjects();
  // Posting only queues: no observer runs while the lock is held.
  platform::post(platform::mainExecutor(), [observers = std::move(observers), currencies = std::move(currencies)] {
    for (const auto& observer : observers) observer->onWalletChanged(currencies);
  });
  // Replaced last: if copying or posting throws, the old wallet stays and the change still counts
  // as new next time.
  previousWallet_ = inventory->wallet;
}

}  // namespace orvik

/*
 * Runs the coin operations and keeps the stored inventory in step with their answers. Refresh,
 * purchase and claim each emit a started event, call the service through `withToken`, and then
 * emit a succeeded or failed event under the same operation id. Refreshes go through a serializer,
 * but purchases and claims do not, so a mutex and a write counter in `Core` decide whose wallet
 * survives. Storage writes reach the observers through the subscription made in the constructor.
 */
#include <LedgerKit/LedgerKit.h>

#include <LedgerKit/LedgerKitAPIConfiguration.h>
#include <LedgerKit/LedgerKitLogger.h>
#include <LedgerKit/LedgerKitService.h>
#include <LedgerKit/LedgerKitServiceError.h>
#include <LedgerKit/LedgerKitStorage.h>
#include <LedgerKit/LedgerKitTaskSerializer.h>

#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Core/Executor.h>
#include <Primitives/WeakTable.h>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace orvik::ledger {

// State shared by the kit and its running operations. Each coroutine copies the shared pointer
// into its frame, so an operation under way can finish after the kit is destroyed.
struct LedgerKit::Core {
  // May be null, in which case `emit` drops the events.
  std::shared_ptr<LedgerKitEventDelegate> eventSender;
  std::unique_ptr<LedgerKitStorage> storage;
  std::shared_ptr<LedgerKitService> service;
  std::shared_ptr<LedgerKitCredentialsProvider> credentialsProvider;
  WeakTable<InventoryObserver> inventoryObservers;
  std::vector<platform::AnyCancellable> cancellables;
  std::shared_ptr<AsyncCallSerializer<Internal::Inventory>> asyncCallSerializer =
      AsyncCallSerializer<Internal::Inventory>::make(platform::ioPool());

  /// Guards the stored inventory's read-modify-write, `walletWrites` and `newestWallet`.
  std::mutex inventoryMutex;
  /// How many purchases and claims have ended with a wallet: a refresh that started before one of
  /// them must not overwrite its newer wallet.
  std::uint64_t walletWrites = 0;
  /// The wallet of the last purchase or claim.
  Balance newestWallet;

  void emit(LedgerKitEvent event) const {
    if (eventSender) eventSender->send(event);
  }

  // Reads a missing inventory as an empty one without writing it, so storage still tells the two
  // apart.
  Internal::Inventory storedOrEmpty() const {
    return storage->inventory().value_or(Internal::Inventory{Internal::Wallet::empty()});
  }

  /// Puts the wallet of a purchase or claim into the stored inventory. With no inventory stored
  /// nothing is written (and so no observer is told); the wallet is still the newest one, which a
  /// refresh under way keeps.
  void storeWallet(const Balance& balance) {
    // The lock spans the read and the write; otherwise a refresh storing in between would be
    // overwritten with an older copy.
    std::lock_guard lock(inventoryMutex);
    // Counter and wallet are updated before the early return below, because `storeRefreshed` needs
    // both precisely when nothing is stored yet.
    ++walletWrites;
    newestWallet = balance;
    std::optional<Internal::Inventory> inventory = storage->inventory();
    if (!inventory) return;
    inventory->wallet.balance = balance;
    storage->setInventory(*inventory);
  }

  std::uint64_t currentWalletWrites() {
    std::lock_guard lock(inventoryMutex);
    return walletWrites;
  }

  /// Stores a refreshed inventory, keeping the wallet of a purchase or claim that ended since the
  /// refresh started (the refresh's answer may predate it); the inventory now stored.
  Internal::Inventory storeRefreshed(const Internal::Inventory& refreshed, std::uint64_t writesAtStart) {
    // Comparing the counter and storing must happen under one lock, or a purchase could end
    // between the two and have its wallet replaced by the older refreshed one.
    std::lock_guard lock(inventoryMutex);
    // Example: a refresh starts at count 3 and a purchase ends meanwhile with 40 coins, making it
    // 4. If an inventory is stored, it already holds the 40 and is returned unchanged, and the
    // refreshed answer is dropped. If none is stored, the refreshed inventory is stored with its
    // balance replaced by the 40. With the count still 3, the refreshed inventory is stored as it
    // came.
    if (walletWrites != writesAtStart) {
      if (auto stored = storage->inventory()) return *stored;
      Internal::Inventory kept = refreshed;
      kept.wallet.balance = newestWallet;
      storage->setInventory(kept);
      return kept;
    }
    storage->setInventory(refreshed);
    return refreshed;
  }

  static platform::Task<Internal::Inventory> performRefreshInventory(std::shared_ptr<Core> core,
                                                                     RefreshInventoryOrigin origin);

  void notify(const Internal::Inventory& stored) {
    // Works on a list taken beforehand, so the loop does not walk the table itself while observers
    // run.
    auto observers = inventoryObservers.allObjects();
    if (observers.empty()) return;
    auto inventory = std::make_shared<const Inventory>(stored);
    for (const auto& observer : observers) observer->onInventoryUpdate(inventory);
  }
};

namespace {

// Must be callable twice, since `withToken` may repeat it. The lambdas stored in it therefore pass
// copies of their captured arguments to the service and move just the token.
template <typename T>
using ServiceCall = std::function<platform::Task<T>(std::string accessToken)>;

/// A service call with a token from the provider; after `unauthorized` (from the token or the
/// call) the token is refreshed once and the call repeated once.
template <typename T>
platform::Task<T> withToken(std::shared_ptr<LedgerKitCredentialsProvider> provider, ServiceCall<T> call) {
  // Provider and call are by-value parameters, so they live in the coroutine frame across every
  // suspension.
  try {
    std::string token = co_await provider->getAccessToken();
    auto first = call(std::move(token));
    co_return co_await std::move(first);
  } catch (const LedgerKitServiceError& error) {
    // Any other service error goes to the caller unchanged, and other exception types are not
    // caught at all. A purchase that fails for another reason is thus not sent a second time.
    if (error.kase() != LedgerKitServiceError::Case::unauthorized) throw;
  }
  // Placed after the handler because co_await is not allowed inside a catch block. Only the
  // unauthorized case gets here, as success has returned and the rest was rethrown. A second
  // failure, unauthorized included, goes to the caller.
  std::string token = co_await provider->refreshAccessToken();
  auto second = call(std::move(token));
  co_return co_await std::move(second);
}

platform::WallTime now() { return platform::Clock::shared().now(); }

}  // namespace

// `options` is copied into the delegated constructor, not moved: the lambda reads it by reference
// while building another argument of the same call, and the order of the two is not fixed.
LedgerKit::LedgerKit(Options options, platform::UserDefaults& userDefaults)
    : LedgerKit(options, userDefaults, [&options] {
        // The configuration and the service must receive this same object, so it is copied into
        // the first and moved only into the second.
        auto authenticator = std::make_shared<Authenticator>();
        auto factory = options.requestBuilderFactory ? options.requestBuilderFactory
                                                     : std::make_shared<account::URLSessionRequestBuilderFactory>();
        auto configuration = std::make_shared<LedgerKitAPIConfiguration>(
            options.baseURL, std::map<std::string, std::string>{}, std::nullopt, std::move(factory), platform::ioPool(),
            std::make_shared<account::CodableHelper>(), account::StatusCodeRange{200, 300}, authenticator);
        return std::make_shared<LedgerKitServiceImpl>(std::move(configuration), std::move(authenticator),
                                                      options.orvikAppId);
      }()) {}

// Storage has to be set before the subscription at the end, which uses it. The other members are
// filled first too, so the core is complete when the first callback arrives.
LedgerKit::LedgerKit(Options options, platform::UserDefaults& userDefaults, std::shared_ptr<LedgerKitService> service)
    : core_(std::make_shared<Core>()) {
  core_->service = std::move(service);
  core_->storage = std::make_unique<LedgerKitStorageImpl>(userDefaults, options.environment);
  core_->eventSender = std::move(options.eventSender);
  core_->credentialsProvider = std::move(options.credentialsProvider);
  LedgerKitLogger::setDelegate(std::move(options.logger));
  // The stored inventory arrives at once, when nobody observes yet; later writes reach the
  // observers on the writing thread.
  core_->cancellables.push_back(
      core_->storage->inventoryPublisher([weak = std::weak_ptr<Core>(core_)](const Internal::Inventory& inventory) {
        // The core owns this subscription through `cancellables`; a strong capture would make a
        // cycle and the core would never be freed.
        if (auto core = weak.lock()) core->notify(inventory);
      }));
}

// Releases just the kit's own reference to the core and cancels nothing here.
LedgerKit::~LedgerKit() = default;

// Makes a new snapshot on each call, so compare results by content, not by pointer.
std::shared_ptr<const Inventory> LedgerKit::inventory() const {
  return std::make_shared<const Inventory>(core_->storedOrEmpty());
}

void LedgerKit::addInventoryObserver(const std::shared_ptr<InventoryObserver>& observer) {
  core_->inventoryObservers.add(observer);
}

void LedgerKit::removeInventoryObserver(const std::shared_ptr<InventoryObserver>& observer) {
  core_->inventoryObservers.remove(observer);
}

platform::Task<std::shared_ptr<const Inventory>> LedgerKit::refreshInventory(RefreshInventoryOrigin origin) {
  auto core = core_;
  // A result obtained here ends the call. The joining caller starts no refresh of its own, so no
  // events are emitted for it and its `origin` is not reported.
  std::optional<Internal::Inventory> joined = co_await core->asyncCallSerializer->lastestUpcomingResult();
  if (joined) co_return std::make_shared<const Inventory>(*joined);
  // Callables are named before they are awaited: GCC 12 mishandles a lambda temporary inside a
  // co_await expression (Platform/Core/README.md).
  AsyncCallSerializer<Internal::Inventory>::Operation operation = [core, origin] {
    return Core::performRefreshInventory(core, origin);
  };
  auto queued = core->asyncCallSerializer->addTask(std::move(operation));
  Internal::Inventory refreshed = co_await std::move(queued);
  co_return std::make_shared<const Inventory>(refreshed);
}

platform::Task<Internal::Inventory> LedgerKit::Core::performRefreshInventory(std::shared_ptr<Core> core,
                                                                             RefreshInventoryOrigin origin) {
  const platform::WallTime startTime = now();
  const platform::Uuid operationId = platform::Uuid::random();
  // Has to be read before the service is called: a purchase that ends during the request then
  // shows up as a changed count in `storeRefreshed`.
  const std::uint64_t writesAtStart = core->currentWalletWrites();
  core->emit({.kase = LedgerKitEvent::Case::refreshInventoryStarted,
              .operationId = operationId,
              .inventory = core->storedOrEmpty(),
              .origin = origin});
  std::exception_ptr failure;
  std::optional<Internal::Inventory> refreshed;
  try {
    auto service = core->service;
    ServiceCall<Internal::Inventory> call = [service](std::string token) {
      return service->getOverview(std::move(token));
    };
    auto attempt = withToken<Internal::Inventory>(core->credentialsProvider, std::move(call));
    refreshed = co_await std::move(attempt);
  } catch (...) {
    failure = std::current_exception();
  }
  // The failed event goes out first, then the same exception continues to the caller. The stored
  // inventory is untouched on this path.
  if (failure) {
    core->emit({.kase = LedgerKitEvent::Case::refreshInventoryFailed,
                .operationId = operationId,
                .startTime = startTime,
                .origin = origin,
                .error = failure});
    std::rethrow_exception(failure);
  }
  const Internal::Inventory stored = core->storeRefreshed(*refreshed, writesAtStart);
  // Reports what is now stored, which can differ from the service's answer when a newer wallet was
  // kept.
  core->emit({.kase = LedgerKitEvent::Case::refreshInventorySucceeded,
              .operationId = operationId,
              .startTime = startTime,
              .inventory = stored,
              .origin = origin});
  co_return stored;
}

platform::Task<LedgerKitPurchaseProductWithCoinsResult> LedgerKit::purchaseItemWithCoins(std::string item,
                                                                                         std::string currency,
                                                                                         std::int64_t amount) {
  auto core = core_;
  const platform::WallTime startTime = now();
  const platform::Uuid operationId = platform::Uuid::random();
  LedgerKitEvent event{.kase = LedgerKitEvent::Case::purchaseProductWithCoinsStarted,
                       .operationId = operationId,
                       .productName = item,
                       .currency = currency,
                       .amount = amount};
  core->emit(event);
  // Set after the started event has gone out, so only the closing event carries a start time.
  // `emit` takes its event by value, which lets this one object be altered and sent again.
  event.startTime = startTime;
  std::exception_ptr failure;
  std::optional<Balance> balance;
  try {
    auto service = core->service;
    // `item`, `currency` and `amount` are captured by copy, so a repeat after a token refresh asks
    // for the same purchase.
    ServiceCall<std::optional<Balance>> call = [service, item, currency, amount](std::string token) {
      return service->purchaseProductWithCoins(std::move(token), item, currency, amount);
    };
    auto attempt = withToken<std::optional<Balance>>(core->credentialsProvider, std::move(call));
    balance = co_await std::move(attempt);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    event.kase = LedgerKitEvent::Case::purchaseProductWithCoinsFailed;
    event.error = failure;
    core->emit(event);
    std::rethrow_exception(failure);
  }
  // An empty balance without an exception means too few coins. It counts as a failure in the
  // events but as an ordinary result for the caller, with a null wallet and nothing stored.
  if (!balance) {
    event.kase = LedgerKitEvent::Case::purchaseProductWithCoinsFailed;
    event.error = std::make_exception_ptr(LedgerKitEventErrorAdapter(kNotEnoughCoinsMessage));
    core->emit(event);
    co_return LedgerKitPurchaseProductWithCoinsResult{LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins,
                                                      nullptr};
  }
  // Stored before the event is emitted, so a delegate that reads the inventory on success does not
  // find the balance from before this purchase.
  core->storeWallet(*balance);
  event.kase = LedgerKitEvent::Case::purchaseProductWithCoinsSucceeded;
  event.wallet = Internal::Wallet{*balance};
  core->emit(event);
  co_return LedgerKitPurchaseProductWithCoinsResult{LedgerKitPurchaseProductWithCoinsResult::Case::success,
                                                    std::make_shared<const Wallet>(Internal::Wallet{*balance})};
}

platform::Task<LedgerKitClaimFreeCoinsResult> LedgerKit::claimFreeCoins(std::string currency) {
  auto core = core_;
  const platform::WallTime startTime = now();
  const platform::Uuid operationId = platform::Uuid::random();
  // Follows the same sequence as a purchase: one event object, a start time added after the first
  // emit, and exceptions reported before they are rethrown.
  LedgerKitEvent event{
      .kase = LedgerKitEvent::Case::claimFreeCoinsStarted, .operationId = operationId, .currency = currency};
  core->emit(event);
  event.startTime = startTime;
  std::exception_ptr failure;
  std::optional<LedgerKitServiceClaimFreeCoinsResult> result;
  try {
    auto service = core->service;
    ServiceCall<LedgerKitServiceClaimFreeCoinsResult> call = [service, currency](std::string token) {
      return service->claimFreeCoins(std::move(token), currency);
    };
    auto attempt = withToken<LedgerKitServiceClaimFreeCoinsResult>(core->credentialsProvider, std::move(call));
    result = co_await std::move(attempt);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    event.kase = LedgerKitEvent::Case::claimFreeCoinsFailed;
    event.error = failure;
    core->emit(event);
    std::rethrow_exception(failure);
  }
  // `result` is engaged here, since a failed call was rethrown above. The pointer form yields null
  // for the other alternative instead of throwing, and it points into `result`, which outlives its
  // use.
  if (auto* tooSoon = std::get_if<ClaimFreeCoinsTooSoon>(&*result)) {
    event.kase = LedgerKitEvent::Case::claimFreeCoinsFailed;
    event.error = std::make_exception_ptr(LedgerKitEventErrorAdapter(kClaimTooSoonMessage));
    core->emit(event);
    co_return LedgerKitClaimFreeCoinsResult{LedgerKitClaimFreeCoinsResult::Case::tooSoon, tooSoon->availabilityDate,
                                            nullptr};
  }
  // Relies on the variant having no third alternative; one added later would make this throw
  // std::bad_variant_access.
  const auto& success = std::get<ClaimFreeCoinsSuccess>(*result);
  core->storeWallet(success.wallet.balance);
  event.kase = LedgerKitEvent::Case::claimFreeCoinsSucceeded;
  event.wallet = success.wallet;
  core->emit(event);
  // Success also carries an availability date, so the caller learns of the next claim without a
  // separate query.
  co_return LedgerKitClaimFreeCoinsResult{LedgerKitClaimFreeCoinsResult::Case::success, success.availabilityDate,
                                          std::make_shared<const Wallet>(success.wallet)};
}

// A plain query: it emits no events and stores nothing, and errors reach the caller directly. It
// still gets the single token refresh and repeat from `withToken`.
platform::Task<LedgerKitTimeBeforeNextFreeCoinsClaim> LedgerKit::getTimeBeforeNextFreeCoinsClaim(std::string currency) {
  auto core = core_;
  auto service = core->service;
  ServiceCall<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> call = [service, currency](std::string token) {
    return service->timeBeforeNextFreeCoinsClaim(std::move(token), currency);
  };
  auto attempt = withToken<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult>(core->credentialsProvider,
                                                                               std::move(call));
  LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult result = co_await std::move(attempt);
  co_return LedgerKitTimeBeforeNextFreeCoinsClaim{result.availabilityDate, result.canClaim};
}

}  // namespace orvik::ledger

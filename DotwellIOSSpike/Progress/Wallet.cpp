// The coin wallet: the joined balance, local coins, ledger spends with their provisional
// deduction, free-coins claims, and the bounded waits on the wallet service.
#include <Progress/Wallet.h>

#include <Progress/ProgressLog.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <utility>

namespace dotwell {

namespace {

// Returned by reference so that callers can fill, replace or clear the one shared pointer.
std::shared_ptr<Wallet>& sharedWalletSlot() {
  static std::shared_ptr<Wallet> wallet;
  return wallet;
}

// What a service completion delivered: a value, or the error it (or the wait) ended with.
template <typename R>
struct WalletServiceOutcome {
  // Meaningful only while `error` is null; otherwise it may be just the default.
  R value{};
  std::exception_ptr error;
};

// Turns one completion-handler call into one awaited outcome. The wait ends after
// `Wallet::kServiceTimeout` at the latest; a second call of the completion is ignored (the
// continuation resumes once); a completion dropped without a call ends the wait as an error.
template <typename R>
platform::Task<WalletServiceOutcome<R>> awaitWalletService(
    platform::UniqueFunction<void(std::function<void(R, std::exception_ptr)>)> start) {
  using Outcome = WalletServiceOutcome<R>;
  // `start` is move-only, so it is moved into a mutable lambda, which in turn needs a move-only
  // wrapper.
  platform::UniqueFunction<void(platform::Continuation<Outcome>)> body =
      [start = std::move(start)](platform::Continuation<Outcome> done) mutable {
        start([done](R value, std::exception_ptr error) { done.resume(Outcome{std::move(value), std::move(error)}); });
      };
  auto waiting = platform::withContinuation<Outcome>(std::move(body));
  auto bounded = platform::withTimeout<Outcome>(Wallet::kServiceTimeout, std::move(waiting));
  Outcome outcome;
  try {
    outcome = co_await std::move(bounded);
  } catch (...) {
    // Cancellation is passed on so that the cancelled caller unwinds; any other exception, the
    // timeout included, becomes an ordinary failed outcome.
    if (platform::isCancellation(std::current_exception())) throw;
    outcome.error = std::current_exception();
  }
  co_return outcome;
}

std::exception_ptr noWalletServiceError() {
  return std::make_exception_ptr(std::runtime_error("the wallet service is not available"));
}

}  // namespace

// Registered with the wallet service; holds the wallet weakly.
class Wallet::Bridge final : public WalletManagerObserver {
 public:
  explicit Bridge(std::weak_ptr<Wallet> wallet) : wallet_(std::move(wallet)) {}
  void onWalletChanged(const std::vector<WalletCurrency>& currencies) override {
    // Copies the list, since a posted delivery runs after the caller's reference may have gone.
    // The weak pointer is locked only on delivery, so a wallet destroyed in between is skipped.
    auto deliver = [weak = wallet_, currencies] {
      if (auto wallet = weak.lock()) wallet->walletChanged(currencies);
    };
    // Observers are told on the main loop; a service that breaks that is brought back to it.
    if (platform::RunLoop::main().isCurrent()) {
      deliver();
    } else {
      platform::RunLoop::main().post(std::move(deliver));
    }
  }

 private:
  std::weak_ptr<Wallet> wallet_;
};

Wallet::Wallet(Options options) : options_(std::move(options)) {}

Wallet::~Wallet() = default;

// The order matters: local coins are read before `refresh`, so the first computed balance already
// joins both parts, and the bridge is made last because it needs a shared pointer to the finished
// wallet.
std::shared_ptr<Wallet> Wallet::make(Options options) {
  platform::assertOnMainLoop();
  std::shared_ptr<Wallet> wallet(new Wallet(std::move(options)));
  auto& defaults = wallet->defaults();
  // Tests for presence, not for a nonzero value: a stored 0 under `localKey` counts, and the
  // legacy coins are then not read.
  if (defaults.object(localKey)) {
    wallet->localCoins_ = defaults.integer(localKey);
  } else if (defaults.object(legacyKey)) {
    // Not copied now: the first change writes the new key, which is read from then on.
    wallet->localCoins_ = defaults.integer(legacyKey);
  }
  wallet->refresh();
  wallet->bridge_ = std::make_shared<Bridge>(wallet);
  if (auto manager = wallet->manager()) manager->addWalletManagerObserver(wallet->bridge_);
  return wallet;
}

Wallet& Wallet::shared() { return *sharedPointer(); }

// Creates the wallet over default options when the slot is empty, including after `resetShared`.
// Holders of an earlier pointer keep using their old wallet.
std::shared_ptr<Wallet> Wallet::sharedPointer() {
  auto& slot = sharedWalletSlot();
  if (!slot) slot = make({});
  return slot;
}

void Wallet::setShared(std::shared_ptr<Wallet> wallet) { sharedWalletSlot() = std::move(wallet); }

void Wallet::resetShared() { sharedWalletSlot().reset(); }

std::shared_ptr<WalletManager> Wallet::manager() const {
  return options_.manager ? options_.manager() : WalletManager::shared();
}

platform::UserDefaults& Wallet::defaults() const {
  return options_.defaults ? *options_.defaults : platform::UserDefaults::standard();
}

// The one place that sets `balance_`, so whatever changes one of the three parts must end here.
// With 100 on the server, 20 local and an overdraft of -30 the balance is 90.
void Wallet::recompute() {
  const std::int64_t joined = serverBalance_ + localCoins_ + sessionOverdraft_;
  if (joined != balance_.get()) balance_.set(joined);
}

// Stores the coins before recomputing, so an observer told of the new balance finds the stored
// value already up to date.
void Wallet::setLocalCoins(std::int64_t value) {
  localCoins_ = value;
  defaults().setInteger(localKey, localCoins_);
  recompute();
}

void Wallet::refresh() {
  platform::assertOnMainLoop();
  // Stays 0 when there is no service or the currency is not listed, which replaces any earlier
  // server balance.
  std::int64_t server = 0;
  if (auto service = manager()) {
    for (const auto& currency : service->wallet()) {
      if (currency.name == kCurrency) {
        server = currency.balance;
        break;
      }
    }
  }
  serverBalance_ = server;
  recompute();
}

void Wallet::walletChanged(const std::vector<WalletCurrency>& currencies) {
  platform::assertOnMainLoop();
  // Unlike `refresh`, a list without the currency keeps the server balance.
  for (const auto& currency : currencies) {
    if (currency.name == kCurrency) {
      serverBalance_ = currency.balance;
      break;
    }
  }
  recompute();
}

void Wallet::addLocalCoins(std::int64_t amount) {
  platform::assertOnMainLoop();
  if (amount == 0) return;
  // The limit is the server balance, not the local coins: with 50 on the server a debit of 60 is
  // dropped, while one of 50 goes through even if it takes the local coins below zero.
  if (amount < -serverBalance_) {
    progressLog().info("[Wallet] local debit of {} ignored: larger than the server balance {}", -amount,
                       serverBalance_);
    return;
  }
  setLocalCoins(localCoins_ + amount);
}

void Wallet::resetLocalCoins() {
  platform::assertOnMainLoop();
  if (localCoins_ == 0) return;
  setLocalCoins(0);
}

// Settles the spend on the device when it can: refused as too expensive, paid from local coins, or
// refused for too much overdraft. Only what is left goes to the ledger, and only that path
// suspends.
platform::Task<SpendResult> Wallet::spend(std::int64_t amount, std::string purchaseName, std::string operationId,
                                          bool isRetry) {
  platform::assertOnMainLoop();
  // Keeps the wallet alive across the wait, even if the shared slot is cleared meanwhile.
  auto self = shared_from_this();
  if (balance() < amount && !operationId.empty())
    co_return SpendResult{.success = false,
                          .newBalance = balance(),
                          .failureReason = SpendFailureReason::notEnoughCredits,
                          .errorMessage = "Not enough credits"};
  // One coin is enough to take this path: with 5 local coins a spend of 20 leaves -15, and the
  // next spend goes on to the ledger checks.
  if (localCoins_ >= 1) {
    // Local coins pay the whole amount, even past zero.
    setLocalCoins(localCoins_ - amount);
    co_return SpendResult{.success = true, .newBalance = balance(), .failureReason = std::nullopt, .errorMessage = {}};
  }
  // Looks at the overdraft before this spend is added. At -90 a spend of 50 is let through and
  // brings it to -140, and the next is refused; exactly -100 still passes. Retries are held to the
  // same limit.
  if (sessionOverdraft_ < kOverdraftLimit)
    co_return SpendResult{.success = false,
                          .newBalance = balance(),
                          .failureReason = SpendFailureReason::otherFailure,
                          .errorMessage = "You already overdrafted once this session"};
  // Deducted before the wait, so the balance drops at once and another spend started meanwhile
  // already counts it.
  if (!isRetry) {
    sessionOverdraft_ -= amount;
    recompute();
  }

  auto service = manager();
  // The name is copied into the request because the failure log below still needs it, and the
  // captured service pointer keeps the service alive until the request is made.
  platform::UniqueFunction<void(std::function<void(PurchaseWithCoinsResult, std::exception_ptr)>)> start =
      [service, purchaseName, amount](std::function<void(PurchaseWithCoinsResult, std::exception_ptr)> done) {
        if (!service) {
          // The `success` here is only a filler: the error is tested first, so this ends as a
          // failed spend.
          done(PurchaseWithCoinsResult::success, noWalletServiceError());
          return;
        }
        service->purchaseItemWithCoins(purchaseName, std::string(kCurrency), amount, std::move(done));
      };
  auto call = awaitWalletService<PurchaseWithCoinsResult>(std::move(start));
  const auto outcome = co_await std::move(call);

  SpendResult result{
      .success = false, .newBalance = 0, .failureReason = SpendFailureReason::otherFailure, .errorMessage = {}};
  if (outcome.error) {
    result.errorMessage = platform::describeError(outcome.error);
  } else if (outcome.value == PurchaseWithCoinsResult::success) {
    // The provisional deduction is lifted before the server balance is read again, so both changes
    // reach observers as one. From 100, a spend of 30 shows 70 at once; on success the overdraft
    // returns to 0, and if the server now reports 70 the sum is unchanged and nothing is
    // published.
    sessionOverdraft_ += amount;
    refresh();
    result.success = true;
    result.failureReason = std::nullopt;
  } else if (outcome.value == PurchaseWithCoinsResult::notEnoughCoins) {
    result.errorMessage = "notEnoughCoins";
  } else {
    result.errorMessage = "unknown";
  }
  if (!result.success)
    progressLog().info("[Wallet] spend of {} for {} failed: {} (deduction kept for this session)", amount, purchaseName,
                       result.errorMessage);
  // Read after the wait, so it also reflects coins and spends that changed in the meantime.
  result.newBalance = balance();
  co_return result;
}

// Asks the service once and maps its answer to a claim result; the reported balance is the one
// held when the answer arrives, refreshed first only on success.
platform::Task<FreeCoinsClaim> Wallet::claimFreeCoins() {
  platform::assertOnMainLoop();
  auto self = shared_from_this();
  auto service = manager();
  platform::UniqueFunction<void(std::function<void(ClaimFreeCoinsResult, std::exception_ptr)>)> start =
      [service](std::function<void(ClaimFreeCoinsResult, std::exception_ptr)> done) {
        if (!service) {
          done(ClaimFreeCoinsResult{}, noWalletServiceError());
          return;
        }
        service->claimFreeCoins(std::string(kCurrency), std::move(done));
      };
  auto call = awaitWalletService<ClaimFreeCoinsResult>(std::move(start));
  const auto outcome = co_await std::move(call);
  if (outcome.error) {
    progressLog().info("[Wallet] free-coins claim failed: {}", platform::describeError(outcome.error));
    co_return FreeCoinsClaim{.success = false, .balance = balance(), .failure = FreeCoinsClaimFailure::otherFailure};
  }
  switch (outcome.value.type) {
    case ClaimFreeCoinsResult::ResultType::success:
      // The granted coins arrive with the server balance; nothing is added locally.
      refresh();
      co_return FreeCoinsClaim{.success = true, .balance = balance(), .failure = std::nullopt};
    case ClaimFreeCoinsResult::ResultType::tooSoon:
      co_return FreeCoinsClaim{.success = false, .balance = balance(), .failure = FreeCoinsClaimFailure::tooSoon};
  }
  // Reached only for a result type that is neither of the two above.
  co_return FreeCoinsClaim{.success = false, .balance = balance(), .failure = FreeCoinsClaimFailure::otherFailure};
}

// Reduces the service's answer to whole seconds. An error, a timeout or an absent service gives
// the unknown value instead of 0, so a failure never looks like a claim that is ready.
platform::Task<std::int64_t> Wallet::secondsUntilFreeCoins() {
  platform::assertOnMainLoop();
  auto self = shared_from_this();
  auto service = manager();
  platform::UniqueFunction<void(std::function<void(FreeCoinsAvailability, std::exception_ptr)>)> start =
      [service](std::function<void(FreeCoinsAvailability, std::exception_ptr)> done) {
        if (!service) {
          done(FreeCoinsAvailability{}, noWalletServiceError());
          return;
        }
        service->getFreeCoinsAvailability(std::string(kCurrency), std::move(done));
      };
  auto call = awaitWalletService<FreeCoinsAvailability>(std::move(start));
  const auto outcome = co_await std::move(call);
  if (outcome.error) co_return kUnknownAvailabilitySeconds;
  if (outcome.value.available) co_return 0;
  const auto left = outcome.value.availabilityDate - platform::Clock::shared().now();
  // A date already reached counts as ready, which keeps the result from going negative.
  if (left <= platform::WallTime::duration::zero()) co_return 0;
  // Fractions are cut off: 90.7 s left gives 90, and less than one second gives 0.
  co_return std::chrono::duration_cast<std::chrono::seconds>(left).count();
}

}  // namespace dotwell

// The SDK's wallet manager over a scripted ledger: the three operations' results and completion
// thread, the balances read, and the observers told on the main run loop of real changes only.
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/WalletManager.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace orvik {
namespace {

using sdktest::Outcome;
using namespace std::chrono_literals;

// Checks on each call that it runs on the main loop and keeps what it was told, in order of
// arrival, so a test can compare both how many notices came and what each held.
class RecordingWalletObserver final : public OrvikWalletManagerObserver {
 public:
  void onWalletChanged(const std::vector<OrvikInventory::Currency>& currencies) override {
    EXPECT_TRUE(platform::RunLoop::main().isCurrent());
    // The argument is const, so a copy is sorted; ordering by name keeps the comparisons
    // independent of the order in which the wallet lists its currencies.
    auto sorted = currencies;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name() < b.name(); });
    notices.push_back(sorted);
  }
  std::vector<std::vector<OrvikInventory::Currency>> notices;
};

class WalletManagerTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop_;
  // Declared after the loop, so it is released before the loop goes. The last test counts owners
  // of this pointer, so the fixture must keep just this one reference.
  std::shared_ptr<sdktest::ScriptedLedgerKit> ledger_ = std::make_shared<sdktest::ScriptedLedgerKit>();
};

// Stores a series of balances without running the loop, then runs it once and expects one notice
// for each stored balance that differs from the one before it.
TEST_F(WalletManagerTests, UpdatesTellObserversOfRealChangesOnly) {
  // Stored before the manager is made, so that the first step below repeats a wallet the manager
  // already has.
  ledger_->store({{"dot_well_coin", 100}});
  auto manager = WalletManager::create(ledger_);
  auto observer = std::make_shared<RecordingWalletObserver>();
  auto released = std::make_shared<RecordingWalletObserver>();
  manager->addWalletManagerObserver(observer);
  // Added a second time on purpose: the expected list has one entry per change, so an observer
  // told twice would fail the comparison.
  manager->addWalletManagerObserver(observer);
  manager->addWalletManagerObserver(released);
  // Drops the test's own reference while the observer is still registered, so the updates below
  // run with a registration whose observer the test no longer keeps alive.
  released.reset();

  using C = OrvikInventory::Currency;
  struct Step {
    ledger::Balance stored;
    bool notifies;
  };
  // Each step is judged against the one before: 100 to 100 is silent, 100 to 90 tells, 90 to 90 is
  // silent, the added gem entry tells although its balance is 0, and 90 to 140 tells. That makes
  // three notices.
  const std::vector<Step> steps = {
      {{{"dot_well_coin", 100}}, false},  // the wallet current at construction
      {{{"dot_well_coin", 90}}, true},
      {{{"dot_well_coin", 90}}, false},
      {{{"dot_well_coin", 90}, {"gem", 0}}, true},  // a zero balance is an entry
      {{{"dot_well_coin", 140}, {"gem", 0}}, true},
  };
  std::vector<std::vector<C>> expected;
  for (const auto& step : steps) {
    ledger_->store(step.stored);
    if (step.notifies) {
      std::vector<C> currencies;
      // Nothing sorts this list, so the balance has to yield its entries in name order for it to
      // equal the observer's sorted notice.
      for (const auto& [name, balance] : step.stored) currencies.emplace_back(name, balance);
      expected.push_back(currencies);
    }
  }
  EXPECT_TRUE(observer->notices.empty()) << "never told inline on the storing thread";
  // The notices wait for the main loop and arrive here together. Each must still hold the wallet
  // of its own change, not the latest one: 90, then 90 with gem, then 140 with gem.
  loop_.runUntilIdle();
  EXPECT_EQ(observer->notices, expected);

  auto balances = manager->wallet();
  std::sort(balances.begin(), balances.end(), [](const auto& a, const auto& b) { return a.name() < b.name(); });
  EXPECT_EQ(balances, (std::vector<C>{{"dot_well_coin", 140}, {"gem", 0}}));

  // One removal has to undo both registrations made above.
  manager->removeWalletManagerObserver(observer);
  // 1 differs from the current 140 and drops gem, so an observer that was still registered would
  // get a fourth notice.
  ledger_->store({{"dot_well_coin", 1}});
  loop_.runUntilIdle();
  EXPECT_EQ(observer->notices.size(), expected.size());
}

TEST_F(WalletManagerTests, ConcurrentUpdatesNotifyEachChangeOnce) {
  auto manager = WalletManager::create(ledger_);
  auto observer = std::make_shared<RecordingWalletObserver>();
  manager->addWalletManagerObserver(observer);
  // Many threads deliver the same new wallet at once: exactly one notice.
  ledger::Internal::Inventory internal;
  // The ledger has nothing stored, so a balance of 7 is a real change for whichever thread
  // delivers it first and a repeat for the other seven.
  internal.wallet.balance = {{"dot_well_coin", 7}};
  auto inventory = std::make_shared<const ledger::Inventory>(internal);
  std::vector<std::thread> threads;
  // Calls the manager directly rather than storing in the ledger, so that the eight threads can be
  // inside the update at the same time. They share one const inventory and capture it by
  // reference, which the joins below make valid.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { manager->onInventoryUpdate(inventory); });
  // Joined before the loop runs, so that whatever the threads queued is there to be counted; a
  // late duplicate could otherwise be missed.
  for (auto& thread : threads) thread.join();
  loop_.runUntilIdle();
  EXPECT_EQ(observer->notices.size(), 1u);
}

TEST_F(WalletManagerTests, EmptyLedgerGivesAnEmptyWallet) {
  EXPECT_TRUE(WalletManager::create(ledger_)->wallet().empty());
}

TEST_F(WalletManagerTests, OperationsMapTheLedgersResults) {
  auto manager = WalletManager::create(ledger_);
  const auto next = platform::Clock::shared().now() + 24h;

  // One scripted ledger answer and what the handler must receive for it.
  struct Purchase {
    std::string name;
    ledger::LedgerKitPurchaseProductWithCoinsResult::Case kase;
    bool fails;
    OrvikPurchaseWithCoinsResult result;
  };
  // The third case scripts notEnoughCoins together with a failure and still expects success beside
  // the error. A handler must therefore look at the error first, as the result next to it says
  // nothing about the purchase.
  for (const auto& c : std::vector<Purchase>{
           {"spent", ledger::LedgerKitPurchaseProductWithCoinsResult::Case::success, false,
            OrvikPurchaseWithCoinsResult::success},
           {"not enough coins", ledger::LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins, false,
            OrvikPurchaseWithCoinsResult::notEnoughCoins},
           {"failed: raw 0 with the error", ledger::LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins, true,
            OrvikPurchaseWithCoinsResult::success},
       }) {
    SCOPED_TRACE(c.name);
    ledger_->purchaseResult.kase = c.kase;
    // Set on each pass, to null where the case doesn't fail, so no failure carries over from one
    // case to the next.
    ledger_->operationFailure = c.fails ? std::make_exception_ptr(std::runtime_error("ledger service unavailable"))
                                        : nullptr;
    // Shared with the handler, which runs off the main loop and so can't rely on this scope's
    // locals.
    auto done = std::make_shared<Outcome<std::pair<OrvikPurchaseWithCoinsResult, std::exception_ptr>>>();
    manager->purchaseItemWithCoinsWithItem("booster", "dot_well_coin", 30, [done](auto result, auto error) {
      done->set({result, error});
    });
    loop_.runUntil([&] { return done->done(); });
    EXPECT_FALSE(done->onMainLoop);
    EXPECT_EQ(done->value->first, c.result);
    EXPECT_EQ(done->value->second != nullptr, c.fails);
  }
  // The ledger notes a purchase as item, currency and price joined by bars, which shows that the
  // three arguments arrived in their right places.
  EXPECT_EQ(ledger_->purchases.back(), "booster|dot_well_coin|30");

  // The last purchase case left its failure set, and the claim below would meet it.
  ledger_->operationFailure = nullptr;
  // A claim made too soon isn't an error: the handler gets a result whose date tells when coins
  // can next be claimed.
  ledger_->claimResult = {ledger::LedgerKitClaimFreeCoinsResult::Case::tooSoon, next, nullptr};
  auto claim = std::make_shared<Outcome<std::shared_ptr<const OrvikClaimFreeCoinsResult>>>();
  manager->claimFreeCoinsWithCurrency("dot_well_coin", [claim](auto result, auto error) {
    EXPECT_EQ(error, nullptr);
    claim->set(result);
  });
  loop_.runUntil([&] { return claim->done(); });
  EXPECT_FALSE(claim->onMainLoop);
  EXPECT_EQ((*claim->value)->type(), OrvikClaimFreeCoinsResult::ResultType::tooSoon);
  EXPECT_EQ((*claim->value)->availabilityDate(), next);

  ledger_->timeResult = {next, false};
  auto availability = std::make_shared<Outcome<std::shared_ptr<const OrvikFreeCoinsAvailability>>>();
  manager->getFreeCoinsAvailabilityWithCurrency("dot_well_coin",
                                                [availability](auto result, auto) { availability->set(result); });
  loop_.runUntil([&] { return availability->done(); });
  EXPECT_EQ((*availability->value)->availabilityDate(), next);
  EXPECT_FALSE((*availability->value)->available());

  // With a failure the claim's result is null, unlike a purchase, which always has a value beside
  // its error.
  ledger_->operationFailure = std::make_exception_ptr(std::runtime_error("down"));
  auto failedClaim = std::make_shared<Outcome<bool>>();
  manager->claimFreeCoinsWithCurrency("dot_well_coin",
                                      [failedClaim](auto result, auto error) { failedClaim->set(!result && error); });
  loop_.runUntil([&] { return failedClaim->done(); });
  EXPECT_TRUE(*failedClaim->value);
}

// The manager owns its operations: letting it go with all three waiting on the ledger ends them
// before it returns, each handler called once with the cancellation, and nothing of them still
// holds the ledger.
TEST_F(WalletManagerTests, LettingGoEndsTheOperationsUnderWay) {
  // Makes the ledger keep each operation waiting, so that the manager is let go while they are
  // under way.
  ledger_->holdOperations = true;
  auto manager = WalletManager::create(ledger_);
  auto purchase = std::make_shared<Outcome<std::exception_ptr>>();
  auto claim = std::make_shared<Outcome<std::exception_ptr>>();
  auto availability = std::make_shared<Outcome<std::exception_ptr>>();
  manager->purchaseItemWithCoinsWithItem("booster", "dot_well_coin", 30,
                                         [purchase](auto, auto error) { purchase->set(error); });
  manager->claimFreeCoinsWithCurrency("dot_well_coin", [claim](auto, auto error) { claim->set(error); });
  manager->getFreeCoinsAvailabilityWithCurrency("dot_well_coin",
                                                [availability](auto, auto error) { availability->set(error); });
  // Waits until all three have reached the ledger; otherwise the reset could meet operations that
  // haven't started and prove less.
  loop_.runUntil([&] { return ledger_->operationsHeld.load() == 3; });

  // The loop isn't run again after this, so whatever the checks below find must have happened
  // inside the reset.
  manager.reset();
  EXPECT_EQ(ledger_->operationsHeld.load(), 0);
  // One owner is the fixture; an unfinished operation with its own reference would raise the
  // count.
  EXPECT_EQ(ledger_.use_count(), 1) << "an operation outlived its manager";
  for (const auto* outcome : {purchase.get(), claim.get(), availability.get()}) {
    EXPECT_EQ(outcome->calls, 1);
    // Asserted because the next line reads the value, which is empty if the handler wasn't called.
    ASSERT_TRUE(outcome->value.has_value());
    EXPECT_TRUE(platform::isCancellation(*outcome->value));
  }
}

}  // namespace
}  // namespace orvik

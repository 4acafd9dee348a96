// The wallet: the spend table (local coins, ledger, overdraft, operation id), credits and debits,
// the server balance from reads and notices, claims, availability, and the bounded waits on the
// wallet service (time-out, a completion called twice or from another thread, no service at all).
#include <Progress/Wallet.h>

#include "ScriptedWalletManager.h"

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::test {
namespace {

using Answer = ScriptedWalletManager::Answer;
using namespace std::chrono_literals;

class WalletTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // Opened on dir.path(), so dir has to be declared above it: members are built in that order and
  // destroyed in reverse, which keeps the directory alive longer than the defaults.
  platform::UserDefaults defaults{"wallet-tests", dir.path()};
  std::shared_ptr<ScriptedWalletManager> service = std::make_shared<ScriptedWalletManager>();

  // The provider lambda keeps its own copy of the service pointer, so giving the fixture a new
  // service affects only wallets made afterwards. Without a service the provider returns null,
  // which is a supported set-up.
  std::shared_ptr<Wallet> makeWallet(bool withService = true) {
    auto manager = withService ? service : nullptr;
    return Wallet::make(
        {.defaults = &defaults, .manager = [manager] { return std::static_pointer_cast<WalletManager>(manager); }});
  }
  // The default operation id is not empty, so the balance test applies; pass "" to skip it.
  // Waiting runs the spend to its end, which for a held answer means its time-out.
  SpendResult spend(Wallet& wallet, std::int64_t amount, std::string operationId = "op-1", bool isRetry = false) {
    return loop.await(wallet.spend(amount, "bonus_bomb", std::move(operationId), isRetry));
  }
};

// Each row runs against a wallet, a service and defaults of its own. balanceAfter is the server
// balance plus local coins less the deductions of failed ledger spends, and it is checked both in
// the result and on the wallet.
TEST_F(WalletTest, SpendTable) {
  struct Case {
    const char* name;
    std::int64_t local;
    std::int64_t server;
    std::int64_t priorFailedSpend;  // an earlier ledger spend that failed, leaving its deduction
    std::int64_t amount;
    const char* operationId;
    bool isRetry;
    Answer ledger;
    bool success;
    std::optional<SpendFailureReason> reason;
    const char* message;
    std::int64_t balanceAfter;
    // Empty means the key must not exist at all, which shows that the ledger path never writes
    // local coins.
    std::optional<std::int64_t> storedLocal;
    std::size_t ledgerCalls;
  };
  const auto other = SpendFailureReason::otherFailure;
  const auto credits = SpendFailureReason::notEnoughCredits;
  // Traced rows: 5 local coins take the whole spend of 30, leaving -25 stored and 100 - 25 = 75
  // without a ledger call. After a failed spend of 100 from 200, a further 30 passes and leaves
  // 200 - 30 - 100 = 70, while a failed spend of 101 blocks the next one. A retry of a failed 30
  // deducts nothing again, so the balance is 70 whether it succeeds (server 70, deduction
  // returned) or fails (100 - 30).
  const Case cases[] = {
      {"local coins pay past zero", 5, 100, 0, 30, "op", false, Answer::success, true, std::nullopt, "", 75, -25, 0},
      {"short balance refused", 0, 20, 0, 30, "op", false, Answer::success, false, credits, "Not enough credits", 20,
       std::nullopt, 0},
      {"empty operation id skips the balance test", 0, 20, 0, 30, "", false, Answer::notEnoughCoins, false, other,
       "notEnoughCoins", -10, std::nullopt, 1},
      {"overdraft at the limit still spends", 0, 200, 100, 30, "op", false, Answer::success, true, std::nullopt, "", 70,
       std::nullopt, 1},
      {"overdraft past the limit refused", 0, 200, 101, 30, "op", false, Answer::success, false, other,
       "You already overdrafted once this session", 99, std::nullopt, 0},
      {"short balance tested before the overdraft", 0, 120, 100, 30, "op", false, Answer::success, false, credits,
       "Not enough credits", 20, std::nullopt, 0},
      {"ledger refuses: deduction kept", 0, 100, 0, 30, "op", false, Answer::notEnoughCoins, false, other,
       "notEnoughCoins", 70, std::nullopt, 1},
      {"unknown ledger result", 0, 100, 0, 30, "op", false, Answer::otherValue, false, other, "unknown", 70,
       std::nullopt, 1},
      {"service error", 0, 100, 0, 30, "op", false, Answer::error, false, other, "ledger offline", 70, std::nullopt, 1},
      {"no answer within 30 s", 0, 100, 0, 30, "op", false, Answer::hold, false, other, "timed out", 70, std::nullopt,
       1},
      {"retry deducts nothing more", 0, 100, 30, 30, "op", true, Answer::success, true, std::nullopt, "", 70,
       std::nullopt, 1},
      {"failed retry keeps one deduction", 0, 100, 30, 30, "op", true, Answer::error, false, other, "ledger offline",
       70, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the -25 stored by the first row would still be there for the second.
    defaults.removeDomain();
    service = std::make_shared<ScriptedWalletManager>();
    service->setCoins(c.server);
    // A zero is left unwritten, because a stored 0 could not be told from an absent key in the
    // storedLocal check.
    if (c.local != 0) defaults.setInteger(Wallet::localKey, c.local);
    auto wallet = makeWallet();
    // Goes through the ledger only because the rows with a prior spend have no local coins, which
    // would otherwise pay for it.
    if (c.priorFailedSpend > 0) {
      service->purchaseAnswers.push_back(Answer::error);
      ASSERT_FALSE(spend(*wallet, c.priorFailedSpend, "first").success);
    }
    // Leaves the prior failed spend out of the ledger call count.
    const auto callsBefore = service->purchases.size();
    service->purchaseAnswers.push_back(c.ledger);

    const auto result = spend(*wallet, c.amount, c.operationId, c.isRetry);

    EXPECT_EQ(result.success, c.success);
    EXPECT_EQ(result.failureReason, c.reason);
    EXPECT_EQ(result.errorMessage, c.message);
    EXPECT_EQ(result.newBalance, c.balanceAfter);
    EXPECT_EQ(wallet->balance(), c.balanceAfter);
    EXPECT_EQ(defaults.object(Wallet::localKey) ? std::optional(defaults.integer(Wallet::localKey)) : std::nullopt,
              c.storedLocal);
    // Has to be an ASSERT: with no purchase recorded, back() below would read from an empty
    // vector.
    ASSERT_EQ(service->purchases.size() - callsBefore, c.ledgerCalls);
    if (c.ledgerCalls > 0) {
      EXPECT_EQ(service->purchases.back().item, "bonus_bomb");
      EXPECT_EQ(service->purchases.back().currency, "dot_well_coin");
      EXPECT_EQ(service->purchases.back().amount, c.amount);
    }
  }
}

TEST_F(WalletTest, LocalCreditsAndDebits) {
  service->setCoins(40);
  auto wallet = makeWallet();
  std::vector<std::int64_t> announced;
  auto sub = wallet->balancePublisher().sink([&](std::int64_t v) { announced.push_back(v); });
  // Drops anything delivered on subscribing, so that only later changes are compared.
  announced.clear();

  wallet->addLocalCoins(0);
  EXPECT_FALSE(defaults.object(Wallet::localKey));
  wallet->addLocalCoins(-50);  // larger than the server balance: ignored whole
  EXPECT_EQ(wallet->localCoins(), 0);
  // A debit of exactly the server balance is accepted and brings the total to 0; only a larger one
  // is dropped.
  wallet->addLocalCoins(-40);
  EXPECT_EQ(wallet->localCoins(), -40);
  EXPECT_EQ(defaults.integer(Wallet::localKey), -40);
  EXPECT_EQ(wallet->balance(), 0);
  wallet->resetLocalCoins();
  // The reset stores 0 and doesn't remove the key.
  EXPECT_EQ(defaults.integer(Wallet::localKey), 0);
  // Two announcements: 40 - 40 = 0 after the debit, then 40 after the reset. The zero credit and
  // the refused debit announce nothing.
  EXPECT_EQ(announced, (std::vector<std::int64_t>{0, 40}));
}

TEST_F(WalletTest, LegacyCoinsAreReadUntilTheFirstChange) {
  defaults.setInteger(Wallet::legacyKey, 120);
  auto wallet = makeWallet();
  EXPECT_EQ(wallet->localCoins(), 120);
  EXPECT_FALSE(defaults.object(Wallet::localKey));
  // The first change writes 120 + 5 = 125 under the new key and leaves the old key alone. From
  // then on the old key is no longer read, so the 999 set below has no effect on a new wallet.
  wallet->addLocalCoins(5);
  EXPECT_EQ(defaults.integer(Wallet::localKey), 125);
  EXPECT_EQ(defaults.integer(Wallet::legacyKey), 120);
  defaults.setInteger(Wallet::legacyKey, 999);
  EXPECT_EQ(makeWallet()->localCoins(), 125);
}

TEST_F(WalletTest, ServerBalanceFromReadsAndNotices) {
  service->setCoins(50);
  auto wallet = makeWallet();
  EXPECT_EQ(wallet->balance(), 50);
  int announcements = 0;
  auto sub = wallet->balancePublisher().sink([&](std::int64_t) { ++announcements; });
  announcements = 0;

  service->notify({{"other_coin", 5}});  // no entry: the server balance stays
  EXPECT_EQ(wallet->serverBalance(), 50);
  EXPECT_EQ(announcements, 0);  // an equal result is not announced
  service->notify({{"other_coin", 5}, {"dot_well_coin", 80}});
  EXPECT_EQ(wallet->balance(), 80);
  EXPECT_EQ(announcements, 1);

  // A notice from another thread is brought to the main loop.
  std::thread([&] { service->notify({{"dot_well_coin", 90}}); }).join();
  // The thread has already been joined, so the notice has been given; the balance is still 80
  // because the update waits in the main loop until it runs.
  EXPECT_EQ(wallet->balance(), 80);
  loop.runUntilIdle();
  EXPECT_EQ(wallet->balance(), 90);

  service->currencies = {{"other_coin", 5}};
  wallet->refresh();  // a read without the entry means 0
  EXPECT_EQ(wallet->balance(), 0);

  EXPECT_EQ(service->liveObservers(), 1u);
  // The service holds observers weakly, so the observer must go when the wallet does. sub is still
  // alive at this point and must not keep it.
  wallet.reset();
  EXPECT_EQ(service->liveObservers(), 0u);
}

TEST_F(WalletTest, ACompletionCalledTwiceOrLateIsIgnored) {
  service->setCoins(100);
  auto wallet = makeWallet();
  service->purchaseAnswers.push_back(Answer::hold);
  // Spawned rather than awaited, because the answer is held and awaiting here would run into the
  // time-out. The loop then runs until the service has stored the completion, which the thread
  // below calls.
  auto handle = platform::spawn(loop.executor(), wallet->spend(30, "bonus_bomb", "op", false));
  loop.runUntilIdle();
  EXPECT_EQ(wallet->balance(), 70);  // the provisional deduction shows at once

  std::thread([&] {
    // The scripted service takes no coins for a held answer, so the test lowers the ledger balance
    // itself before completing.
    service->setCoins(70);
    service->heldPurchase(PurchaseWithCoinsResult::success, nullptr);
    service->heldPurchase(PurchaseWithCoinsResult::notEnoughCoins, nullptr);
  }).join();
  const auto result = loop.await(handle.value());
  EXPECT_TRUE(result.success);
  // Success gives the provisional deduction back, since the server balance now contains the spend.
  // If both counted, the balance would be 70 - 30 = 40.
  EXPECT_EQ(wallet->sessionOverdraft(), 0);
  EXPECT_EQ(wallet->balance(), 70);

  // A completion arriving after the time-out changes nothing.
  service->purchaseAnswers.push_back(Answer::hold);
  EXPECT_EQ(spend(*wallet, 10).errorMessage, "timed out");
  service->heldPurchase(PurchaseWithCoinsResult::success, nullptr);
  loop.runUntilIdle();
  // The spend has already been reported as failed, so its deduction stays for the session: 70 - 10
  // = 60, even though the late answer says success.
  EXPECT_EQ(wallet->sessionOverdraft(), -10);
  EXPECT_EQ(wallet->balance(), 60);
}

TEST_F(WalletTest, FreeCoinsClaimAndAvailability) {
  service->setCoins(5);
  auto wallet = makeWallet();
  const auto now = platform::Clock::shared().now();

  // The service adds its grant of 10 to the 5 coins, and the wallet has to read the balance again
  // to report 15.
  service->claimAnswer = ClaimFreeCoinsResult{.type = ClaimFreeCoinsResult::ResultType::success,
                                              .availabilityDate = now};
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()),
            (FreeCoinsClaim{.success = true, .balance = 15, .failure = std::nullopt}));
  EXPECT_EQ(wallet->localCoins(), 0);  // the grant is the ledger's
  service->claimAnswer->type = ClaimFreeCoinsResult::ResultType::tooSoon;
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()),
            (FreeCoinsClaim{.success = false, .balance = 15, .failure = FreeCoinsClaimFailure::tooSoon}));
  // A result type the wallet doesn't know ends as otherFailure, as do a service error and a
  // missing answer.
  service->claimAnswer->type = static_cast<ClaimFreeCoinsResult::ResultType>(4);
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()).failure, FreeCoinsClaimFailure::otherFailure);
  service->claimAnswer.reset();
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()).failure, FreeCoinsClaimFailure::otherFailure);
  service->holdClaim = true;
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()).failure, FreeCoinsClaimFailure::otherFailure);  // after 30 s

  struct Case {
    std::optional<FreeCoinsAvailability> answer;
    std::int64_t seconds;
  };
  const auto at = [&](auto offset) { return platform::Clock::shared().now() + offset; };
  // An available grant gives 0 even with a date an hour ahead. 90.5 s is cut to 90, and a date 5 s
  // in the past gives 0, not -5. A failed request falls back to a full day.
  const Case cases[] = {
      {FreeCoinsAvailability{.available = true, .availabilityDate = at(1h)}, 0},
      {FreeCoinsAvailability{.available = false, .availabilityDate = at(90s + 500ms)}, 90},
      {FreeCoinsAvailability{.available = false, .availabilityDate = at(-5s)}, 0},
      {std::nullopt, 86'400},
  };
  for (const auto& c : cases) {
    service->availabilityAnswer = c.answer;
    EXPECT_EQ(loop.await(wallet->secondsUntilFreeCoins()), c.seconds);
  }
}

TEST_F(WalletTest, WithoutAServiceOnlyLocalCoinsWork) {
  defaults.setInteger(Wallet::localKey, 12);
  auto wallet = makeWallet(false);
  EXPECT_EQ(wallet->serverBalance(), 0);
  EXPECT_EQ(wallet->balance(), 12);
  EXPECT_TRUE(spend(*wallet, 10).success);  // from local coins
  EXPECT_EQ(wallet->localCoins(), 2);
  wallet->resetLocalCoins();

  // The empty id skips the balance test, so the spend gets past a balance of 0 to the absent
  // service. That is why the reason is otherFailure and not notEnoughCredits.
  const auto ledger = spend(*wallet, 10, "");
  EXPECT_FALSE(ledger.success);
  EXPECT_EQ(ledger.failureReason, SpendFailureReason::otherFailure);
  EXPECT_EQ(wallet->balance(), -10);  // the deduction stays for the session, as with any failure
  EXPECT_EQ(loop.await(wallet->claimFreeCoins()).failure, FreeCoinsClaimFailure::otherFailure);
  EXPECT_EQ(loop.await(wallet->secondsUntilFreeCoins()), 86'400);
}

}  // namespace
}  // namespace dotwell::test

// The ledger facade over a scripted service: the one retry after `unauthorized`, events, what is
// stored when, observers, merged refreshes.
#include "LedgerTestSupport.h"

#include <LedgerKit/LedgerKit.h>
#include <LedgerKit/LedgerKitServiceError.h>
#include <LedgerKit/LedgerKitLogger.h>
#include <LedgerKit/LedgerKitStorage.h>

#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvik::ledger {
namespace {

using platform::Continuation;
using platform::Task;
using platform::test::TestLoop;

// Numbers its tokens by the calls made so far, so each successful call returns a different one: a
// first get gives "token-1" and a refresh after it "token-2". The service's record of tokens then
// shows which of them a request used.
class FakeCredentials final : public LedgerKitCredentialsProvider {
 public:
  Task<std::string> getAccessToken() override {
    // Counted before the failure check, so a get that throws is counted as well.
    ++gets;
    if (failure) throw std::runtime_error(*failure);
    co_return "token-" + std::to_string(gets + refreshes);
  }
  // Ignores failure and would succeed, so a count of zero refreshes means that the kit never
  // asked, not that the refresh failed.
  Task<std::string> refreshAccessToken() override {
    ++refreshes;
    co_return "token-" + std::to_string(gets + refreshes);
  }
  int gets = 0;
  int refreshes = 0;
  std::optional<std::string> failure;
};

/// Answers from queues of scripted outcomes; an empty queue fails the test's expectations.
class ScriptedService final : public LedgerKitService {
 public:
  // A scripted answer is a function that makes the task when the request arrives, so an answer can
  // also be one the test holds back.
  template <typename T>
  using Script = std::deque<std::function<Task<T>(const std::string& token)>>;

  // The overrides pass on the token alone. Product, currency and amount are dropped, so a scripted
  // outcome does not depend on them, and these tests do not check that they arrive.
  Task<Internal::Inventory> getOverview(std::string token) override { return next(overviews, token); }
  Task<std::optional<Balance>> purchaseProductWithCoins(std::string token, std::string, std::string,
                                                        std::int64_t) override {
    return next(purchases, token);
  }
  Task<LedgerKitServiceClaimFreeCoinsResult> claimFreeCoins(std::string token, std::string) override {
    return next(claims, token);
  }
  Task<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> timeBeforeNextFreeCoinsClaim(std::string token,
                                                                                        std::string) override {
    return next(times, token);
  }

  // The answers are coroutines of their own with by-value parameters: a lambda coroutine's
  // captures would be gone by the time the answer runs.
  template <typename T>
  static Task<T> valueTask(T v) {
    co_return v;
  }
  template <typename T>
  static Task<T> failingTask(LedgerKitServiceError error) {
    throw error;
    // Never reached, but it makes this function a coroutine. Without it the throw would leave the
    // call itself instead of ending the task with an error. It also requires T to be default
    // constructible.
    co_return T{};
  }
  // The value is captured by copy and copied again into the coroutine's parameter, so the answer
  // does not depend on anything in the test that scripted it.
  template <typename T>
  static std::function<Task<T>(const std::string&)> value(T v) {
    return [v](const std::string&) { return valueTask<T>(v); };
  }
  // T occurs only in the return type and cannot be deduced, so callers have to name it, unlike
  // with value.
  template <typename T>
  static std::function<Task<T>(const std::string&)> failing(LedgerKitServiceError error) {
    return [error](const std::string&) { return failingTask<T>(error); };
  }

  // Each kind of request has its own queue, so a purchase made while a refresh is pending cannot
  // take the answer meant for the refresh.
  Script<Internal::Inventory> overviews;
  Script<std::optional<Balance>> purchases;
  Script<LedgerKitServiceClaimFreeCoinsResult> claims;
  Script<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> times;
  // Holds the tokens of all four kinds of request in one list, in the order of the calls.
  std::vector<std::string> tokens;
  int calls = 0;

 private:
  // A plain function, not a coroutine: counting, recording and taking the answer happen at the
  // call, before the returned task is awaited. With an empty script the exception leaves the call
  // directly, though the request has been counted by then.
  template <typename T>
  Task<T> next(Script<T>& script, const std::string& token) {
    ++calls;
    tokens.push_back(token);
    if (script.empty()) throw std::logic_error("no scripted answer");
    // The answer leaves the queue before it runs, so a later request gets the following one even
    // while this one is still pending. The function object is gone when next returns, so a task
    // must not rely on it.
    auto answer = std::move(script.front());
    script.pop_front();
    return answer(token);
  }
};

class RecordingObserver final : public InventoryObserver {
 public:
  explicit RecordingObserver(std::function<void()> onUpdate = {}) : onUpdate_(std::move(onUpdate)) {}
  // Records first and calls back second, so a callback that looks at received finds the new entry.
  // The check is needed because calling an empty std::function throws.
  void onInventoryUpdate(const std::shared_ptr<const Inventory>& inventory) override {
    received.push_back(inventory);
    if (onUpdate_) onUpdate_();
  }
  std::vector<std::shared_ptr<const Inventory>> received;

 private:
  std::function<void()> onUpdate_;
};

Internal::Inventory inventoryOf(Balance balance) { return Internal::Inventory{Internal::Wallet{std::move(balance)}}; }

class LedgerKitFacadeTests : public ::testing::Test {
 protected:
  // Each call builds a new kit over the same defaults_ and service_, with whatever logger_ points
  // to at that moment. No base URL is set, since the scripted service is passed in and takes the
  // place of requests.
  std::unique_ptr<LedgerKit> makeKit() {
    return std::make_unique<LedgerKit>(LedgerKit::Options{.environment = LedgerKitEnvironment::dev,
                                                          .orvikAppId = "dotwell-dev",
                                                          .logger = logger_,
                                                          .eventSender = events_,
                                                          .credentialsProvider = credentials_},
                                       defaults_, service_);
  }
  // A storage object apart from the kit's, over the same defaults and environment as makeKit uses.
  // Tests prepare and check the stored inventory through it without going through the kit.
  LedgerKitStorageImpl storage() { return LedgerKitStorageImpl(defaults_, LedgerKitEnvironment::dev); }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const auto& event : events_->events()) names.push_back(event.type);
    return names;
  }
  // Throws when there is no event with this index, so a missing event ends the test instead of
  // reading past the list.
  nlohmann::json payload(std::size_t index) const { return nlohmann::json::parse(events_->events().at(index).value); }

  TestLoop loop_;
  // Has to precede defaults_, which is constructed with its path.
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"ledger-facade", dir_.path()};
  std::shared_ptr<test::RecordingLedgerLogger> logger_ = std::make_shared<test::RecordingLedgerLogger>();
  std::shared_ptr<test::RecordingLedgerEvents> events_ = std::make_shared<test::RecordingLedgerEvents>();
  std::shared_ptr<FakeCredentials> credentials_ = std::make_shared<FakeCredentials>();
  std::shared_ptr<ScriptedService> service_ = std::make_shared<ScriptedService>();
};

const std::string kStarted = "ledger_kit#sdk#refresh_inventory_operation_started_3";
const std::string kSucceeded = "ledger_kit#sdk#refresh_inventory_operation_succeeded_3";
const std::string kFailed = "ledger_kit#sdk#refresh_inventory_operation_failed_3";

// With nothing stored, inventory() still gives an object with a wallet, so callers need no null
// check. The second expectation compares pointers; both temporaries live until the end of the
// expression, so equal addresses could only mean a shared object.
TEST_F(LedgerKitFacadeTests, NothingStoredReadsAsTheEmptyWallet) {
  auto kit = makeKit();
  EXPECT_TRUE(kit->inventory()->wallet->balance.empty());
  EXPECT_NE(kit->inventory(), kit->inventory()) << "a new object on every read";
}

// The get makes "token-1", which the first scripted answer refuses; the refresh makes "token-2",
// which the second accepts. The get is not repeated for the retry.
TEST_F(LedgerKitFacadeTests, UnauthorizedIsRetriedOnceWithARefreshedToken) {
  service_->overviews.push_back(ScriptedService::failing<Internal::Inventory>(LedgerKitServiceError::unauthorized()));
  service_->overviews.push_back(ScriptedService::value(inventoryOf({{"c", 9}})));
  auto kit = makeKit();
  auto observer = std::make_shared<RecordingObserver>();
  kit->addInventoryObserver(observer);

  auto inventory = loop_.await(kit->refreshInventory(RefreshInventoryOrigin::appStart));
  EXPECT_EQ(inventory->wallet->balance, (Balance{{"c", 9}}));
  EXPECT_EQ(credentials_->gets, 1);
  EXPECT_EQ(credentials_->refreshes, 1);
  EXPECT_EQ(service_->tokens, (std::vector<std::string>{"token-1", "token-2"}));
  EXPECT_EQ(eventNames(), (std::vector<std::string>{kStarted, kSucceeded}));
  // Both events carry the same operation id, which is what ties a start to its end; the retry does
  // not begin a new operation.
  EXPECT_EQ(payload(0)["sdk_operation_id"], payload(1)["sdk_operation_id"]);
  EXPECT_EQ(observer->received.size(), 1u);
  EXPECT_EQ(storage().inventory(), inventoryOf({{"c", 9}}));
}

// Two refusals are scripted and no more. A third request would meet the empty script and its
// logic_error, which is not the LedgerKitServiceError expected here.
TEST_F(LedgerKitFacadeTests, UnauthorizedTwiceFailsAndStoresNothing) {
  storage().setInventory(inventoryOf({{"c", 1}}));
  for (int i = 0; i < 2; ++i) {
    service_->overviews.push_back(ScriptedService::failing<Internal::Inventory>(LedgerKitServiceError::unauthorized()));
  }
  auto kit = makeKit();
  EXPECT_THROW(loop_.await(kit->refreshInventory(RefreshInventoryOrigin::account)), LedgerKitServiceError);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{kStarted, kFailed}));
  EXPECT_EQ(payload(1)["sdk_error_message"], "unauthorized");
  EXPECT_EQ(storage().inventory(), inventoryOf({{"c", 1}}));
}

// The provider fails before there is a token, so no request is made and no refresh is tried. The
// operation still emits its two events, and the failed one carries the provider's own text.
TEST_F(LedgerKitFacadeTests, ProviderFailureEndsTheOperationUnchanged) {
  credentials_->failure = "No account is signed in";
  auto kit = makeKit();
  EXPECT_THROW(loop_.await(kit->claimFreeCoins("c")), std::runtime_error);
  EXPECT_EQ(credentials_->refreshes, 0);
  EXPECT_EQ(service_->calls, 0);
  ASSERT_EQ(events_->events().size(), 2u);
  EXPECT_EQ(payload(1)["sdk_error_message"], "No account is signed in");
}

TEST_F(LedgerKitFacadeTests, NotEnoughCoinsIsAResultAndAFailedEvent) {
  storage().setInventory(inventoryOf({{"c", 10}}));
  // An empty optional is the service's way of saying that the coins do not suffice. The kit turns
  // it into a result, so the caller sees no exception, while the event counts as failed and has no
  // balance.
  service_->purchases.push_back(ScriptedService::value(std::optional<Balance>()));
  auto kit = makeKit();
  const auto result = loop_.await(kit->purchaseItemWithCoins("hat", "c", 50));
  EXPECT_EQ(result.kase, LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins);
  ASSERT_EQ(events_->events().size(), 2u);
  EXPECT_EQ(events_->events()[1].type, "ledger_kit#sdk#purchase_product_with_coins_operation_failed");
  EXPECT_EQ(payload(1)["sdk_error_message"], "Not enough coins to purchase the item");
  EXPECT_FALSE(payload(1).contains("balance"));
  EXPECT_EQ(storage().inventory(), inventoryOf({{"c", 10}}));
}

// A purchase or claim returns only a wallet. With an inventory stored, that wallet is put into it
// and observers are told; with none stored, the caller gets the wallet and storage stays empty.
TEST_F(LedgerKitFacadeTests, PurchasesAndClaimsUpdateOnlyAStoredInventory) {
  struct Row {
    const char* name;
    bool claim;  // else a purchase
    bool stored;
  };
  const Row rows[] = {
      {"purchase with an inventory stored", false, true},
      {"purchase with nothing stored", false, false},
      {"claim with an inventory stored", true, true},
      {"claim with nothing stored", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so the inventory of the previous row has to go. The recorded
    // events do pile up, which is why the checks below count from before.
    defaults_.removeDomain();
    if (row.stored) storage().setInventory(inventoryOf({{"c", 100}}));
    const auto next = platform::Clock::shared().now() + std::chrono::hours(1);
    if (row.claim) {
      service_->claims.push_back(ScriptedService::value(
          LedgerKitServiceClaimFreeCoinsResult(ClaimFreeCoinsSuccess{next, Internal::Wallet{Balance{{"c", 50}}}})));
    } else {
      service_->purchases.push_back(ScriptedService::value(std::optional<Balance>(Balance{{"c", 50}})));
    }
    auto kit = makeKit();
    // A start value that the check cannot mistake for a real count: each row adds two events, so
    // before + 1 is 1 in the first row and 5 in the third, the two rows where the observer is
    // told.
    std::size_t eventsWhenObserved = 99;
    auto observer = std::make_shared<RecordingObserver>([&] { eventsWhenObserved = events_->events().size(); });
    kit->addInventoryObserver(observer);
    const std::size_t before = events_->events().size();

    std::shared_ptr<const Wallet> wallet;
    if (row.claim) {
      const auto result = loop_.await(kit->claimFreeCoins("c"));
      ASSERT_EQ(result.kase, LedgerKitClaimFreeCoinsResult::Case::success);
      EXPECT_EQ(result.availabilityDate, next);
      wallet = result.wallet;
    } else {
      const auto result = loop_.await(kit->purchaseItemWithCoins("hat", "c", 50));
      ASSERT_EQ(result.kase, LedgerKitPurchaseProductWithCoinsResult::Case::success);
      wallet = result.wallet;
    }
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->balance, (Balance{{"c", 50}})) << "the new wallet is returned either way";
    if (row.stored) {
      EXPECT_EQ(storage().inventory(), inventoryOf({{"c", 50}}));
      ASSERT_EQ(observer->received.size(), 1u);
      EXPECT_NE(observer->received[0]->wallet, wallet) << "the result's wallet is an object of its own";
      // One event beyond before is the started one, so storing and notifying come between it and
      // the succeeded event. An observer therefore sees the new balance before the end of the
      // operation is reported.
      EXPECT_EQ(eventsWhenObserved, before + 1) << "observers learn it before the Succeeded event";
    } else {
      EXPECT_EQ(storage().inventory(), std::nullopt) << "no inventory is written back";
      EXPECT_TRUE(observer->received.empty());
    }
    EXPECT_EQ(events_->events().size(), before + 2);
    EXPECT_EQ(events_->events().back().type, row.claim
                                                 ? "ledger_kit#sdk#claim_free_coins_operation_succeeded"
                                                 : "ledger_kit#sdk#purchase_product_with_coins_operation_succeeded");
  }
}

// Being too early is a normal result that carries the date of the next chance, as with missing
// coins in a purchase. Only the event reports it as a failure.
TEST_F(LedgerKitFacadeTests, ClaimTooSoonStoresNothing) {
  const auto later = platform::Clock::shared().now() + std::chrono::hours(2);
  service_->claims.push_back(
      ScriptedService::value(LedgerKitServiceClaimFreeCoinsResult(ClaimFreeCoinsTooSoon{later})));
  auto kit = makeKit();
  const auto result = loop_.await(kit->claimFreeCoins("c"));
  EXPECT_EQ(result.kase, LedgerKitClaimFreeCoinsResult::Case::tooSoon);
  EXPECT_EQ(result.availabilityDate, later);
  EXPECT_EQ(storage().inventory(), std::nullopt);
  EXPECT_EQ(payload(1)["sdk_error_message"], "Claim free coins too soon");
}

// The second query fails with a server error and throws to the caller after one request: a retry
// would find the script empty and end in a different exception. Neither the answer nor the failure
// leaves a trace in events or storage.
TEST_F(LedgerKitFacadeTests, TimeQueryEmitsNothingAndStoresNothingEvenWhenItFails) {
  const auto when = platform::Clock::shared().now();
  service_->times.push_back(ScriptedService::value(LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult{when, true}));
  service_->times.push_back(ScriptedService::failing<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult>(
      LedgerKitServiceError::internalServerError()));
  auto kit = makeKit();
  EXPECT_EQ(loop_.await(kit->getTimeBeforeNextFreeCoinsClaim("c")),
            (LedgerKitTimeBeforeNextFreeCoinsClaim{when, true}));
  EXPECT_THROW(loop_.await(kit->getTimeBeforeNextFreeCoinsClaim("c")), LedgerKitServiceError);
  EXPECT_TRUE(events_->events().empty());
  EXPECT_EQ(storage().inventory(), std::nullopt);
}

/// An overview answer that the test releases.
struct HeldOverview {
  // Empty until the request arrives, so a test has to wait for held before it resumes the gate.
  // The answer captures this object's address, so the object must stay in place for as long as the
  // request may run.
  std::optional<Continuation<Internal::Inventory>> gate;
  std::atomic<bool> held{false};
  std::function<Task<Internal::Inventory>(const std::string&)> answer() {
    return [this](const std::string&) {
      return platform::withContinuation<Internal::Inventory>([this](Continuation<Internal::Inventory> c) {
        gate.emplace(std::move(c));
        // Set after the gate is stored, so that whoever sees true also finds the gate filled.
        held = true;
      });
    };
  }
};

// The first refresh is stopped inside its request, and only then does the second begin. Its
// different origin does not make it a request of its own: the service is called once, and the
// single pair of events belongs to the first.
TEST_F(LedgerKitFacadeTests, RefreshDuringARefreshTakesItsResultWithoutARequestOrEvents) {
  HeldOverview held;
  service_->overviews.push_back(held.answer());
  auto kit = makeKit();
  auto first = platform::spawn(loop_.executor(), kit->refreshInventory(RefreshInventoryOrigin::appStart));
  loop_.runUntil([&] { return held.held.load(); });
  auto second = platform::spawn(loop_.executor(), kit->refreshInventory(RefreshInventoryOrigin::clientApp));
  // Lets the second refresh get as far as waiting for the first. If the gate opened earlier, the
  // second could start after the end of the first and need an answer that is not scripted.
  loop_.runUntilIdle();
  held.gate->resume(inventoryOf({{"c", 3}}));
  EXPECT_EQ(loop_.await(second.value())->wallet->balance, (Balance{{"c", 3}}));
  EXPECT_EQ(loop_.await(first.value())->wallet->balance, (Balance{{"c", 3}}));
  EXPECT_EQ(service_->calls, 1);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{kStarted, kSucceeded}));
}

// The refresh is asked first but answered last, with 90, a balance older than the 40 of the
// purchase. Both its result and the storage must end at 40. With nothing stored before, the
// purchase writes no inventory itself, so the kit has to bring its wallet into the late refresh by
// another way.
TEST_F(LedgerKitFacadeTests, RefreshAskedBeforeAPurchaseStoredNeverOverwritesItsWallet) {
  // Whether or not an inventory was stored before, the purchase's wallet is the newer one.
  for (const bool storedBefore : {false, true}) {
    SCOPED_TRACE(storedBefore);
    defaults_.removeDomain();
    if (storedBefore) storage().setInventory(inventoryOf({{"c", 70}}));
    HeldOverview held;
    service_->overviews.push_back(held.answer());
    service_->purchases.push_back(ScriptedService::value(std::optional<Balance>(Balance{{"c", 40}})));
    auto kit = makeKit();
    auto refresh = platform::spawn(loop_.executor(), kit->refreshInventory(RefreshInventoryOrigin::appState));
    loop_.runUntil([&] { return held.held.load(); });
    // Awaited to the end while the overview is still held, which also shows that a purchase does
    // not wait for a running refresh.
    loop_.await(kit->purchaseItemWithCoins("hat", "c", 50));
    held.gate->resume(inventoryOf({{"c", 90}}));  // the balance before the purchase
    EXPECT_EQ(loop_.await(refresh.value())->wallet->balance, (Balance{{"c", 40}}));
    EXPECT_EQ(storage().inventory(), inventoryOf({{"c", 40}}));
  }
}

// The observer added twice is told once. The released one was owned by the test alone, so its weak
// pointer expires although it was never removed, and the refresh passes over it. Callers thus have
// to keep their observers alive themselves.
TEST_F(LedgerKitFacadeTests, ObserversAreHeldWeaklyOnceEachAndShareOneObject) {
  service_->overviews.push_back(ScriptedService::value(inventoryOf({{"c", 1}})));
  auto kit = makeKit();
  auto first = std::make_shared<RecordingObserver>();
  auto second = std::make_shared<RecordingObserver>();
  auto released = std::make_shared<RecordingObserver>();
  kit->addInventoryObserver(first);
  kit->addInventoryObserver(first);
  kit->addInventoryObserver(second);
  kit->addInventoryObserver(released);
  std::weak_ptr<RecordingObserver> gone = released;
  released.reset();
  loop_.await(kit->refreshInventory(RefreshInventoryOrigin::unknown));
  ASSERT_EQ(first->received.size(), 1u);
  ASSERT_EQ(second->received.size(), 1u);
  // Compares pointers: one notification hands the same inventory object to each observer, so it is
  // not copied per observer.
  EXPECT_EQ(first->received[0], second->received[0]);
  EXPECT_TRUE(gone.expired());

  kit->removeInventoryObserver(second);
  // Written through the test's own storage object with no call on the kit. The loop is not run
  // before the check below, so the observer has to be told during the write itself.
  storage().setInventory(inventoryOf({{"c", 2}}));
  EXPECT_EQ(first->received.size(), 2u) << "a write by anyone reaches the observers";
  EXPECT_EQ(second->received.size(), 1u);
}

// The logger belongs to the process, not to a kit: building the second kit redirects the static
// log call, even though the first kit is still alive with the earlier logger in its options.
TEST_F(LedgerKitFacadeTests, LaterKitsLoggerReplacesTheEarlierOne) {
  auto firstKit = makeKit();
  auto earlier = logger_;
  logger_ = std::make_shared<test::RecordingLedgerLogger>();
  auto secondKit = makeKit();
  LedgerKitLogger::log(LogLevel::error, "line", nullptr, "f");
  EXPECT_TRUE(earlier->lines().empty());
  ASSERT_EQ(logger_->lines().size(), 1u);
  EXPECT_EQ(logger_->lines()[0].subsystem, "com.orvik.OrvikPublishingSDK.LedgerKit");
  // The delegate is static and would outlast this test, so it is cleared to keep later log lines
  // from going to this test's recorder.
  LedgerKitLogger::setDelegate(nullptr);
}

}  // namespace
}  // namespace orvik::ledger

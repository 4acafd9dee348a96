// The board-tool stock: stored forms and bad stored values, unlock answers, discovery by finished
// drawings, uses paid with coins through a scripted wallet service, and the replay of failed
// payments (newest first, stop at the first failure, one run at a time, unblocking only when
// nothing is owed).
#include <Progress/BonusInventory.h>
#include <Progress/Wallet.h>

#include "RecordingReports.h"
#include "ScriptedWalletManager.h"

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using Answer = ScriptedWalletManager::Answer;
using platform::DefaultsValue;

// Tests build a BonusInventory over temporary defaults and a real Wallet whose service is
// scripted. A use without stock travels from the inventory through the wallet to `service`, which
// records the purchase and gives the next scripted answer. Payments finish on the loop, so tests
// run it before looking at the outcome.
class BonusInventoryTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"inventory-tests", dir.path()};
  ScopedReports reports;
  std::shared_ptr<ScriptedWalletManager> service = std::make_shared<ScriptedWalletManager>();
  std::shared_ptr<Wallet> wallet;

  // Builds a new inventory on each call but keeps one wallet. Calling it again over the same
  // defaults acts as a restart: stored values come back, session state does not.
  std::shared_ptr<BonusInventory> makeInventory(bool uaBuild = false) {
    if (!wallet) {
      // The lambdas capture shared pointers through local copies, so they hold the service and
      // wallet themselves and not the fixture.
      auto manager = service;
      wallet = Wallet::make(
          {.defaults = &defaults, .manager = [manager] { return std::static_pointer_cast<WalletManager>(manager); }});
    }
    auto w = wallet;
    return BonusInventory::make({.defaults = &defaults, .wallet = [w] { return w; }, .unlocksAllTools = uaBuild});
  }
  std::vector<std::string> featureList() const {
    std::vector<std::string> out;
    // Dereferencing the text value requires that the stored list holds nothing but strings.
    for (const auto& v : defaults.array(BonusInventory::discoveryKey).value_or(DefaultsValue::Array{}))
      out.push_back(*v.stringValue());
    return out;
  }
};

TEST_F(BonusInventoryTest, FreshStockStoredOnlyWhenSet) {
  auto inventory = makeInventory();
  // Reading the default stock of 3 must not write it, as the next check shows.
  for (const auto tool : BonusInventory::tools()) EXPECT_EQ(inventory->quantity(tool), 3);
  EXPECT_FALSE(defaults.object(BonusInventory::saveKey));

  // Only the touched tool is written, so the stored dictionary has one entry and not four.
  inventory->add(BoardTool::bomb, 0);  // stores the current quantity
  EXPECT_EQ(defaults.dictionary(BonusInventory::saveKey),
            (DefaultsValue::Dictionary{{"bonus_bomb", DefaultsValue(std::int64_t{3})}}));
  // 3 - 5 gives -2: `add` lets a stock go below zero.
  inventory->add(BoardTool::bucket, -5);  // no clamping
  EXPECT_EQ(inventory->quantity(BoardTool::bucket), -2);

  // The paint tool has no definition: nothing changes and nothing is written.
  defaults.removeDomain();
  // The domain was just emptied, so any write by these three calls would show in the last check.
  inventory->add(BoardTool::paint, 4);
  inventory->consume(BoardTool::paint);
  inventory->unlockForSession(BoardTool::paint);
  EXPECT_EQ(inventory->quantity(BoardTool::paint), 0);
  // A tool without a definition has no price, so it reports an available stock of 0, neither
  // locked nor purchasable.
  EXPECT_EQ(inventory->unlockState(BoardTool::paint), BonusUnlock::available(0));
  EXPECT_EQ(inventory->lastConsumed.get(), std::nullopt);
  EXPECT_TRUE(inventory->sessionUnlocked.get().empty());
  EXPECT_FALSE(defaults.object(BonusInventory::saveKey));
}

TEST_F(BonusInventoryTest, BadStoredValuesAreIgnored) {
  // The bomb's 9 is valid on its own, but the text "7" beside it spoils the whole dictionary, so
  // the bomb falls back to 3.
  defaults.set(BonusInventory::saveKey, DefaultsValue::Dictionary{{"bonus_bomb", DefaultsValue(std::int64_t{9})},
                                                                  {"bonus_bucket", DefaultsValue(std::string("7"))}});
  // The same rule holds for the list: one boolean discards the valid feature name next to it.
  defaults.set(BonusInventory::discoveryKey,
               DefaultsValue::Array{DefaultsValue(std::string("BonusTutorialBomb")), DefaultsValue(true)});
  auto inventory = makeInventory();
  EXPECT_EQ(inventory->quantity(BoardTool::bomb), 3);  // one text value: the whole dictionary goes
  EXPECT_TRUE(inventory->discoveredFeatures.get().empty());

  // Here the outer types are wrong, a number for the dictionary and a string for the array. Both
  // must read as nothing stored.
  defaults.set(BonusInventory::saveKey, DefaultsValue(std::int64_t{5}));  // not a dictionary
  defaults.set(BonusInventory::discoveryKey, DefaultsValue(std::string("BonusTutorialBomb")));
  inventory = makeInventory();
  EXPECT_EQ(inventory->quantity(BoardTool::bomb), 3);
  EXPECT_TRUE(inventory->discoveredFeatures.get().empty());

  // 3 + 1 = 4 is read back by a new inventory, so a bad value does not block later saves.
  inventory->add(BoardTool::bomb, 1);  // the next save replaces the bad value
  EXPECT_EQ(makeInventory()->quantity(BoardTool::bomb), 4);
}

TEST_F(BonusInventoryTest, BackfillRunsOnce) {
  // An installation that has started its first drawing gets the tutorial's completion added, which
  // makes two stored features. The stock is not written, and a flag records that the step has run.
  defaults.set(BonusInventory::discoveryKey, DefaultsValue::Array{DefaultsValue(std::string("FirstDrawingStarted"))});
  auto inventory = makeInventory();
  EXPECT_EQ(inventory->discoveredFeatures.get().count("FirstDrawingTutorialCompleted"), 1u);
  EXPECT_EQ(featureList().size(), 2u);
  EXPECT_FALSE(defaults.object(BonusInventory::saveKey));
  EXPECT_TRUE(defaults.boolValue(BonusInventory::backfillKey));

  // The same old list is put back while the flag stays set, so the second inventory must leave it
  // as it is.
  defaults.set(BonusInventory::discoveryKey, DefaultsValue::Array{DefaultsValue(std::string("FirstDrawingStarted"))});
  EXPECT_EQ(makeInventory()->discoveredFeatures.get().count("FirstDrawingTutorialCompleted"), 0u);
}

TEST_F(BonusInventoryTest, UnlockStates) {
  auto inventory = makeInventory();
  // The lock is checked before the stock: the tool has 3 units and still answers locked.
  EXPECT_EQ(inventory->unlockState(BoardTool::bomb), BonusUnlock::locked());
  inventory->unlockForSession(BoardTool::bomb);
  EXPECT_EQ(inventory->unlockState(BoardTool::bomb), BonusUnlock::available(3));
  inventory->add(BoardTool::bomb, -3);
  // An unlocked tool with no stock answers with its price, 10 coins, where it gave its quantity
  // before.
  EXPECT_EQ(inventory->unlockState(BoardTool::bomb), BonusUnlock::purchasable(10));
  // Session unlocks are not kept.
  EXPECT_EQ(makeInventory()->unlockState(BoardTool::bomb), BonusUnlock::locked());
  // The flag unlocks a tool that was neither discovered nor unlocked for the session.
  EXPECT_EQ(makeInventory(true)->unlockState(BoardTool::fireworks), BonusUnlock::available(3));
}

TEST_F(BonusInventoryTest, DiscoveryByFinishedDrawings) {
  struct Case {
    std::int64_t finished;
    std::set<std::string> features;
  };
  // Features arrive at 1, 3 and 5 finished drawings; 2 and 4 add nothing. Each row starts from an
  // empty inventory, so 5 must bring all four at once without passing through the lower counts.
  const Case cases[] = {
      {0, {}},
      {1, {"BonusTutorialBucket", "BonusTutorialBomb"}},
      {2, {"BonusTutorialBucket", "BonusTutorialBomb"}},
      {3, {"BonusTutorialBucket", "BonusTutorialBomb", "BonusTutorialMagicFinger"}},
      {4, {"BonusTutorialBucket", "BonusTutorialBomb", "BonusTutorialMagicFinger"}},
      {5, {"BonusTutorialBucket", "BonusTutorialBomb", "BonusTutorialMagicFinger", "BonusTutorialFireworks"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finished);
    defaults.removeDomain();
    auto inventory = makeInventory();
    // Drops whatever creating the inventory may have stored, so the key's presence below depends
    // on the discovery call alone.
    defaults.remove(BonusInventory::discoveryKey);
    inventory->discoverToolsForProgress(c.finished);
    EXPECT_EQ(inventory->discoveredFeatures.get(), c.features);
    EXPECT_EQ(defaults.object(BonusInventory::discoveryKey).has_value(), !c.features.empty());
    // The inventory still has the features in memory. With the key removed, a needless second save
    // would bring it back and fail the check.
    defaults.remove(BonusInventory::discoveryKey);
    inventory->discoverToolsForProgress(c.finished);  // nothing new: nothing written
    EXPECT_FALSE(defaults.object(BonusInventory::discoveryKey));
  }
}

TEST_F(BonusInventoryTest, OutOfStockUseIsPaidWithCoins) {
  service->setCoins(500);
  auto inventory = makeInventory();
  // 3 - 2 leaves one unit, so the first use takes from stock and the second has to pay.
  inventory->add(BoardTool::fireworks, -2);
  inventory->consume(BoardTool::fireworks);  // the last unit
  EXPECT_EQ(inventory->quantity(BoardTool::fireworks), 0);
  EXPECT_TRUE(service->purchases.empty());

  // The stock stays at 0 and does not become -1, because this use is covered by 100 coins: 500 -
  // 100 leaves 400.
  inventory->consume(BoardTool::fireworks);
  loop.runUntilIdle();
  EXPECT_EQ(inventory->quantity(BoardTool::fireworks), 0);
  EXPECT_EQ(inventory->lastConsumed.get(), BoardTool::fireworks);
  ASSERT_EQ(service->purchases.size(), 1u);
  EXPECT_EQ(service->purchases[0].item, "bonus_fireworks");
  EXPECT_EQ(service->purchases[0].amount, 100);
  EXPECT_EQ(wallet->balance(), 400);
  const auto started = reports->ofKind("spend_coins_started");
  const auto succeeded = reports->ofKind("spend_coins_succeeded");
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(succeeded.size(), 1u);
  EXPECT_EQ(started[0].content["is_retry"], false);
  // The shared id ties the outcome to its start; a replay of a failed payment relies on the same
  // id.
  EXPECT_EQ(started[0].content["operation_id"], succeeded[0].content["operation_id"]);
  EXPECT_EQ(started[0].content["operation_id"].get<std::string>().size(), 36u);
  EXPECT_FALSE(inventory->blockedDueToFailedCoinUse.get());
}

// Adds a start state with three failed payments to the inventory fixture. The failed list is kept
// oldest first while a replay walks it from the end, so tests compare index i of the replay with
// index 2 - i of the list.
class BonusReplayTest : public BonusInventoryTest {
 protected:
  std::shared_ptr<BonusInventory> inventory;
  // Three failed payments: bucket, bomb, magic finger (oldest first).
  void failThree() {
    // 1000 coins cover every price, so the failures come from the scripted errors and not from a
    // lack of coins.
    service->setCoins(1000);
    inventory = makeInventory();
    for (const auto tool : {BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger}) {
      // Taking away all 3 units forces the next use to pay.
      inventory->add(tool, -3);
      // The answer must be queued before the use that takes it.
      service->purchaseAnswers.push_back(Answer::error);
      inventory->consume(tool);
      // Each payment finishes before the next begins, which fixes the order of the failed list.
      loop.runUntilIdle();
    }
    ASSERT_EQ(inventory->failedBonusPurchases().size(), 3u);
    ASSERT_TRUE(inventory->blockedDueToFailedCoinUse.get());
    // Forgets the first attempts, so the tests count only what the replay sends.
    reports->clear();
    service->purchases.clear();
  }
};

TEST_F(BonusReplayTest, EmptyListUnblocks) {
  inventory = makeInventory();
  // Blocked with nothing owed: a replay must report success and lift the block, or it would never
  // end.
  inventory->blockedDueToFailedCoinUse.set(true);
  EXPECT_TRUE(loop.await(inventory->retryFailedPurchases()));
  EXPECT_FALSE(inventory->blockedDueToFailedCoinUse.get());
}

TEST_F(BonusReplayTest, AllSucceedNewestFirst) {
  failThree();
  // Copied before the replay, which empties the list; the ids are compared below.
  const auto firstIds = inventory->failedBonusPurchases();
  // No answers are queued, so the service's default success applies to all three.
  EXPECT_TRUE(loop.await(inventory->retryFailedPurchases()));
  EXPECT_TRUE(inventory->failedBonusPurchases().empty());
  EXPECT_FALSE(inventory->blockedDueToFailedCoinUse.get());
  ASSERT_EQ(service->purchases.size(), 3u);
  EXPECT_EQ(service->purchases[0].item, "bonus_magic_finger");
  EXPECT_EQ(service->purchases[2].item, "bonus_bucket");
  const auto started = reports->ofKind("spend_coins_started");
  ASSERT_EQ(started.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(started[i].content["is_retry"], true);
    EXPECT_EQ(started[i].content["operation_id"], firstIds[2 - i].operationId);
  }
  // Retries deduct nothing again: the three first deductions are released as the ledger confirms.
  EXPECT_EQ(wallet->sessionOverdraft(), 0);
  // The three prices add up to 35, leaving 965. Charging each payment a second time would leave
  // 930.
  EXPECT_EQ(wallet->balance(), 1000 - (10 + 10 + 15));
}

TEST_F(BonusReplayTest, StopsAtTheFirstFailure) {
  failThree();
  // The single answer goes to the newest payment. The replay ends there, so the two older ones are
  // not sent: one purchase in all.
  service->purchaseAnswers.push_back(Answer::notEnoughCoins);
  EXPECT_FALSE(loop.await(inventory->retryFailedPurchases()));
  EXPECT_EQ(service->purchases.size(), 1u);
  EXPECT_EQ(inventory->failedBonusPurchases().size(), 3u);  // nothing dropped, nothing added
  EXPECT_TRUE(inventory->blockedDueToFailedCoinUse.get());
  EXPECT_EQ(reports->ofKind("spend_coins_failed").at(0).content["error_message"], "notEnoughCoins");
}

TEST_F(BonusReplayTest, OneRunAtATimeAndItsOwnEntriesDecideTheBlock) {
  failThree();
  // A held purchase does not complete until the test calls `heldPurchase`, which keeps the replay
  // suspended halfway.
  service->purchaseAnswers = {Answer::hold};
  // Both calls are spawned before the loop runs, so the second arrives while the first is
  // unfinished.
  auto first = platform::spawn(loop.executor(), inventory->retryFailedPurchases());
  auto second = platform::spawn(loop.executor(), inventory->retryFailedPurchases());
  loop.runUntilIdle();
  EXPECT_EQ(service->purchases.size(), 1u);  // the second caller joined the running replay

  // A payment fails while the replay waits.
  const auto replayed = inventory->failedBonusPurchases();
  // The replay's own purchase is already held, so this error goes to the new use. The bucket is
  // still empty, so the use has to pay, fails and joins the list as a fourth entry.
  service->purchaseAnswers = {Answer::error};
  inventory->consume(BoardTool::bucket);
  loop.runUntilIdle();
  // Completes the held payment; the replay then goes on to its two older entries with default
  // answers.
  service->heldPurchase(PurchaseWithCoinsResult::success, nullptr);

  // Every entry the run started with was paid: it unblocks, and the new failure stays listed for
  // the next replay.
  EXPECT_TRUE(loop.await(first.value()));
  EXPECT_TRUE(loop.await(second.value()));
  EXPECT_EQ(service->purchases.size(), 4u);  // three replayed once each, plus the new payment
  ASSERT_EQ(inventory->failedBonusPurchases().size(), 1u);
  EXPECT_EQ(inventory->failedBonusPurchases()[0].purchaseName, "bonus_bucket");
  // `replayed[0]` is the old bucket payment. The remaining entry has the same name, so only the id
  // proves that it is the new failure.
  EXPECT_NE(inventory->failedBonusPurchases()[0].operationId, replayed[0].operationId);
  EXPECT_FALSE(inventory->blockedDueToFailedCoinUse.get());

  // The leftover is paid by a new run, so the finished one no longer absorbs callers.
  EXPECT_TRUE(loop.await(inventory->retryFailedPurchases()));
  EXPECT_TRUE(inventory->failedBonusPurchases().empty());
}

}  // namespace
}  // namespace dotwell::test

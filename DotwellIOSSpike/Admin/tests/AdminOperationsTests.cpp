// The operations the panel's rows and the dock share, over the real stores in a temporary
// container: completion counters, board-tool stocks, discovery, the drawing export, zeroing the
// coins, fetching the balance, today's collected count and the root view's notices.
#include "AdminTestFixture.h"

#include <Shell/RootLaunchChain.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace dotwell::admin::test {
namespace {

namespace fs = std::filesystem;
using Answer = dotwell::test::ScriptedWalletManager::Answer;

class AdminOperationsTest : public AdminFixture {};

TEST_F(AdminOperationsTest, CompletionRequestsMoveTheOpenBoardsCountersOnly) {
  completeDrawing();  // no board: nothing to move, nothing fails
  completeCurrentColor();
  auto board = openBoard();
  completeDrawing();
  completeDrawing();
  completeCurrentColor();
  // The counters are separate, and the requests made before the board opened are not kept for it:
  // three calls to completeDrawing give 2.
  EXPECT_EQ(board->debugCompleteToken, 2);
  EXPECT_EQ(board->debugCompleteColorToken, 1);
}

TEST_F(AdminOperationsTest, BoardToolStocksStartAtTheInitialQuantityAndAreStoredNeverNegative) {
  const BonusDef* bucket = BonusInventory::definition(BoardTool::bucket);
  ASSERT_TRUE(bucket);
  EXPECT_EQ(boardToolQuantity(BoardTool::bucket), bucket->initQuantity) << "nothing stored yet";
  // Reading a stock falls back to the initial quantity without storing it, so the tool still has
  // no entry.
  EXPECT_FALSE(BonusInventory::shared().quantities.get().contains(std::string(bucket->id)));

  setBoardToolQuantity(BoardTool::bucket, bucket->initQuantity + 1);
  EXPECT_EQ(boardToolQuantity(BoardTool::bucket), bucket->initQuantity + 1);
  // Read from the defaults and not through the inventory, so the check sees what was stored and
  // not what is held in memory.
  const auto saved = defaults().dictionary(BonusInventory::saveKey);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at(std::string(bucket->id)).integerValue(), bucket->initQuantity + 1) << "saved at once";

  setBoardToolQuantity(BoardTool::bomb, -5);
  // A negative quantity is raised to zero when it is set, so -5 is kept as 0.
  EXPECT_EQ(boardToolQuantity(BoardTool::bomb), 0);

  setBoardToolQuantity(BoardTool::paint, 9);  // the paint tool has no stock
  EXPECT_EQ(boardToolQuantity(BoardTool::paint), 0);
  // The entries are the bucket and the bomb. Setting the paint tool added none, and neither did
  // reading it.
  EXPECT_EQ(BonusInventory::shared().quantities.get().size(), 2u);

  // A new inventory reads the stored stock back.
  BonusInventory::resetShared();
  // The reset dropped the inventory held in memory, so this value can only come from the defaults.
  EXPECT_EQ(boardToolQuantity(BoardTool::bucket), bucket->initQuantity + 1);
}

TEST_F(AdminOperationsTest, DiscoverAllMarksEveryToolAndTutorialAndSavesAgainTheSecondTime) {
  int saves = 0;
  // The observer runs on each write of the key, even one that leaves the value the same, so it
  // counts saves and not changes.
  auto watch = defaults().observe(BonusInventory::discoveryKey,
                                  [&saves](const std::optional<platform::DefaultsValue>&) { ++saves; });
  discoverAll();
  const std::set<std::string> expected{"BonusTutorialBucket",
                                       "BonusTutorialBomb",
                                       "BonusTutorialMagicFinger",
                                       "BonusTutorialFireworks",
                                       "FirstDrawingTutorialCompleted",
                                       "FirstDrawingStarted",
                                       "PixelTextureMenu",
                                       "PixelTextureMenuSelect",
                                       "PixelTextureWand"};
  EXPECT_EQ(BonusInventory::shared().discoveredFeatures.get(), expected);
  const int firstSaves = saves;
  EXPECT_EQ(firstSaves, 9) << "one save after each insertion";
  discoverAll();
  EXPECT_EQ(BonusInventory::shared().discoveredFeatures.get(), expected) << "a set: nothing added twice";
  // Nine names make nine saves, and the second run writes all nine again, giving 18, although the
  // set has not grown.
  EXPECT_EQ(saves, 2 * firstSaves) << "but saved again";
  // The stored array also keeps one entry for each name: nine after both runs, not 18.
  EXPECT_EQ(defaults().array(BonusInventory::discoveryKey)->size(), expected.size());
}

TEST_F(AdminOperationsTest, TheExportSharesTheDrawingAsAFreshPrivateFileEachTimeAndSaysWhereItWent) {
  // What the window host hands the person (a toast with the path and Open Folder).
  std::vector<fs::path> told;
  platform::system::ShareSheet::shared().setExportNotice([&told](const fs::path& file) { told.push_back(file); });
  extractDrawing();  // no board: nothing
  // The loop is run before looking, so that an export wrongly started without a board would have
  // had its chance to appear.
  loop.runUntilIdle();
  EXPECT_TRUE(platform::system::ShareSheet::shared().exports().empty());
  EXPECT_TRUE(told.empty());

  auto board = openBoard();
  extractDrawing();
  // Follows the first export without running the loop between them, so the two names must differ
  // even when the requests come back to back.
  extractDrawing();
  loop.runUntilIdle();
  const auto shared = platform::system::ShareSheet::shared().exports();
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_NE(shared[0].filename(), shared[1].filename()) << "each export has its own name";
  // Compares order as well as content: the first notice belongs to the first export.
  EXPECT_EQ(told, shared) << "each export is told with the file the person finds";
  EXPECT_EQ(shared[0].parent_path(), platform::system::ShareSheet::exportFolder());
  // This is the app's own working folder inside the container. The files handed to the person lie
  // in exportFolder, so both places are checked.
  const fs::path folder = platform::Container::shared().tmp() / "AdminExports";
  EXPECT_EQ(platform::test::modeOf(folder), fs::perms::owner_all) << "private to the app's user";
  std::size_t written = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++written;
    EXPECT_EQ(entry.path().extension(), ".json");
    // The file is parsed and compared with the board's drawing as a value, so the layout of the
    // JSON text may change without breaking the test.
    EXPECT_EQ(DrawingRaw::fromJsonText(platform::test::fileText(entry.path())), *board->raw());
  }
  EXPECT_EQ(written, 2u) << "two exports, two files, no temporary leftovers";
  for (const auto& copy : shared) EXPECT_EQ(DrawingRaw::fromJsonText(platform::test::fileText(copy)), *board->raw());
}

TEST_F(AdminOperationsTest, AnExportThatCannotBeWrittenSharesNothing) {
  auto board = openBoard();
  // A file where the export folder belongs: neither the folder nor the file can be made.
  fs::create_directories(platform::Container::shared().tmp());
  // The path is taken by a plain file, so creating a directory there fails, and so does writing
  // anything beneath it.
  platform::writeFileAtomically(platform::Container::shared().tmp() / "AdminExports", std::string_view("x"));
  bool told = false;
  platform::system::ShareSheet::shared().setExportNotice([&told](const fs::path&) { told = true; });
  extractDrawing();
  loop.runUntilIdle();
  EXPECT_TRUE(platform::system::ShareSheet::shared().exports().empty());
  EXPECT_FALSE(told) << "nothing is said to have been saved";
  // The failure comes before the sharing step, so not even the folder for shared files is made.
  EXPECT_FALSE(fs::exists(platform::system::ShareSheet::exportFolder()));
}

TEST_F(AdminOperationsTest, ZeroingTheCoinsRunsOnceAtATimeAndSpendsOnlyAServerBalance) {
  walletService->setCoins(500);
  Wallet::shared().refresh();
  Wallet::shared().addLocalCoins(40);
  // The balance is the sum of the server's 500 and the 40 kept locally.
  ASSERT_EQ(Wallet::shared().balance(), 540);

  // The purchase stays unanswered until heldPurchase is called, which keeps the first clearing
  // under way while the second is tried.
  walletService->purchaseAnswers = {Answer::hold};
  clearAllCoins();
  loop.runUntilIdle();
  clearAllCoins();  // while the first spend is still out: nothing
  loop.runUntilIdle();
  ASSERT_EQ(walletService->purchases.size(), 1u);
  EXPECT_EQ(walletService->purchases[0].item, "admin_clear_all_coins");
  // Only the server's 500 is spent, not the whole 540; the 40 local coins are dropped without a
  // purchase.
  EXPECT_EQ(walletService->purchases[0].amount, 500);
  // The local coins are already gone while the spend is still waiting for its answer.
  EXPECT_EQ(Wallet::shared().localCoins(), 0);

  // The server's balance is lowered before the held answer is given, so a refresh set off by that
  // answer reads the spent balance.
  walletService->setCoins(0);
  walletService->heldPurchase(PurchaseWithCoinsResult::success, nullptr);
  loop.runUntilIdle();
  Wallet::shared().refresh();
  EXPECT_EQ(Wallet::shared().balance(), 0);

  // Once it has ended a tap starts again; with nothing on the server nothing is spent.
  Wallet::shared().addLocalCoins(25);
  clearAllCoins();
  loop.runUntilIdle();
  // Still the one purchase from before: the 25 coins were local, so clearing them asks nothing of
  // the server. That they were cleared at all shows the held answer ended the first run.
  EXPECT_EQ(walletService->purchases.size(), 1u);
  EXPECT_EQ(Wallet::shared().localCoins(), 0);
  EXPECT_EQ(Wallet::shared().balance(), 0);
}

TEST_F(AdminOperationsTest, FetchingTheBalanceTakesTheServersCoins) {
  Wallet::shared().addLocalCoins(30);
  // The new server balance is not part of the wallet's balance until it is fetched, so the
  // subscription below starts at 30.
  walletService->setCoins(120);
  std::vector<std::int64_t> seen;
  // Subscribing delivers the current balance at once, which accounts for the first entry in the
  // list.
  auto watch = Wallet::shared().balancePublisher().sink([&seen](std::int64_t b) { seen.push_back(b); });
  fetchBalance();
  fetchBalance();  // unchanged: announced once
  // 30 local coins plus 120 from the server. The loop is not run here, so the fetch has finished
  // by the time the call returns.
  EXPECT_EQ(Wallet::shared().balance(), 150);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{30, 150}));
}

TEST_F(AdminOperationsTest, ResettingTodaysCollectedCountStoresZero) {
  auto& milestones = MilestoneStore::shared();
  milestones.collectedCount.set(2);
  // The count in memory and the stored one both start at 2, so a reset that missed either would
  // show.
  defaults().setInteger(MilestoneStore::DAILY_COLLECTED_KEY, 2);
  resetCollectedToday();
  EXPECT_EQ(milestones.collectedCount.get(), 0);
  // Tells a stored zero from a missing key, which the value alone might not.
  EXPECT_TRUE(defaults().isInteger(MilestoneStore::DAILY_COLLECTED_KEY));
  EXPECT_EQ(defaults().integer(MilestoneStore::DAILY_COLLECTED_KEY), 0);
}

TEST_F(AdminOperationsTest, TheWheelAndTheStreakPanelAreAskedOfTheRootView) {
  std::vector<std::string> heard;
  auto& center = platform::system::NotificationCenter::defaultCenter();
  auto wheel = center.addObserver(std::string(RootLaunchChain::kAdminShowWheelNotification),
                                  [&heard](const platform::system::Notification& n) { heard.push_back(n.name); });
  auto streak = center.addObserver(std::string(RootLaunchChain::kAdminShowStreakNotification),
                                   [&heard](const platform::system::Notification& n) { heard.push_back(n.name); });
  openWheel();
  showStreakPanel();
  // Both observers add to one list, so its order shows which call posted which name. The names are
  // written out here, so changing either constant fails the test. The loop is not run, so the
  // notices arrive during the calls.
  EXPECT_EQ(heard, (std::vector<std::string>{"admin.showWheel", "admin.showStreakPanel"}));
}

}  // namespace
}  // namespace dotwell::admin::test

/*
 * Stands each test on a fresh set of process-wide stores and gives it helpers to drive the screen.
 * `SetUp` builds the shell first, then empties the stores and installs the scripted wallet;
 * `TearDown` undoes this in reverse. Tests reach nodes by id through `host`, and act through
 * `driver`.
 */
#pragma once
// The shell's fresh container, state and test screen, with every shared store the admin rows
// reach made anew for each test; the wallet talks to a scripted service.
#include <Admin/AdminSections.h>

#include <BoardModel/BoardModel.h>
#include <Content/AICredits.h>
#include <Progress/AchievementsStore.h>
#include <Progress/BonusInventory.h>
#include <Progress/GiftsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/PlayStreakStore.h>
#include <Progress/Wallet.h>
#include <Progress/tests/ScriptedWalletManager.h>
#include <Shell/tests/state/ShellStateFixture.h>
#include <Shell/AdminFeatureOverrides.h>

#include <Platform/System/ShareSheet.h>
#include <Platform/Vendors/MediationSdk.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dotwell::admin::test {

class AdminFixture : public dotwell::test::ShellViewFixture {
 protected:
  void SetUp() override {
    ShellViewFixture::SetUp();
    resetStores();
    walletService = std::make_shared<dotwell::test::ScriptedWalletManager>();
    // Installed after `resetStores`, which would otherwise drop it. The factory hands back the
    // same service object as `walletService`, so what a test scripts there is what the wallet
    // meets.
    Wallet::setShared(Wallet::make({.manager = [service = walletService] { return service; }}));
  }
  void TearDown() override {
    // The screen goes before the stores it may still be reading.
    host.reset();
    resetStores();
    ShellViewFixture::TearDown();
  }

  static void resetStores() {
    // A board left by `openBoard` would otherwise stay current for the next test.
    BoardModel::setCurrent(nullptr);
    Wallet::resetShared();
    BonusInventory::resetShared();
    MilestoneStore::resetShared();
    GiftsStore::resetShared();
    AchievementsStore::resetShared();
    PlayStreakStore::resetShared();
    AICredits::setShared(nullptr);
    AdminFeatureOverrides::resetShared();
    platform::system::ShareSheet::shared().reset();
    platform::vendors::mediation::MediationSdk::resetShared();
  }

  /// A board of two colours, as the open game screen would hold it.
  std::shared_ptr<BoardModel> openBoard() {
    DrawingRaw raw;
    raw.id = "d-7";
    raw.colors = {{"1", "#3366CC"}, {"2", "#CC6633"}};
    raw.matrix = {{1, 1, 2}, {0, 2, -1}};
    auto board = BoardModel::make(raw, false);
    BoardModel::setCurrent(board);
    return board;
  }

  // Throws on an unknown id, so a missing row fails the test by name instead of through a null
  // pointer.
  platform::ui::decl::Node& node(std::string_view id) {
    auto* n = host->findNode(id);
    if (!n) throw std::runtime_error("no node " + std::string(id));
    return *n;
  }
  void tap(std::string_view id) {
    driver.tap(frameOf(id).center());
    settle();
  }
  bool showsText(std::string_view text) const { return host->findText(text) != nullptr; }

  std::shared_ptr<dotwell::test::ScriptedWalletManager> walletService;
};

}  // namespace dotwell::admin::test

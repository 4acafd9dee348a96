// The board's tool seams over the progress stores.
#include <Progress/BoardToolProgress.h>

#include <Progress/BonusInventory.h>
#include <Progress/Wallet.h>

#include <Content/Analytics.h>

namespace dotwell {

namespace {

// Passes the board's questions and uses straight on to the inventory and keeps no quantities of
// its own, so the board sees each change at once.
class InventoryBoardStock final : public BoardBonusInventory {
 public:
  explicit InventoryBoardStock(std::shared_ptr<BonusInventory> inventory) : inventory_(std::move(inventory)) {}
  bool blockedDueToFailedCoinUse() const override { return inventory().blockedDueToFailedCoinUse.get(); }
  std::int64_t quantity(BoardTool tool) const override { return inventory().quantity(tool); }
  void consume(BoardTool tool) override { inventory().consume(tool); }

 private:
  // Without an inventory of its own, the shared one is looked up at each call and not kept, so the
  // adapter never holds on to an old instance.
  BonusInventory& inventory() const { return inventory_ ? *inventory_ : BonusInventory::shared(); }
  std::shared_ptr<BonusInventory> inventory_;
};

// Reads the balance afresh each time, from the given wallet or, when that is null, from the shared
// one.
class WalletBoardBalance final : public BoardWallet {
 public:
  explicit WalletBoardBalance(std::shared_ptr<Wallet> wallet) : wallet_(std::move(wallet)) {}
  std::int64_t balance() const override { return (wallet_ ? *wallet_ : Wallet::shared()).balance(); }

 private:
  std::shared_ptr<Wallet> wallet_;
};

class BoardToolAnalytics final : public BoardAnalytics {
 public:
  void bonusClicked(std::string_view bonusId, std::string_view drawingId, double completion,
                    bool usedFreeBonus) override {
    // The last two arguments change places here. `bool` and `double` convert to each other
    // silently, so the compiler may not catch a mix-up.
    Analytics::bonusClicked(std::string(bonusId), std::string(drawingId), usedFreeBonus, completion);
  }
};

}  // namespace

// Either argument may be null, which selects the shared store.
BoardToolServices boardToolServices(std::shared_ptr<BonusInventory> inventory, std::shared_ptr<Wallet> wallet) {
  return {.inventory = std::make_shared<InventoryBoardStock>(std::move(inventory)),
          .wallet = std::make_shared<WalletBoardBalance>(std::move(wallet)),
          .analytics = std::make_shared<BoardToolAnalytics>()};
}

}  // namespace dotwell

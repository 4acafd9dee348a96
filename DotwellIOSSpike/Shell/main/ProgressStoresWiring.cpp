#include "ProgressStoresWiring.h"

#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogProgress.h>
#include <Community/Account.h>
#include <Content/MurraBridge.h>
#include <Progress/AchievementsStore.h>
#include <Progress/BonusInventory.h>
#include <Progress/BookmarkStore.h>
#include <Progress/CoinPill.h>
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/GiftsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/PlayStreakStore.h>
#include <Progress/ProgressHooks.h>
#include <Progress/ProgressServices.h>
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>
#include <Progress/Wallet.h>
#include <Results/GiftPanelView.h>
#include <Results/MilestonePanelView.h>
#include <Rewards/AchievementsView.h>
#include <Rewards/DrawingStreakView.h>
#include <Saves/ToolDiscovery.h>
#include <Shell/AppPreloader.h>
#include <Shell/AppShell.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/UI/Declarative/ForwardedChanges.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dotwell {
namespace {

struct ProgressStoresWiringState {
  platform::CoroutineScope scope{platform::mainExecutor()};
  std::vector<platform::AnyCancellable> subscriptions;
  bool appeared = false;
};

std::unique_ptr<ProgressStoresWiringState>& progressWiringState() {
  static std::unique_ptr<ProgressStoresWiringState> state;
  return state;
}

// The catalog shows unlocked gift drawings in For You: the one just unlocked, and those unlocked
// earlier and not finished yet.
void pinGiftsInCatalog(ProgressStoresWiringState& state) {
  auto& gifts = GiftsStore::shared();
  gifts.catalogInjection.publisher()
      .sink([](const std::optional<CatalogPost>& post) {
        if (!post) return;
        CatalogModel::shared().pinGiftPosts({*post});
        // Cleared after this delivery, as the catalog takes it in.
        platform::post(platform::mainExecutor(), [] { GiftsStore::shared().catalogInjection.set(std::nullopt); });
      })
      .store(state.subscriptions);
  gifts.unlockedUncompletedPosts.publisher()
      .sink([](const std::vector<CatalogPost>& posts) {
        if (!posts.empty()) CatalogModel::shared().pinGiftPosts(posts);
      })
      .store(state.subscriptions);
}

// The catalog header's counters, gift countdown and milestone gauge, read from the stores; any
// change of those stores is announced to the header.
class StoresCatalogProgress final : public CatalogProgress {
 public:
  StoresCatalogProgress()
      : forwarding_(platform::ui::decl::forwardChanges(*this, AchievementsStore::shared(), PlayStreakStore::shared(),
                                                       GiftsStore::shared(), MilestoneStore::shared())) {}

  int reachedTierTotal() const override { return clampedCount(AchievementsStore::shared().reachedTierTotal()); }
  bool hasUncollectedTier() const override { return AchievementsStore::shared().hasUncollectedTier(); }
  int currentStreak() const override { return clampedCount(PlayStreakStore::shared().currentStreak.get()); }
  bool giftShowsCountdown() const override { return GiftsStore::shared().showsCountdown(); }
  int giftSecondsRemaining() const override { return clampedCount(GiftsStore::shared().secondsRemaining.get()); }
  void giftTick() override { GiftsStore::shared().tick(); }
  int milestoneCollectedCount() const override { return clampedCount(MilestoneStore::shared().collectedCount.get()); }
  int dailyPixelCounter() const override { return clampedCount(MilestoneStore::shared().dailyPixelCounter.get()); }
  int reachedMilestones() const override { return clampedCount(MilestoneStore::shared().reachedMilestones()); }
  double progressToNextMilestone() const override { return MilestoneStore::shared().progressToNextMilestone(); }
  bool milestoneGiftsExhausted() const override { return MilestoneStore::shared().hasTooFewGifts(); }
  std::optional<platform::ui::decl::AnyView> coinPill() override { return platform::ui::decl::AnyView(CoinPill()); }
  std::optional<platform::ui::decl::AnyView> achievementsPanel() override { return platform::ui::decl::AnyView(AchievementsView()); }
  std::optional<platform::ui::decl::AnyView> streakPanel() override { return platform::ui::decl::AnyView(DrawingStreakView()); }
  std::optional<platform::ui::decl::AnyView> giftPanel() override { return platform::ui::decl::AnyView(GiftPanelView()); }
  std::optional<platform::ui::decl::AnyView> milestonePanel(std::function<void()> onClose,
                                                            std::function<void(const CatalogPost&)> onPlay) override {
    return platform::ui::decl::AnyView(MilestonePanelView(std::move(onClose), std::move(onPlay)));
  }

 private:
  static int clampedCount(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
  }
  std::vector<platform::AnyCancellable> forwarding_;
};

// The root view's first appearance of the launch.
void rootViewAppeared() {
  auto& state = progressWiringState();
  if (!state || state->appeared) return;
  state->appeared = true;
  AchievementsStore::shared().trackLaunch();
  state->scope.launch(SecretDrawings::loadIfNeeded());
  state->scope.launch(loadDrawingUnlockLists());
  pinGiftsInCatalog(*state);
}

// The project store's count of finished drawings restored from the account, handed to the
// board-tool stock, which marks the tools those drawings have earned.
class InventoryToolDiscovery final : public ToolDiscovery {
 public:
  void discoverToolsForProgress(std::int64_t finishedDrawings) override {
    BonusInventory::shared().discoverToolsForProgress(finishedDrawings);
  }
};

}  // namespace

void installProgressStores(PreloadServices& preload) {
  progressWiringState() = std::make_unique<ProgressStoresWiringState>();
  // What the stores hand out goes to the wallet, through the coins-received overlay, and to the
  // board-tool stock.
  ProgressRewards::setShared({
      .addLocalCoins = [](std::int64_t coins) { Wallet::shared().addLocalCoins(coins); },
      .presentGrantedCoins = [](std::int64_t coins) { CoinsReceivedCenter::shared().present(coins, true, true); },
      .addBonus = [](BoardTool tool, std::int64_t units) { BonusInventory::shared().add(tool, units); },
  });
  ToolDiscovery::setShared(std::make_shared<InventoryToolDiscovery>());
  CatalogProgress::setShared(std::make_shared<StoresCatalogProgress>());
  preload.refreshUnlockedGifts = [] { return GiftsStore::shared().refreshUnlockedGifts(); };
  BookmarkStore::setSharedDependencies([] {
    return BookmarkStore::Dependencies{.bridge = MurraBridge::shared(),
                                       .isSignedIn = [] { return Account::shared().isSignedIn(); }};
  });
  RootView::setAppearHandler(rootViewAppeared);
}

void shutDownProgressStores() {
  RootView::setAppearHandler(nullptr);
  CatalogProgress::setShared(nullptr);
  ToolDiscovery::setShared(nullptr);
  ProgressRewards::setShared({});
  if (auto& state = progressWiringState()) {
    state->subscriptions.clear();
    state->scope.cancelAndJoin();
    state.reset();
  }
  BookmarkStore::resetShared();
  MilestoneStore::resetShared();
  GiftsStore::resetShared();
  AchievementsStore::resetShared();
  PlayStreakStore::resetShared();
}

}  // namespace dotwell

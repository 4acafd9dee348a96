/*
 * Connects the progress stores to the catalog, the preload, the root view and the tool stock.
 * installProgressStores puts small adapters behind shared interfaces: the catalog reads counts,
 * gift requests and panels through one that forwards to the stores, and rewards leave the stores
 * through functions that reach the wallet and the tools. The root view's appearances start list
 * loads in a scope held by one process-wide state object, whose presence marks the wiring as
 * installed. shutDownProgressStores takes this apart in order: the entry points, then the running
 * loads, then the stores.
 */
#include "ProgressStoresWiring.h"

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
#include <Settings/MusicPlayer.h>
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

// Owns the loads that rootViewAppeared starts, so that the shutdown can cancel them and wait for
// their end.
struct ProgressStoresWiringState {
  platform::CoroutineScope scope{platform::mainExecutor()};
};

// Null before installProgressStores and again after shutDownProgressStores; users must check it
// before they touch the scope.
std::unique_ptr<ProgressStoresWiringState>& progressWiringState() {
  static std::unique_ptr<ProgressStoresWiringState> state;
  return state;
}

// The catalog header's counters, gift countdown and milestone gauge, read from the stores; any
// change of those stores is announced to the header. The catalog screen takes the gift store's
// drawings from here: the one to play, the one just unlocked and the unlocked ones not finished.
class StoresCatalogProgress final : public CatalogProgress {
 public:
  // The subscriptions are made on construction, so building this object already calls shared() on
  // all four stores.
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
  // The answer is the store's "too few gifts" test, not a check made here for an empty list.
  bool milestoneGiftsExhausted() const override { return MilestoneStore::shared().hasTooFewGifts(); }
  // The value is optional because clearGiftPlayRequest writes an empty one into this same
  // property: a subscriber must accept nullopt as "nothing to play". The catalog injection below
  // follows the same pattern.
  platform::Publisher<std::optional<CatalogPost>> giftPlayRequest() const override {
    return GiftsStore::shared().playRequest.publisher();
  }
  void clearGiftPlayRequest() override { GiftsStore::shared().playRequest.set(std::nullopt); }
  platform::Publisher<std::optional<CatalogPost>> giftCatalogInjection() const override {
    return GiftsStore::shared().catalogInjection.publisher();
  }
  void clearGiftCatalogInjection() override { GiftsStore::shared().catalogInjection.set(std::nullopt); }
  platform::Publisher<std::vector<CatalogPost>> unlockedUncompletedGiftPosts() const override {
    return GiftsStore::shared().unlockedUncompletedPosts.publisher();
  }
  platform::Task<void> refreshUnlockedGifts() override { return GiftsStore::shared().refreshUnlockedGifts(); }
  // This and the panels below build a new view at each call and always return one, although the
  // interface allows none.
  std::optional<platform::ui::decl::AnyView> coinPill() override { return platform::ui::decl::AnyView(CoinPill()); }
  std::optional<platform::ui::decl::AnyView> achievementsPanel() override {
    return platform::ui::decl::AnyView(AchievementsView());
  }
  std::optional<platform::ui::decl::AnyView> streakPanel() override {
    return platform::ui::decl::AnyView(DrawingStreakView());
  }
  std::optional<platform::ui::decl::AnyView> giftPanel() override {
    return platform::ui::decl::AnyView(GiftPanelView());
  }
  std::optional<platform::ui::decl::AnyView> milestonePanel(std::function<void()> onClose,
                                                            std::function<void(const CatalogPost&)> onPlay) override {
    return platform::ui::decl::AnyView(MilestonePanelView(std::move(onClose), std::move(onPlay)));
  }

 private:
  // Narrows a store's 64-bit count to the header's int without wrapping: -1 becomes 0, and
  // 3,000,000,000 becomes 2,147,483,647, where a bare cast would give -1,294,967,296.
  static int clampedCount(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
  }
  // Holds the change subscriptions for as long as this object lives; dropping them would leave the
  // header showing old numbers.
  std::vector<platform::AnyCancellable> forwarding_;
};

// Every appearance of the root view (the launch's achievements bookkeeping counts once per
// process by itself; the loads do nothing once done).
void rootViewAppeared() {
  auto& state = progressWiringState();
  // An appearance outside the span between install and shutdown does nothing, as there is no scope
  // to own the loads.
  if (!state) return;
  MusicPlayer::shared().updatePlayback();
  AchievementsStore::shared().trackLaunch();
  // Both loads run in the scope rather than detached, so neither can outlast the shutdown's join.
  state->scope.launch(SecretDrawings::loadIfNeeded());
  state->scope.launch(loadDrawingUnlockLists());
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
  // The state comes first because the appear handler set at the end returns early without it.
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
  // A function is handed over instead of ready values, so the bridge is looked up when the
  // function runs and not at this point of the launch. The signed-in check is a function too,
  // which lets a later sign-in or sign-out be seen.
  BookmarkStore::setSharedDependencies([] {
    return BookmarkStore::Dependencies{.bridge = MurraBridge::shared(),
                                       .isSignedIn = [] { return Account::shared().isSignedIn(); }};
  });
  RootView::setAppearHandler(rootViewAppeared);
}

void shutDownProgressStores() {
  // The ways in are closed first: with the handler gone no new appearance starts loads, and the
  // catalog adapter gives up its place before the stores it subscribes to are reset below.
  RootView::setAppearHandler(nullptr);
  CatalogProgress::setShared(nullptr);
  ToolDiscovery::setShared(nullptr);
  // An empty set replaces the functions, so the stores no longer reach the wallet, the overlay or
  // the tool stock from here on.
  ProgressRewards::setShared({});
  if (auto& state = progressWiringState()) {
    // The loads must have ended before the stores are reset, or one could resume in the middle of
    // the teardown. The check above lets the shutdown run even if nothing was installed.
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

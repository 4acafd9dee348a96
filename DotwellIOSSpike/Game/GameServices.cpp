#include <Game/GameServices.h>
#include <Theme/Palette.h>

#include <Game/GameContent.h>
#include <Game/GameLog.h>

#include <Content/Analytics.h>
#include <Content/MurraBridge.h>
#include <Overlay/OverlayStrings.h>
#include <Progress/AchievementsStore.h>
#include <Progress/BoardToolProgress.h>
#include <Progress/BonusCountdownView.h>
#include <Progress/BonusInventory.h>
#include <Progress/BonusRewardPanelView.h>
#include <Progress/BonusTutorialOverlay.h>
#include <Progress/CoinPill.h>
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/GiftsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/OutlinedTitle.h>
#include <Progress/ProgressHooks.h>
#include <Progress/SecretDrawings.h>
#include <Progress/TutorialSpotlightScrim.h>
#include <Progress/Wallet.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// ---- Progress and boosters: the progress stores ------------------------------------------------
// The wallet, the board-tool stock with its discoveries, the daily gift, achievements, painted-cell
// milestones, secret drawings, the countdown offer and the coin pill, read from the shared stores
// at each call (so a store reset in between is never held on to).
class StoresGameProgress final : public GameProgressServices {
 public:
  std::set<std::string> discoveredFeatures() const override {
    return BonusInventory::shared().discoveredFeatures.get();
  }
  platform::Publisher<std::set<std::string>> discoveredFeaturesPublisher() const override {
    return BonusInventory::shared().discoveredFeatures.publisher();
  }
  void insertDiscoveredFeature(const std::string& featureId) override {
    auto& inventory = BonusInventory::shared();
    // A feature already in the set returns here, so the published value is not set again for
    // nothing.
    if (inventory.discoveredFeatures.get().count(featureId) != 0) return;
    // The change is made on a copy and handed over whole through set, the call that goes with the
    // publisher above. No save is requested here; that is the separate saveBonuses call.
    auto next = inventory.discoveredFeatures.get();
    next.insert(featureId);
    inventory.discoveredFeatures.set(std::move(next));
  }
  void saveBonuses() override { BonusInventory::shared().save(); }
  // Translates the store's enum into the numeric state the screen uses. Available and purchasable
  // keep the store's value; locked leaves the switch and is reported as state 2 with value 0.
  BonusUnlockState unlockState(BoardTool tool) const override {
    const auto state = BonusInventory::shared().unlockState(tool);
    switch (state.state) {
      case BonusUnlock::Case::available:
        return {.value = state.value, .state = 0};
      case BonusUnlock::Case::purchasable:
        return {.value = state.value, .state = 1};
      case BonusUnlock::Case::locked:
        break;
    }
    return {.value = 0, .state = 2};
  }
  platform::Publisher<std::map<std::string, std::int64_t>> bonusQuantitiesPublisher() const override {
    return BonusInventory::shared().quantities.publisher();
  }
  std::int64_t walletBalance() const override { return Wallet::shared().balance(); }

  bool giftShowsCountdown() const override { return GiftsStore::shared().showsCountdown(); }
  std::int64_t giftSecondsRemaining() const override { return GiftsStore::shared().secondsRemaining.get(); }
  platform::Publisher<std::int64_t> giftSecondsPublisher() const override {
    return GiftsStore::shared().secondsRemaining.publisher();
  }
  void giftTick() override { GiftsStore::shared().tick(); }

  void incrementAchievement(const std::string& achievementId, std::int64_t amount) override {
    AchievementsStore::shared().increment(achievementId, amount);
  }
  std::int64_t dailyPixelCounter() const override { return MilestoneStore::shared().dailyPixelCounter.get(); }
  void addPaintedPixels(std::int64_t count) override { MilestoneStore::shared().addPixels(count); }

  platform::Task<void> loadSecretDrawingsIfNeeded() override { co_await SecretDrawings::loadIfNeeded(); }
  bool isSecretDrawing(const std::string& drawingId, std::int64_t rows, bool catalogEligible) const override {
    // The namespace qualifier is needed: unqualified, the name would find this member first and
    // the call would recurse without end.
    return dotwell::isSecretDrawing(drawingId, rows, catalogEligible);
  }

  void startBonusCountdown() override { BonusCountdown::shared().start(); }
  void stopBonusCountdown() override { BonusCountdown::shared().stop(); }
  decl::AnyView bonusCountdownChip() const override { return BonusCountdownChip(); }
  decl::AnyView coinPill() const override { return CoinPill(); }
  BoardToolServices toolServices() const override { return boardToolServices(); }
};

// The stock, its failed payments and the wallet from the progress stores, with their shared
// views. The rewarded video goes through the progress stores' hook (never granted until the ad
// placements install theirs). The refill and retry panels belong to the reward panels, which every
// composition installs over this: reached here, the composition left them out, which is said.
class StoresGameBoosters final : public GameBoosterServices {
 public:
  std::int64_t quantity(BoardTool tool) const override { return BonusInventory::shared().quantity(tool); }
  void addBonus(BoardTool tool, std::int64_t count) override { BonusInventory::shared().add(tool, count); }
  void unlockForSession(BoardTool tool) override { BonusInventory::shared().unlockForSession(tool); }
  std::set<std::string> sessionUnlocked() const override { return BonusInventory::shared().sessionUnlocked.get(); }
  bool blockedDueToFailedCoinUse() const override { return BonusInventory::shared().blockedDueToFailedCoinUse.get(); }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override {
    return BonusInventory::shared().blockedDueToFailedCoinUse.publisher();
  }
  // The store's own task is returned as it is, with no coroutine in between, so the caller awaits
  // the store's replay directly.
  platform::Task<bool> retryFailedPurchases() override { return BonusInventory::shared().retryFailedPurchases(); }
  void addLocalCoins(std::int64_t amount) override { Wallet::shared().addLocalCoins(amount); }
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override {
    CoinsReceivedCenter::shared().present(count, animate, grant);
  }
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    return ProgressHooks::shared().rewardedVideo(std::move(origin), std::move(drawingId));
  }
  bool rewardedVideoRunning() const override { return false; }
  void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) override {
    Analytics::bonusUnlocked(bonusId, drawingId);
  }
  void pixelTextureChanged(const std::string& textureId, const std::string& source) override {
    // The analytics call takes a flag rather than the text: "menu" becomes true, and another
    // source such as "magic_wand" becomes false.
    Analytics::pixelTextureChanged(textureId, source == "menu");
  }
  decl::AnyView bonusRewardPanel(BoardTool tool, std::string title, std::optional<std::string> subtitle,
                                 std::function<void()> onDone) const override {
    return BonusRewardPanelView(tool, std::move(title), std::move(subtitle), std::move(onDone));
  }
  decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
    // The overlay is filled field by field from inputs taken by value, which is why the text keys
    // and the tap callback can be moved out of them.
    BonusTutorialOverlay overlay;
    overlay.tool = inputs.tool;
    overlay.phase = inputs.phase;
    overlay.buttonFrame = inputs.buttonFrame;
    overlay.firstTextKey = std::move(inputs.firstTextKey);
    overlay.secondTextKey = std::move(inputs.secondTextKey);
    overlay.boardTarget = inputs.boardTarget;
    overlay.fingerVisible = inputs.fingerVisible;
    overlay.onPhaseOneTap = std::move(inputs.onPhaseOneTap);
    return overlay;
  }
  decl::AnyView tutorialSpotlightScrim(Color color, double opacity, platform::ui::Rect hole,
                                       double cornerRadius) const override {
    // With hit testing off the scrim is purely visual: touches on the darkened area are left to
    // the views beneath it.
    return decl::AnyView(TutorialSpotlightScrim(color, opacity, hole, cornerRadius)).allowsHitTesting(false);
  }
  decl::AnyView outlinedTitle(std::string text, double size) const override {
    return OutlinedTitle(std::move(text), size);
  }
  decl::AnyView refillPanel(BoardTool, std::function<void()> onClose) const override {
    gameLog().error("[GameServices] no refill panel: the reward panels are not installed");
    // The callback is posted rather than called, so it runs after this function has returned its
    // view and not while the caller is still building its own. An empty callback is skipped, since
    // calling an empty std::function throws.
    if (onClose) platform::post(platform::mainExecutor(), std::move(onClose));
    return decl::AnyView(Color::clear());
  }
  // The first callback, which reports a successful replay, is left unnamed and is not called: no
  // replay takes place here. Closing is posted as in refillPanel.
  decl::AnyView retryPanel(std::function<void()>, std::function<void()> onClose) const override {
    gameLog().error("[GameServices] no retry panel: the reward panels are not installed");
    if (onClose) platform::post(platform::mainExecutor(), std::move(onClose));
    return decl::AnyView(Color::clear());
  }
};

std::function<GameServices()>& standInsSource() {
  static std::function<GameServices()> source;
  return source;
}

// What an empty slot is filled with: the stand-ins a test program registered, else nothing.
GameServices fallbacks() {
  // The source is called anew each time, so whether two calls share service objects depends on the
  // source.
  if (const auto& source = standInsSource()) return source();
  return GameServices::stores();
}

// The one slot behind every static function of GameServices. Its first use runs fallbacks, so a
// source registered before then already takes effect.
GameServices& installed() {
  static GameServices services = fallbacks();
  return services;
}

}  // namespace

GameServices GameServices::stores() {
  return {.shell = nullptr,
          .admin = nullptr,
          .progress = std::make_shared<StoresGameProgress>(),
          .ads = nullptr,
          .panels = nullptr,
          .result = nullptr,
          .boosters = std::make_shared<StoresGameBoosters>()};
}

// The reference is to the slot itself, whose members change with each install or reset. Code that
// needs a service across such a change must copy its shared_ptr.
const GameServices& GameServices::shared() { return installed(); }

void GameServices::setShared(GameServices services) {
  platform::assertOnMainLoop();
  auto fresh = fallbacks();
  auto fill = [](auto& member, auto& fallback) {
    // A slot the caller filled is kept; moving the fallback is fine because the new set is local
    // and dropped afterwards.
    if (!member) member = std::move(fallback);
  };
  fill(services.shell, fresh.shell);
  fill(services.admin, fresh.admin);
  fill(services.progress, fresh.progress);
  fill(services.ads, fresh.ads);
  fill(services.panels, fresh.panels);
  fill(services.result, fresh.result);
  fill(services.boosters, fresh.boosters);
  // A slot left empty is how a neighbour goes missing unnoticed (an ad never shown, a panel that
  // never opens): the app stops at its composition instead, naming what it left out. Test
  // programs (which register stand-ins) may leave the ads slot empty.
  if (const auto empty = services.missing(); !empty.empty() && !standInsSource()) {
    std::string names;
    for (const auto name : empty) names += (names.empty() ? "" : ", ") + std::string(name);
    platform::fatal("the game screen's services were installed without: " + names);
  }
  installed() = std::move(services);
}

void GameServices::reset() { installed() = fallbacks(); }

void GameServices::shutDown() {
  platform::assertOnMainLoop();
  // The ads are moved out first, because the assignment below would otherwise release them with
  // the rest. They then replace whatever ads the fallbacks brought, even if the installed slot was
  // null.
  auto ads = std::move(installed().ads);
  installed() = fallbacks();
  installed().ads = std::move(ads);
}

void GameServices::setStandIns(std::function<GameServices()> source) {
  standInsSource() = std::move(source);
  installed() = fallbacks();
}

// Names follow the order of the struct's members, and the views point at string literals, so they
// outlive the object. A slot added to the struct needs a line here and a fill in setShared;
// without the line here, its absence would pass the install check.
std::vector<std::string_view> GameServices::missing() const {
  std::vector<std::string_view> out;
  if (!shell) out.push_back("shell");
  if (!admin) out.push_back("admin");
  if (!progress) out.push_back("progress");
  if (!ads) out.push_back("ads");
  if (!panels) out.push_back("panels");
  if (!result) out.push_back("result");
  if (!boosters) out.push_back("boosters");
  return out;
}

}  // namespace dotwell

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

#include <Platform/Core/Published.h>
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

class StandInShell final : public GameShellServices {
 public:
  std::string tabScreenName() const override { return "catalog"; }
  bool babyMode() const override { return babyMode_.get(); }
  platform::Publisher<bool> babyModePublisher() const override { return babyMode_.publisher(); }
  bool adminHideBonusButtons() const override { return hideBonus_.get(); }
  platform::Publisher<bool> adminHideBonusButtonsPublisher() const override { return hideBonus_.publisher(); }
  bool showsBanner() const override { return true; }
  void recordCurrentDrawing(const std::string&) override {}
  void recordNavigation(const std::string& from, const std::string& to) override {
    gameLog().info("[Navigation] From {} to {}", from, to);
  }
  void setLatestDrawing(const std::optional<DrawingRaw>&, GameDrawingState) override {}

 private:
  platform::Published<bool> babyMode_{false};
  platform::Published<bool> hideBonus_{false};
};

class StandInAdmin final : public GameAdminServices {
 public:
  bool uaQuickClearButton() const override { return false; }
};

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
    if (inventory.discoveredFeatures.get().count(featureId) != 0) return;
    auto next = inventory.discoveredFeatures.get();
    next.insert(featureId);
    inventory.discoveredFeatures.set(std::move(next));
  }
  void saveBonuses() override { BonusInventory::shared().save(); }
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
// placements install theirs); the refill and retry panels are plain closable panels until the
// reward panels are installed over this.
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
    Analytics::pixelTextureChanged(textureId, source == "menu");
  }
  decl::AnyView bonusRewardPanel(BoardTool tool, std::string title, std::optional<std::string> subtitle,
                                 std::function<void()> onDone) const override {
    return BonusRewardPanelView(tool, std::move(title), std::move(subtitle), std::move(onDone));
  }
  decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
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
    return decl::AnyView(TutorialSpotlightScrim(color, opacity, hole, cornerRadius)).allowsHitTesting(false);
  }
  decl::AnyView outlinedTitle(std::string text, double size) const override {
    return OutlinedTitle(std::move(text), size);
  }
  decl::AnyView refillPanel(BoardTool, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("refill"), std::move(onClose));
  }
  decl::AnyView retryPanel(std::function<void()>, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("retry"), std::move(onClose));
  }
};

class StandInPanels final : public GamePanelFactories {
 public:
  decl::AnyView settingsView(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("settings"), std::move(onClose));
  }
  decl::AnyView musicSelectionView(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("music"), std::move(onClose));
  }
  decl::AnyView giftPanel(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("gift"), std::move(onClose));
  }
  decl::AnyView visibilityPanel(bool, std::function<void(bool)>, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("visibility"), std::move(onClose));
  }
  decl::AnyView resultView(std::shared_ptr<GameContent> content) const override {
    // Back from the result: onboarding ends, otherwise the screen leaves.
    return standInPanel(OverlayStrings::localized("result"), [weak = std::weak_ptr<GameContent>(content)] {
      auto c = weak.lock();
      if (!c) return;
      if (c->onboardingDone) {
        c->onboardingDone();
      } else {
        c->leave(Analytics::InterstitialOrigin::resultBack);
      }
    });
  }
  platform::Task<void> preloadResultRecommendations(std::string) override { co_return; }
};

// The community members go to the shared bridge when there is one, coins and tools to the
// progress stores. Nothing else of the neighbours: no profile, no gift, no catalog lists, no
// rewarded video; cells are cards with the post's title.
class StandInResult final : public GameResultServices {
 public:
  std::optional<GameCommunityProject> projectByLocalId(const std::string& projectId) const override {
    const auto bridge = MurraBridge::shared();
    if (!bridge) return std::nullopt;
    const auto project = bridge->projectByLocalId(projectId);
    if (project.id.empty()) return std::nullopt;  // the library holds none
    GameCommunityProject out{.isBook = project.isBook,
                             .drawingIds = {},
                             .saveStatuses = {},
                             .parentPostId = project.parentPostId,
                             .originType = project.originType};
    for (const auto& drawing : project.drawings) out.drawingIds.push_back(drawing.id);
    for (const auto& save : project.saves) out.saveStatuses.emplace_back(save.status);
    return out;
  }
  std::optional<std::string> publishProject(const std::string& projectId) override {
    const auto bridge = MurraBridge::shared();
    if (!bridge) return std::nullopt;
    return bridge->publishProject(projectId);
  }
  void sendColoringEndedFeedback(const std::string& postId) override {
    if (const auto bridge = MurraBridge::shared()) bridge->sendColoringEndedFeedback(postId);
  }
  void updatePostStatus(const std::string& postId, bool published) override {
    if (const auto bridge = MurraBridge::shared()) bridge->updatePostStatus(postId, published);
  }
  bool profileComplete() const override { return false; }
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override {
    CoinsReceivedCenter::shared().present(count, animate, grant);
  }
  void addLocalCoins(std::int64_t amount) override { Wallet::shared().addLocalCoins(amount); }
  void addBonus(BoardTool tool, std::int64_t count) override { BonusInventory::shared().add(tool, count); }
  std::optional<CatalogPost> giftPost() const override { return std::nullopt; }
  void unlockGift(const CatalogPost&) override {}
  void requestPlay(const CatalogPost&) override {}
  std::vector<CatalogPost> bookmarks() const override { return {}; }
  platform::Publisher<std::int64_t> drawingSignals() const override { return signals_.publisher(); }
  std::vector<std::string> observedCategoryOrder() const override { return {}; }
  std::vector<CatalogPost> resultForYouPosts() const override { return {}; }
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& categoryId) const override {
    std::vector<CatalogPost> out;
    const auto bridge = MurraBridge::shared();
    if (!bridge) return out;
    for (const auto& post : bridge->loadedPosts(MurraCollection::Post::category(categoryId)))
      if (auto converted = CatalogPost::fromCommunityPost(post)) out.push_back(std::move(*converted));
    return out;
  }
  void requestRatingIfEligible() override {}
  void setDailyTutorialVisible(bool) override {}
  platform::Task<bool> showRewarded(std::string, std::optional<std::string>) override { co_return false; }
  decl::AnyView drawingCell(const CatalogPost& post) const override {
    return card(post.data.title.value_or(post.post_id));
  }
  decl::AnyView bookCell(const CatalogPost& post) const override {
    return card(post.data.title.value_or(post.post_id));
  }
  decl::AnyView projectCell(const GameSaveRecord& record) const override { return card(record.drawingId); }
  decl::AnyView animatedDrawingPreview(const CatalogPost&, std::int64_t) const override { return Color::clear(); }
  decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)> onPlay,
                                   std::function<void()> onClose) const override {
    return decl::VStack({card(post.data.title.value_or(post.post_id)).frame(160, 160),
                         standInPanel(OverlayStrings::localized("play"),
                                      [post, onPlay] {
                                        if (onPlay) onPlay(post);
                                      }),
                         standInPanel(OverlayStrings::localized("button_close"), std::move(onClose))});
  }
  decl::AnyView giftCollectView(GiftCollectOptions options) const override {
    return standInPanel(options.title, std::move(options.onNotNow));
  }

 private:
  static decl::AnyView card(const std::string& title) {
    return decl::ZStack({decl::RoundedRectangle(12).fill(Color::whiteColor()),
                         decl::Text(title)
                             .font(AppFont::appRounded(12, platform::ui::FontWeight::Bold))
                             .foregroundColor(Color::rgb(75, 75, 75))
                             .padding(6)});
  }
  platform::Published<std::int64_t> signals_{0};
};

GameServices& installed() {
  static GameServices services = GameServices::defaults();
  return services;
}

}  // namespace

GameServices GameServices::defaults() {
  return {.shell = std::make_shared<StandInShell>(),
          .admin = std::make_shared<StandInAdmin>(),
          .progress = std::make_shared<StoresGameProgress>(),
          .ads = nullptr,
          .panels = std::make_shared<StandInPanels>(),
          .result = std::make_shared<StandInResult>(),
          .boosters = std::make_shared<StoresGameBoosters>()};
}

const GameServices& GameServices::shared() { return installed(); }

void GameServices::setShared(GameServices services) {
  platform::assertOnMainLoop();
  auto fresh = defaults();
  auto& slot = installed();
  slot.shell = services.shell ? std::move(services.shell) : std::move(fresh.shell);
  slot.admin = services.admin ? std::move(services.admin) : std::move(fresh.admin);
  slot.progress = services.progress ? std::move(services.progress) : std::move(fresh.progress);
  slot.ads = services.ads ? std::move(services.ads) : std::move(fresh.ads);
  slot.panels = services.panels ? std::move(services.panels) : std::move(fresh.panels);
  slot.result = services.result ? std::move(services.result) : std::move(fresh.result);
  slot.boosters = services.boosters ? std::move(services.boosters) : std::move(fresh.boosters);
}

void GameServices::reset() { installed() = defaults(); }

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

decl::AnyView standInPanel(std::string title, std::function<void()> onClose) {
  return decl::VStack({decl::Text(std::move(title))
                           .font(AppFont::appRounded(22, platform::ui::FontWeight::Bold))
                           .foregroundColor(Color::rgb(75, 75, 75)),
                       decl::Button(
                           [onClose = std::move(onClose)] {
                             if (onClose) onClose();
                           },
                           decl::Text(OverlayStrings::localized("button_close"))
                               .font(AppFont::appRounded(17, platform::ui::FontWeight::Bold))
                               .foregroundColor(Color::whiteColor())
                               .padding(platform::ui::EdgeInsets{.top = 10, .left = 24, .bottom = 10, .right = 24})
                               .background(decl::Capsule().fill(palette::blue())))
                           .accessibilityIdentifier("panel.close")},
                      16)
      .padding(24)
      .background(decl::RoundedRectangle(16).fill(Color::whiteColor()));
}

}  // namespace dotwell

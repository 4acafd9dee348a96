#include <Game/GameServices.h>

#include <Game/GameContent.h>
#include <Game/BoosterDefs.h>
#include <Game/GameLog.h>

#include <Content/MurraBridge.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <map>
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

// A full-screen dim with a rounded hole; takes no touches.
decl::AnyView standInSpotlightScrim(Color color, double opacity, platform::ui::Rect hole, double cornerRadius) {
  return decl::PathShape([hole, cornerRadius](const platform::ui::Rect& r) {
           platform::ui::Path p = platform::ui::Path::rect(r);
           if (!hole.isEmpty()) p.addPath(platform::ui::Path::roundedRect(hole, cornerRadius, platform::ui::CornerCurve::Continuous));
           return p;
         })
      .fill(color.withAlpha(opacity), true)
      .ignoresSafeArea()
      .allowsHitTesting(false);
}

// The tutorial's step drawn plainly: the spotlight on the button (phase 1, tapping it runs
// `onPhaseOneTap`) or on the board target (phase 2), with the step's text.
decl::AnyView standInBonusTutorialOverlay(BonusTutorialOverlayInputs inputs) {
  using platform::ui::Rect;
  const bool onButton = inputs.phase <= 1;
  Rect hole = inputs.buttonFrame.insetBy(-6, -6);
  if (!onButton && inputs.boardTarget) hole = Rect(inputs.boardTarget->x - 30, inputs.boardTarget->y - 30, 60, 60);
  const auto key = onButton ? inputs.firstTextKey : inputs.secondTextKey;
  std::vector<decl::AnyView> layers{standInSpotlightScrim(Color::black(), onButton ? 0.6 : 0.35, hole, 16)};
  if (key) {
    layers.push_back(decl::Text(OverlayStrings::localized(*key))
                         .font(AppFont::appRounded(18, platform::ui::FontWeight::Bold))
                         .foregroundColor(Color::whiteColor())
                         .padding(16)
                         .position(hole.midX(), std::max(80.0, hole.minY() - 60))
                         .allowsHitTesting(false));
  }
  if (onButton && inputs.onPhaseOneTap) {
    layers.push_back(decl::AnyView(Color::whiteColor().withAlpha(0.001))
                         .frame(hole.width(), hole.height())
                         .position(hole.midX(), hole.midY())
                         .onTapGesture(inputs.onPhaseOneTap)
                         .accessibilityIdentifier("tutorial.spotlight"));
  }
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading()).ignoresSafeArea();
}

// ---- Boosters, tutorials and reward panels: the stand-in ---------------------------------------
// Stock in memory (each booster's initial quantity until changed), local coins only, no failed
// spends; the rewarded video "plays" for a second and is granted unless the standard defaults hold
// false under "stand_in_rewarded_grants"; a second presentation while one runs is refused.
class StandInBoosters final : public GameBoosterServices {
 public:
  std::int64_t quantity(BoardTool tool) const override {
    const auto* def = BoardBonusDef::find(tool);
    if (!def) return 0;
    const auto it = stock_.find(tool);
    return it == stock_.end() ? def->initQuantity : it->second;
  }
  void addBonus(BoardTool tool, std::int64_t count) override {
    if (!BoardBonusDef::find(tool)) return;
    stock_[tool] = quantity(tool) + count;
  }
  void unlockForSession(BoardTool tool) override {
    if (const auto id = boosterFeatureId(tool)) session_.insert(*id);
  }
  std::set<std::string> sessionUnlocked() const override { return session_; }
  bool blockedDueToFailedCoinUse() const override { return blocked_.get(); }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override { return blocked_.publisher(); }
  platform::Task<bool> retryFailedPurchases() override {
    blocked_.set(false);
    co_return true;
  }
  std::int64_t coins() const { return coins_; }
  void consume(BoardTool tool) {
    const auto* def = BoardBonusDef::find(tool);
    if (!def) return;
    if (quantity(tool) > 0) {
      stock_[tool] = quantity(tool) - 1;
    } else {
      coins_ -= def->coinCost;
    }
  }
  void addLocalCoins(std::int64_t amount) override { coins_ += amount; }
  void presentReceivedCoins(std::int64_t count, bool, bool grant) override {
    if (grant) coins_ += count;
  }
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string>) override {
    if (running_) {
      gameLog().info("[Ads] rewarded video for {} refused: one is already showing", origin);
      co_return false;
    }
    running_ = true;
    co_await platform::sleep(std::chrono::seconds(1));
    running_ = false;
    const auto& defaults = platform::UserDefaults::standard();
    const bool grants = !defaults.object("stand_in_rewarded_grants") || defaults.boolValue("stand_in_rewarded_grants");
    co_return grants;
  }
  bool rewardedVideoRunning() const override { return running_; }
  void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) override {
    gameLog().info("[Analytics] bonus_unlocked {} {}", bonusId, drawingId);
  }
  void pixelTextureChanged(const std::string& textureId, const std::string& source) override {
    gameLog().info("[Analytics] pixel_texture_changed {} {}", textureId, source);
  }
  decl::AnyView bonusRewardPanel(BoardTool, std::string title, std::optional<std::string>,
                                 std::function<void()> onDone) const override {
    return standInPanel(std::move(title), std::move(onDone));
  }
  decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
    return standInBonusTutorialOverlay(std::move(inputs));
  }
  decl::AnyView tutorialSpotlightScrim(Color color, double opacity, platform::ui::Rect hole,
                                       double cornerRadius) const override {
    return standInSpotlightScrim(color, opacity, hole, cornerRadius);
  }
  decl::AnyView refillPanel(BoardTool, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("refill"), std::move(onClose));
  }
  decl::AnyView retryPanel(std::function<void()>, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("retry"), std::move(onClose));
  }
  decl::AnyView outlinedTitle(std::string text, double size) const override {
    return decl::Text(std::move(text)).font(AppFont::appRounded(size, platform::ui::FontWeight::Heavy)).foregroundColor(Color::whiteColor());
  }

 private:
  std::map<BoardTool, std::int64_t> stock_;
  std::set<std::string> session_;
  std::int64_t coins_ = 0;
  platform::Published<bool> blocked_{false};
  bool running_ = false;
};

// The boosters' stock and coins are the booster stand-in's; what the screen marks as discovered is
// kept for this run only. A booster is locked until discovered or unlocked for the session.
class StandInProgress final : public GameProgressServices {
 public:
  explicit StandInProgress(std::shared_ptr<StandInBoosters> boosters) : boosters_(std::move(boosters)) {}
  std::set<std::string> discoveredFeatures() const override { return features_.get(); }
  platform::Publisher<std::set<std::string>> discoveredFeaturesPublisher() const override { return features_.publisher(); }
  void insertDiscoveredFeature(const std::string& featureId) override {
    if (features_.get().count(featureId) != 0) return;
    auto next = features_.get();
    next.insert(featureId);
    features_.set(std::move(next));
  }
  void saveBonuses() override {}
  BonusUnlockState unlockState(BoardTool tool) const override {
    const auto id = boosterFeatureId(tool);
    const auto* def = BoardBonusDef::find(tool);
    if (!id || !def) return {.value = 0, .state = 0};
    if (features_.get().count(*id) == 0 && boosters_->sessionUnlocked().count(*id) == 0) return {.value = 0, .state = 2};
    const auto q = boosters_->quantity(tool);
    return q >= 1 ? BonusUnlockState{.value = q, .state = 0} : BonusUnlockState{.value = def->coinCost, .state = 1};
  }
  std::int64_t walletBalance() const override { return boosters_->coins(); }
  bool giftShowsCountdown() const override { return false; }
  std::int64_t giftSecondsRemaining() const override { return 0; }
  void giftTick() override {}
  void incrementAchievement(const std::string&, std::int64_t) override {}
  std::int64_t dailyPixelCounter() const override { return dailyPixels_; }
  void addPaintedPixels(std::int64_t count) override {
    if (count > 0) dailyPixels_ += count;
  }
  platform::Task<void> loadSecretDrawingsIfNeeded() override { co_return; }
  bool isSecretDrawing(const std::string&, std::int64_t, bool) const override { return false; }
  void startBonusCountdown() override {}
  void stopBonusCountdown() override {}
  decl::AnyView bonusCountdownChip() const override { return Color::clear(); }
  decl::AnyView coinPill() const override {
    return decl::Text("0")
        .font(AppFont::appRounded(16, platform::ui::FontWeight::Bold))
        .foregroundColor(Color::rgb(64, 42, 50))
        .padding(platform::ui::EdgeInsets{.top = 6, .left = 12, .bottom = 6, .right = 12})
        .background(decl::Capsule().fill(Color::rgb(255, 214, 77)));
  }
  BoardToolServices toolServices() const override {
    return {.inventory = std::make_shared<Inventory>(boosters_), .wallet = std::make_shared<Wallet>(boosters_), .analytics = nullptr};
  }

 private:
  class Inventory final : public BoardBonusInventory {
   public:
    explicit Inventory(std::shared_ptr<StandInBoosters> b) : b_(std::move(b)) {}
    bool blockedDueToFailedCoinUse() const override { return b_->blockedDueToFailedCoinUse(); }
    std::int64_t quantity(BoardTool tool) const override { return b_->quantity(tool); }
    void consume(BoardTool tool) override { b_->consume(tool); }

   private:
    std::shared_ptr<StandInBoosters> b_;
  };
  class Wallet final : public BoardWallet {
   public:
    explicit Wallet(std::shared_ptr<StandInBoosters> b) : b_(std::move(b)) {}
    std::int64_t balance() const override { return b_->coins(); }

   private:
    std::shared_ptr<StandInBoosters> b_;
  };
  std::shared_ptr<StandInBoosters> boosters_;
  platform::Published<std::set<std::string>> features_;
  std::int64_t dailyPixels_ = 0;
};

class StandInAds final : public GameAdsServices {
 public:
  platform::WallTime interstitialIntervalStart() const override { return start_; }
  void setInterstitialIntervalStart(platform::WallTime start) override { start_ = start; }
  platform::Task<void> showInterstitialIfEligible(Analytics::InterstitialOrigin, std::string, bool) override { co_return; }
  decl::AnyView bannerSlot() const override { return decl::AnyView(Color::clear()).frame(std::nullopt, 0); }
  void setBannerSuppressed(BannerSuppressionReason, bool) override {}
  void giftCountdownClicked(std::int64_t) override {}

 private:
  platform::WallTime start_{};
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

// The community members go to the shared bridge when there is one. Nothing else of the
// neighbours: no profile, coins and tools only logged, no gift, no catalog lists, no rewarded
// video; cells are cards with the post's title.
class StandInResult final : public GameResultServices {
 public:
  std::optional<GameCommunityProject> projectByLocalId(const std::string& projectId) const override {
    const auto bridge = MurraBridge::shared();
    if (!bridge) return std::nullopt;
    const auto project = bridge->projectByLocalId(projectId);
    if (project.id.empty()) return std::nullopt;  // the library holds none
    GameCommunityProject out{.isBook = project.isBook, .drawingIds = {}, .saveStatuses = {},
                             .parentPostId = project.parentPostId, .originType = project.originType};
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
  void presentReceivedCoins(std::int64_t count, bool, bool grant) override {
    gameLog().info("[Coins] {} coins received (granted: {})", count, grant);
  }
  void addLocalCoins(std::int64_t amount) override { gameLog().info("[Coins] {} coins credited", amount); }
  void addBonus(BoardTool tool, std::int64_t count) override {
    gameLog().info("[Bonus] {} x {} added", count, static_cast<int>(tool));
  }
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
  decl::AnyView drawingCell(const CatalogPost& post) const override { return card(post.data.title.value_or(post.post_id)); }
  decl::AnyView bookCell(const CatalogPost& post) const override { return card(post.data.title.value_or(post.post_id)); }
  decl::AnyView projectCell(const GameSaveRecord& record) const override { return card(record.drawingId); }
  decl::AnyView animatedDrawingPreview(const CatalogPost&, std::int64_t) const override { return Color::clear(); }
  decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)> onPlay,
                                   std::function<void()> onClose) const override {
    return decl::VStack({card(post.data.title.value_or(post.post_id)).frame(160, 160),
                         standInPanel(OverlayStrings::localized("play"), [post, onPlay] {
                           if (onPlay) onPlay(post);
                         }),
                         standInPanel(OverlayStrings::localized("button_close"), std::move(onClose))});
  }
  decl::AnyView giftCollectView(GiftCollectOptions options) const override {
    return standInPanel(options.title, std::move(options.onNotNow));
  }
  decl::AnyView visibilityPanel(bool, std::function<void(bool)>, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("visibility"), std::move(onClose));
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
  static GameServices services = GameServices::standIns();
  return services;
}

}  // namespace

GameServices GameServices::standIns() {
  auto boosters = std::make_shared<StandInBoosters>();
  return {.shell = std::make_shared<StandInShell>(),
          .admin = std::make_shared<StandInAdmin>(),
          .progress = std::make_shared<StandInProgress>(boosters),
          .ads = std::make_shared<StandInAds>(),
          .panels = std::make_shared<StandInPanels>(),
          .result = std::make_shared<StandInResult>(),
          .boosters = boosters};
}

const GameServices& GameServices::shared() { return installed(); }

void GameServices::setShared(GameServices services) {
  platform::assertOnMainLoop();
  auto fresh = standIns();
  auto& slot = installed();
  slot.shell = services.shell ? std::move(services.shell) : std::move(fresh.shell);
  slot.admin = services.admin ? std::move(services.admin) : std::move(fresh.admin);
  slot.progress = services.progress ? std::move(services.progress) : std::move(fresh.progress);
  slot.ads = services.ads ? std::move(services.ads) : std::move(fresh.ads);
  slot.panels = services.panels ? std::move(services.panels) : std::move(fresh.panels);
  slot.result = services.result ? std::move(services.result) : std::move(fresh.result);
  slot.boosters = services.boosters ? std::move(services.boosters) : std::move(fresh.boosters);
}

void GameServices::reset() { installed() = standIns(); }

decl::AnyView standInPanel(std::string title, std::function<void()> onClose) {
  return decl::VStack({decl::Text(std::move(title))
                           .font(AppFont::appRounded(22, platform::ui::FontWeight::Bold))
                           .foregroundColor(Color::rgb(75, 75, 75)),
                       decl::Button([onClose = std::move(onClose)] {
                         if (onClose) onClose();
                       },
                                    decl::Text(OverlayStrings::localized("button_close"))
                                        .font(AppFont::appRounded(17, platform::ui::FontWeight::Bold))
                                        .foregroundColor(Color::whiteColor())
                                        .padding(platform::ui::EdgeInsets{.top = 10, .left = 24, .bottom = 10, .right = 24})
                                        .background(decl::Capsule().fill(Color::rgb(28, 176, 246))))
                           .accessibilityIdentifier("panel.close")},
                      16)
      .padding(24)
      .background(decl::RoundedRectangle(16).fill(Color::whiteColor()));
}

}  // namespace dotwell

#include "ProgressWiring.h"

#include <Progress/BoardToolProgress.h>
#include <Progress/BonusCountdownView.h>
#include <Progress/BonusRewardPanelView.h>
#include <Progress/BonusTutorialOverlay.h>
#include <Progress/OutlinedTitle.h>
#include <Progress/TutorialSpotlightScrim.h>
#include <Progress/BonusInventory.h>
#include <Progress/CoinPill.h>
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/ProgressHooks.h>
#include <Progress/Wallet.h>
#include <Progress/WalletManager.h>

#include <Content/Analytics.h>
#include <Game/GameServices.h>
#include <Rewards/RewardSheets.h>
#include <Rewards/RewardedVideo.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>

#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/WalletManager.h>

#include <Platform/Core/RunLoop.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace dotwell {

namespace {

std::vector<WalletCurrency> fromOrvikCurrencies(const std::vector<orvik::OrvikInventory::Currency>& list) {
  std::vector<WalletCurrency> out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back({c.name(), c.balance()});
  return out;
}

std::exception_ptr walletServiceNotStarted() {
  return std::make_exception_ptr(std::runtime_error("the publishing facade's wallet service has not started"));
}

// The app's wallet service over the publishing facade's. The facade starts during launch, after
// this is installed, so the facade's service is looked up at each call; the one notice
// registration with it is made at the first call that finds it.
class FacadeWalletService final : public WalletManager,
                                  public orvik::OrvikWalletManagerObserver,
                                  public std::enable_shared_from_this<FacadeWalletService> {
 public:
  std::vector<WalletCurrency> wallet() const override {
    const auto sdk = facade();
    return sdk ? fromOrvikCurrencies(sdk->wallet()) : std::vector<WalletCurrency>{};
  }
  void addWalletManagerObserver(const std::shared_ptr<WalletManagerObserver>& observer) override {
    {
      std::lock_guard lock(mutex_);
      observers_.push_back(observer);
    }
    facade();
  }
  void purchaseItemWithCoins(std::string item, std::string currency, std::int64_t amount, PurchaseCompletion completion) override {
    const auto sdk = facade();
    if (!sdk) return completion(PurchaseWithCoinsResult::success, walletServiceNotStarted());
    sdk->purchaseItemWithCoinsWithItem(std::move(item), std::move(currency), amount,
                                       [completion](orvik::OrvikPurchaseWithCoinsResult result, std::exception_ptr error) {
                                         completion(static_cast<PurchaseWithCoinsResult>(static_cast<int>(result)), error);
                                       });
  }
  void claimFreeCoins(std::string currency, ClaimCompletion completion) override {
    const auto sdk = facade();
    if (!sdk) return completion({}, walletServiceNotStarted());
    sdk->claimFreeCoinsWithCurrency(std::move(currency), [completion](std::shared_ptr<const orvik::OrvikClaimFreeCoinsResult> result,
                                                                      std::exception_ptr error) {
      if (!result && !error) error = std::make_exception_ptr(std::runtime_error("the claim came back empty"));
      if (error) return completion({}, error);
      completion({.type = static_cast<ClaimFreeCoinsResult::ResultType>(static_cast<int>(result->type())),
                  .availabilityDate = result->availabilityDate()},
                 nullptr);
    });
  }
  void getFreeCoinsAvailability(std::string currency, AvailabilityCompletion completion) override {
    const auto sdk = facade();
    if (!sdk) return completion({}, walletServiceNotStarted());
    sdk->getFreeCoinsAvailabilityWithCurrency(
        std::move(currency), [completion](std::shared_ptr<const orvik::OrvikFreeCoinsAvailability> availability, std::exception_ptr error) {
          if (!availability && !error) error = std::make_exception_ptr(std::runtime_error("the availability came back empty"));
          if (error) return completion({}, error);
          completion({.available = availability->available(), .availabilityDate = availability->availabilityDate()}, nullptr);
        });
  }

  // The facade's notice, on the main loop.
  void onWalletChanged(const std::vector<orvik::OrvikInventory::Currency>& currencies) override {
    const auto list = fromOrvikCurrencies(currencies);
    std::vector<std::shared_ptr<WalletManagerObserver>> live;
    {
      std::lock_guard lock(mutex_);
      std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
      for (const auto& weak : observers_)
        if (auto o = weak.lock()) live.push_back(std::move(o));
    }
    for (const auto& o : live) o->onWalletChanged(list);
  }

 private:
  std::shared_ptr<orvik::WalletManager> facade() const {
    if (!orvik::OrvikApp::isInitialized()) return nullptr;
    auto sdk = orvik::Orvik::walletManager();
    if (sdk) {
      std::call_once(registered_, [&] {
        sdk->addWalletManagerObserver(std::const_pointer_cast<FacadeWalletService>(shared_from_this()));
      });
    }
    return sdk;
  }

  mutable std::mutex mutex_;
  mutable std::once_flag registered_;
  std::vector<std::weak_ptr<WalletManagerObserver>> observers_;
};

// What the game screen reads of the player's progress: the wallet, the board-tool stock and its
// discoveries, the coin pill and the renderer's tool services from the progress stores; the rest
// (gifts, achievements, painted pixels, secret drawings, the countdown offer) from `inner`.
class ProgressForGame final : public GameProgressServices {
 public:
  explicit ProgressForGame(std::shared_ptr<GameProgressServices> inner) : inner_(std::move(inner)) {}
  std::set<std::string> discoveredFeatures() const override { return BonusInventory::shared().discoveredFeatures.get(); }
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
      case BonusUnlock::Case::available: return {.value = state.value, .state = 0};
      case BonusUnlock::Case::purchasable: return {.value = state.value, .state = 1};
      case BonusUnlock::Case::locked: break;
    }
    return {.value = 0, .state = 2};
  }
  std::int64_t walletBalance() const override { return Wallet::shared().balance(); }
  bool giftShowsCountdown() const override { return inner_->giftShowsCountdown(); }
  std::int64_t giftSecondsRemaining() const override { return inner_->giftSecondsRemaining(); }
  void giftTick() override { inner_->giftTick(); }
  void incrementAchievement(const std::string& id, std::int64_t amount) override { inner_->incrementAchievement(id, amount); }
  std::int64_t dailyPixelCounter() const override { return inner_->dailyPixelCounter(); }
  void addPaintedPixels(std::int64_t count) override { inner_->addPaintedPixels(count); }
  platform::Task<void> loadSecretDrawingsIfNeeded() override { return inner_->loadSecretDrawingsIfNeeded(); }
  bool isSecretDrawing(const std::string& id, std::int64_t rows, bool eligible) const override {
    return inner_->isSecretDrawing(id, rows, eligible);
  }
  void startBonusCountdown() override { BonusCountdown::shared().start(); }
  void stopBonusCountdown() override { BonusCountdown::shared().stop(); }
  platform::ui::decl::AnyView bonusCountdownChip() const override { return BonusCountdownChip(); }
  platform::ui::decl::AnyView coinPill() const override { return CoinPill(); }
  BoardToolServices toolServices() const override { return boardToolServices(); }

 private:
  std::shared_ptr<GameProgressServices> inner_;
};

// The game screen's booster block from the progress stores; the rewarded video, the panels and
// the shared tutorial views stay `inner`'s.
class BoostersForGame final : public GameBoosterServices {
 public:
  explicit BoostersForGame(std::shared_ptr<GameBoosterServices> inner) : inner_(std::move(inner)) {}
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
    return inner_->showRewarded(std::move(origin), std::move(drawingId));
  }
  bool rewardedVideoRunning() const override { return inner_->rewardedVideoRunning(); }
  void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) override {
    Analytics::bonusUnlocked(bonusId, drawingId);
  }
  void pixelTextureChanged(const std::string& textureId, const std::string& source) override {
    Analytics::pixelTextureChanged(textureId, source == "menu");
  }
  platform::ui::decl::AnyView bonusRewardPanel(BoardTool tool, std::string title, std::optional<std::string> subtitle,
                                               std::function<void()> onDone) const override {
    return BonusRewardPanelView(tool, std::move(title), std::move(subtitle), std::move(onDone));
  }
  platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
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
  platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color color, double opacity, platform::ui::Rect hole,
                                                     double cornerRadius) const override {
    return platform::ui::decl::AnyView(TutorialSpotlightScrim(color, opacity, hole, cornerRadius)).allowsHitTesting(false);
  }
  platform::ui::decl::AnyView outlinedTitle(std::string text, double size) const override {
    return OutlinedTitle(std::move(text), size);
  }
  platform::ui::decl::AnyView refillPanel(BoardTool tool, std::function<void()> onClose) const override {
    return inner_->refillPanel(tool, std::move(onClose));
  }
  platform::ui::decl::AnyView retryPanel(std::function<void()> onValidated, std::function<void()> onClose) const override {
    return inner_->retryPanel(std::move(onValidated), std::move(onClose));
  }

 private:
  std::shared_ptr<GameBoosterServices> inner_;
};

// Completion, the result screen and the daily wheel credit coins and tools through the stores.
class ResultCoinsForGame final : public GameResultServices {
 public:
  explicit ResultCoinsForGame(std::shared_ptr<GameResultServices> inner) : inner_(std::move(inner)) {}
  std::optional<GameCommunityProject> projectByLocalId(const std::string& id) const override { return inner_->projectByLocalId(id); }
  std::optional<std::string> publishProject(const std::string& id) override { return inner_->publishProject(id); }
  void sendColoringEndedFeedback(const std::string& postId) override { inner_->sendColoringEndedFeedback(postId); }
  void updatePostStatus(const std::string& postId, bool published) override { inner_->updatePostStatus(postId, published); }
  bool profileComplete() const override { return inner_->profileComplete(); }
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override {
    CoinsReceivedCenter::shared().present(count, animate, grant);
  }
  void addLocalCoins(std::int64_t amount) override { Wallet::shared().addLocalCoins(amount); }
  void addBonus(BoardTool tool, std::int64_t count) override { BonusInventory::shared().add(tool, count); }
  std::optional<CatalogPost> giftPost() const override { return inner_->giftPost(); }
  void unlockGift(const CatalogPost& post) override { inner_->unlockGift(post); }
  void requestPlay(const CatalogPost& post) override { inner_->requestPlay(post); }
  std::vector<CatalogPost> bookmarks() const override { return inner_->bookmarks(); }
  platform::Publisher<std::int64_t> drawingSignals() const override { return inner_->drawingSignals(); }
  std::vector<std::string> observedCategoryOrder() const override { return inner_->observedCategoryOrder(); }
  std::vector<CatalogPost> resultForYouPosts() const override { return inner_->resultForYouPosts(); }
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& id) const override { return inner_->loadedCategoryPosts(id); }
  void requestRatingIfEligible() override { inner_->requestRatingIfEligible(); }
  void setDailyTutorialVisible(bool visible) override { inner_->setDailyTutorialVisible(visible); }
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    return inner_->showRewarded(std::move(origin), std::move(drawingId));
  }
  platform::ui::decl::AnyView drawingCell(const CatalogPost& post) const override { return inner_->drawingCell(post); }
  platform::ui::decl::AnyView bookCell(const CatalogPost& post) const override { return inner_->bookCell(post); }
  platform::ui::decl::AnyView projectCell(const GameSaveRecord& record) const override { return inner_->projectCell(record); }
  platform::ui::decl::AnyView animatedDrawingPreview(const CatalogPost& post, std::int64_t texture) const override {
    return inner_->animatedDrawingPreview(post, texture);
  }
  platform::ui::decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)> onPlay,
                                                 std::function<void()> onClose) const override {
    return inner_->drawingPreviewView(post, std::move(onPlay), std::move(onClose));
  }
  platform::ui::decl::AnyView giftCollectView(GiftCollectOptions options) const override {
    return inner_->giftCollectView(std::move(options));
  }
  platform::ui::decl::AnyView visibilityPanel(bool published, std::function<void(bool)> onChoose,
                                              std::function<void()> onClose) const override {
    return inner_->visibilityPanel(published, std::move(onChoose), std::move(onClose));
  }

 private:
  std::shared_ptr<GameResultServices> inner_;
};

platform::AnyCancellable& babyModeFollower() {
  static auto* follower = new platform::AnyCancellable();
  return *follower;
}

}  // namespace

void composeProgress() {
  auto service = std::make_shared<FacadeWalletService>();
  WalletManager::setShared(service);

  auto& hooks = ProgressHooks::shared();
  hooks.languageCode = [] { return Localization::languageCode(); };
  hooks.showRewarded = [](std::string origin, std::optional<std::string>) { return watchRewardedVideo(std::move(origin), "Countdown"); };
  hooks.presentRefillMoreBonus = [](BoardTool tool, std::int64_t count) { presentRefillMore(tool, count); };
  babyModeFollower() = AppRouter::shared().babyMode.publisher().sink([](bool on) {
    auto& progress = ProgressHooks::shared();
    if (progress.babyMode.get() != on) progress.babyMode.set(on);
  });

  GameServices services = GameServices::shared();
  services.progress = std::make_shared<ProgressForGame>(services.progress);
  services.boosters = std::make_shared<BoostersForGame>(services.boosters);
  services.result = std::make_shared<ResultCoinsForGame>(services.result);
  GameServices::setShared(std::move(services));
}

void shutDownProgress() {
  babyModeFollower().cancel();
  BonusCountdown::resetShared();
  CoinsReceivedCenter::resetShared();
  CoinPillAnchor::resetShared();
  BonusInventory::resetShared();
  Wallet::resetShared();
  ProgressHooks::resetShared();
  WalletManager::setShared(nullptr);
}

}  // namespace dotwell

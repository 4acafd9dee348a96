/*
 * Routes the game's and the progress stores' ads into the app's own ad flow. composeAds points the
 * ad and consent platforms at the services address, wraps the game's boosters so that their
 * rewarded videos take this flow, and gives the game its ads object. Rewarded requests meet in
 * showRewardedVideo, which turns the origin's text into the enum value the ad flow takes.
 */
#include "AdsWiring.h"

#include <Ads/Ads.h>
#include <Content/Analytics.h>
#include <Game/GameServices.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/BannerVisibilityCenter.h>
#include <Progress/ProgressHooks.h>

#include <Platform/Core/DeviceProfile.h>

#include <Platform/Core/Log.h>
#include <Platform/Vendors/ConsentFormPanel.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/MediationSdk.h>

#include <map>
#include <memory>

namespace dotwell {
namespace {

const platform::Logger& adsWiringLog() {
  static const platform::Logger log("com.velloro.dotwell", "Ads");
  return log;
}

// Finds the origin by comparing the text with the analytics text of each value from 0 up to
// aiGeneration, so there is no second table to keep in step. This relies on the enum being
// contiguous from 0 with aiGeneration last: a value added after it would not be searched, and its
// videos would be refused.
std::optional<Analytics::RewardedVideoOrigin> rewardedOriginFromText(std::string_view text) {
  constexpr int kLast = static_cast<int>(Analytics::RewardedVideoOrigin::aiGeneration);
  for (int raw = 0; raw <= kLast; ++raw) {
    const auto origin = static_cast<Analytics::RewardedVideoOrigin>(raw);
    if (Analytics::analyticsValue(origin) == text) return origin;
  }
  return std::nullopt;
}

/// The installed booster services, with their rewarded video played by the app's rewarded flow.
class RewardedBoosters final : public GameBoosterServices {
 public:
  // Shares ownership of the wrapped services. They must not be null, as the forwarding methods
  // dereference them without a test.
  explicit RewardedBoosters(std::shared_ptr<GameBoosterServices> base) : base_(std::move(base)) {}
  std::int64_t quantity(BoardTool tool) const override { return base_->quantity(tool); }
  void addBonus(BoardTool tool, std::int64_t count) override { base_->addBonus(tool, count); }
  void unlockForSession(BoardTool tool) override { base_->unlockForSession(tool); }
  std::set<std::string> sessionUnlocked() const override { return base_->sessionUnlocked(); }
  bool blockedDueToFailedCoinUse() const override { return base_->blockedDueToFailedCoinUse(); }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override {
    return base_->blockedDueToFailedCoinUsePublisher();
  }
  platform::Task<bool> retryFailedPurchases() override { return base_->retryFailedPurchases(); }
  void addLocalCoins(std::int64_t amount) override { base_->addLocalCoins(amount); }
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override {
    base_->presentReceivedCoins(count, animate, grant);
  }
  // The one action not passed to the wrapped services: the video is played by the app's flow, and
  // its result says whether the reward is granted.
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    return showRewardedVideo(std::move(origin), std::move(drawingId));
  }
  // Asks the ad flow too, since the wrapped services are not told of videos started above.
  bool rewardedVideoRunning() const override { return Ads::isPresentingFullscreen(); }
  void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) override {
    base_->bonusUnlocked(bonusId, drawingId);
  }
  void pixelTextureChanged(const std::string& textureId, const std::string& source) override {
    base_->pixelTextureChanged(textureId, source);
  }
  platform::ui::decl::AnyView bonusRewardPanel(BoardTool tool, std::string title, std::optional<std::string> subtitle,
                                               std::function<void()> onDone) const override {
    return base_->bonusRewardPanel(tool, std::move(title), std::move(subtitle), std::move(onDone));
  }
  platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
    return base_->bonusTutorialOverlay(std::move(inputs));
  }
  platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color color, double opacity, platform::ui::Rect hole,
                                                     double cornerRadius) const override {
    return base_->tutorialSpotlightScrim(color, opacity, hole, cornerRadius);
  }
  platform::ui::decl::AnyView outlinedTitle(std::string text, double size) const override {
    return base_->outlinedTitle(std::move(text), size);
  }
  platform::ui::decl::AnyView refillPanel(BoardTool tool, std::function<void()> onClose) const override {
    return base_->refillPanel(tool, std::move(onClose));
  }
  platform::ui::decl::AnyView retryPanel(std::function<void()> onValidated,
                                         std::function<void()> onClose) const override {
    return base_->retryPanel(std::move(onValidated), std::move(onClose));
  }

 private:
  std::shared_ptr<GameBoosterServices> base_;
};

/// Whether a reason holds on a phone only (the panels'), or everywhere (the screens' states).
bool bannerReasonPhoneOnly(BannerSuppressionReason reason) {
  switch (reason) {
    case BannerSuppressionReason::resultReward:
    case BannerSuppressionReason::onboarding:
    case BannerSuppressionReason::dailyTutorial:
    case BannerSuppressionReason::aiGeneration:
      return false;
    // A reason added to the enum without a case here counts as phone only.
    default:
      return true;
  }
}

/// The game screen's advertising: the app's interstitial flow and in-game interval, the shared
/// banner slot, one suppression per reason in the banner coordinator, and the gift countdown's
/// event.
class AppGameAds final : public GameAdsServices {
 public:
  platform::WallTime interstitialIntervalStart() const override { return Ads::inGameIntervalStart(); }
  // The time passed in is not used.
  void setInterstitialIntervalStart(platform::WallTime) override {
    // The interval starts at the drawing's start, which is now: the flow's own clock is the one
    // the 120-second rule and the gap after a shown ad are both measured on.
    Ads::resetInGameInterval();
  }
  platform::Task<void> showInterstitialIfEligible(Analytics::InterstitialOrigin origin, std::string drawingId,
                                                  bool showsLoader) override {
    // The origin travels as its analytics text, and an empty drawing id becomes no id, so the ad
    // flow does not receive an empty string as an id.
    auto shown = Ads::showInterstitialIfEligible(
        std::string(Analytics::analyticsValue(origin)),
        drawingId.empty() ? std::nullopt : std::optional<std::string>(drawingId), showsLoader);
    co_await std::move(shown);
  }
  platform::ui::decl::AnyView bannerSlot() const override { return BannerSlot(); }
  // Each reason gets its own suppression, made the first time it becomes active. For a new reason,
  // false returns at once and adds nothing; true creates the entry and syncs it; a later false
  // finds that entry and syncs it to inactive. Turning one reason off therefore leaves the others
  // as they were.
  void setBannerSuppressed(BannerSuppressionReason reason, bool active) override {
    auto found = suppressions_.find(reason);
    if (found == suppressions_.end()) {
      if (!active) return;
      found = suppressions_.emplace(reason, BannerSuppression(reason, bannerReasonPhoneOnly(reason))).first;
    }
    // The idiom is passed at each sync, while the phone-only flag was fixed when the entry was
    // made.
    found->second.sync(active, platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad);
  }
  void giftCountdownClicked(std::int64_t secondsRemaining) override {
    Analytics::giftCountdownClicked(secondsRemaining);
  }

 private:
  // Entries stay once made, so a reason keeps the same suppression object for as long as this
  // object lives.
  std::map<BannerSuppressionReason, BannerSuppression> suppressions_;
};

}  // namespace

std::shared_ptr<GameAdsServices> makeAppGameAds() { return std::make_shared<AppGameAds>(); }

// Both strings are taken by value, so the coroutine owns them while it is suspended.
platform::Task<bool> showRewardedVideo(std::string origin, std::optional<std::string> drawingId) {
  const auto known = rewardedOriginFromText(origin);
  if (!known) {
    // The caller sees the same false as for a video that earned no reward; only this log line
    // tells the two apart.
    adsWiringLog().error("[Ads] rewarded video refused: unknown origin {}", origin);
    co_return false;
  }
  auto shown = Ads::showRewarded(*known, std::move(drawingId));
  co_return co_await std::move(shown);
}

void composeAds(const std::string& servicesBase, GameServices& game) {
  platform::vendors::mediation::MediationSdk::shared().setConfiguration({.adServerUrl = servicesBase});
  // Only the scripted consent platform takes these settings; with another implementation, or none,
  // the cast gives null and the block is skipped.
  if (auto consent = std::dynamic_pointer_cast<platform::vendors::ScriptedConsentPlatform>(
          platform::vendors::ConsentPlatform::shared())) {
    consent->setConfiguration({.infoServerUrl = servicesBase});
    consent->setPresenter(platform::vendors::ConsentFormPanel::presenter());
  }
  // The progress stores' rewarded videos (the wallet's, the countdown offer's) take the same flow.
  ProgressHooks::shared().showRewarded = showRewardedVideo;
  // The wrapper takes the boosters already in `game`, so these must be set before composeAds runs.
  // The old pointer is copied into the wrapper before the assignment replaces it, which keeps the
  // wrapped services alive. Calling composeAds twice on one `game` would put a wrapper around the
  // wrapper.
  game.boosters = std::make_shared<RewardedBoosters>(game.boosters);
  game.ads = makeAppGameAds();
}

}  // namespace dotwell

/*
 * Connects the catalog to the rest of the app: closures and adapters let the catalog's screens
 * reach the router, the progress stores, the admin overrides and the game without holding them.
 * `composeCatalog` installs these hooks and does not itself ask for the catalog's model;
 * `startCatalogFeed` does, and raises the flag that the first-frame check reads before it looks at
 * the model. The preload steps wait on that same shared model. What a screen sends back, such as a
 * game launch or an editor request, is converted here into the receiver's own types. Shared
 * instances, one flag and one list of subscriptions carry the state between calls, and
 * `shutDownCatalog` takes them down again.
 */
#include "CatalogWiring.h"
#include "CreateWiring.h"
#include "ProfileWiring.h"
#include "SettingsWiring.h"

#include "AdsWiring.h"

#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogView.h>
#include <Community/MyProfileStore.h>
#include <Daily/DailyModel.h>
#include <Daily/DailyView.h>
#include <Content/Analytics.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Previews/DrawingPreviewServices.h>
#include <Progress/AchievementsStore.h>
#include <Progress/BookmarkStore.h>
#include <Progress/OutlinedTitle.h>
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>
#include <Rewards/EventTierStore.h>
#include <Rewards/ShortEventRewardBanner.h>
#include <Game/GameView.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/AppPreloader.h>
#include <Shell/AppTab.h>
#include <Shell/Localization.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/ForwardedChanges.h>

namespace dotwell {

namespace {

/// The sheet's edit request as the editor's open mode: its stored draft, or a copy of the
/// drawing (the packed 0xRRGGBBAA colours unpacked).
PixelEditorOpenMode editorMode(const DrawingEditorRequest& request) {
  // A draft id wins over everything else in the request: the pixels and colours beside it are then
  // ignored, and the stored draft is opened by its id.
  if (request.draftId) return PixelEditorOpenMode::openExisting(*request.draftId);
  std::vector<RGBA32> colours;
  colours.reserve(request.colors.size());
  // Each cast keeps the low 8 bits after the shift, so 0xFF8000CC becomes red 255, green 128, blue
  // 0, alpha 204. The order of the colours is kept.
  for (const auto packed : request.colors)
    colours.push_back({static_cast<std::uint8_t>(packed >> 24), static_cast<std::uint8_t>(packed >> 16),
                       static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)});
  return PixelEditorOpenMode::newFromDrawing(request.pixels, std::move(colours), std::nullopt, request.source);
}

// Maps case by case, so the two enums may number their values differently. With no `default`, a
// compiler that checks switches can point out an enumerator added later; until it has a case here
// it counts as `forYou`.
Analytics::DrawingStartedSource gameSourceOf(CatalogDrawingSource source) {
  switch (source) {
    case CatalogDrawingSource::forYou:
      return Analytics::DrawingStartedSource::forYou;
    case CatalogDrawingSource::category:
      return Analytics::DrawingStartedSource::category;
    case CatalogDrawingSource::shortEvent:
      return Analytics::DrawingStartedSource::shortEvent;
    case CatalogDrawingSource::bookDetail:
      return Analytics::DrawingStartedSource::bookDetail;
    case CatalogDrawingSource::giftCollectPlay:
      return Analytics::DrawingStartedSource::giftCollectPlay;
  }
  return Analytics::DrawingStartedSource::forYou;
}

// Same shape as `gameSourceOf`, but the fallback is `none`: a policy without a case here asks for
// no interstitial at the start.
DrawingStartInterstitialPolicy gamePolicyOf(CatalogInterstitialPolicy policy) {
  switch (policy) {
    case CatalogInterstitialPolicy::none:
      return DrawingStartInterstitialPolicy::none;
    case CatalogInterstitialPolicy::afterFirstDrawing:
      return DrawingStartInterstitialPolicy::afterFirstDrawing;
    case CatalogInterstitialPolicy::always:
      return DrawingStartInterstitialPolicy::always;
  }
  return DrawingStartInterstitialPolicy::none;
}

// The game screen for a picture opened from the catalog.
platform::ui::decl::AnyView catalogGameScreen(const CatalogGameLaunch& launch) {
  // Both enums go through the mappings above, so a new source or policy in the catalog needs its
  // case there to reach the game. A catalog launch carries no AI prompt, hence the empty
  // `aiPrompt`.
  GameInputs inputs;
  inputs.drawing = catalogLaunchDrawing(launch);
  inputs.source = gameSourceOf(launch.source);
  inputs.fromCatalog = launch.fromCatalog;
  inputs.sourcePostLocalId = launch.post.local_id;
  inputs.aiPrompt = std::nullopt;
  inputs.startInterstitialPolicy = gamePolicyOf(launch.startInterstitialPolicy);
  return platform::ui::decl::AnyView(GameView(std::move(inputs)));
}

/// Announces every change of what the detail sheet reads of the progress stores and the router.
class PreviewSheetChanges final : public platform::ui::decl::ObservableObject {
 public:
  // Folds several sources into this one object, so a sheet has a single thing to observe.
  // `dropFirst` discards the first value that `babyMode` delivers, so that only the later ones are
  // announced.
  PreviewSheetChanges() {
    subscriptions_ = platform::ui::decl::forwardChanges(*this, *UnlockedDrawingsSignal::sharedPointer(),
                                                        *SecretDrawingsSignal::sharedPointer(),
                                                        BookmarkStore::shared());
    subscriptions_.push_back(
        AppRouter::shared().babyMode.publisher().dropFirst().sink([this](const bool&) { sendChange(); }));
  }

 private:
  // Owns the subscriptions, whose closure holds a bare `this`: they must not outlive this object,
  // so keep them as a member and do not hand them out.
  std::vector<platform::AnyCancellable> subscriptions_;
};

// The detail sheet over the progress stores, the rewarded-video flow and the router (its drafts
// are the draft store's). The pixel editor's screen is not in the app yet: an editor request is
// stored in the router like every other.
class AppDrawingPreviewServices final : public DrawingPreviewServices {
 public:
  // Made on the first call and kept, so every later caller gets the same object and the stores are
  // subscribed to once per services instance.
  std::shared_ptr<platform::ui::decl::ObservableObject> changes() override {
    if (!changes_) changes_ = std::make_shared<PreviewSheetChanges>();
    return changes_;
  }
  bool babyMode() const override { return AppRouter::shared().babyMode.get(); }
  DrawingPreviewUnlock unlockState(const std::string& postId, bool free) const override {
    // A state without a case falls through to `pending` below, so an unknown state is never shown
    // as unlocked.
    switch (UnlockedDrawings::shared().isDrawingUnlocked(postId, free)) {
      case DrawingUnlockState::pending:
        return DrawingPreviewUnlock::pending;
      case DrawingUnlockState::unlocked:
        return DrawingPreviewUnlock::unlocked;
      case DrawingUnlockState::rewardedLocked:
        return DrawingPreviewUnlock::locked;
    }
    return DrawingPreviewUnlock::pending;
  }
  bool isSecret(const CatalogPost& post) const override { return isSecretDrawing(post); }
  std::optional<platform::ui::decl::AnyView> secretBadge(double height) const override {
    return platform::ui::decl::AnyView(SecretMultiplierBadge(height, 1));
  }
  bool isBookmarked(const std::string& postId) const override { return BookmarkStore::shared().isBookmarked(postId); }
  std::optional<DotwellProfile> signedInProfile() const override {
    // No profile store and a store without a profile look the same to the sheet: both give an
    // empty optional.
    const auto store = MyProfileStore::sharedPointer();
    return store ? store->profile.get() : std::nullopt;
  }
  bool colorFadePreview() const override { return AdminFeatureOverrides::shared().uaColorFadePreview.get(); }
  std::optional<platform::ui::Image> postColorImage(const CatalogPost& post) const override {
    return tileColorImage(post);
  }

  // `postId` is taken by value because this is a coroutine: its frame then owns the string, where
  // a reference could dangle once the caller has moved on.
  platform::Task<bool> showRewardedUnlock(std::string postId) override {
    auto shown = showRewardedVideo(
        std::string(Analytics::analyticsValue(Analytics::RewardedVideoOrigin::unlockDrawing)), std::move(postId));
    co_return co_await std::move(shown);
  }
  void unlockDrawing(const std::string& postId) override { UnlockedDrawings::shared().unlockDrawing(postId); }
  void toggleBookmark(const CatalogPost& post) override { BookmarkStore::shared().toggle(post); }
  void openPixelEditor(const DrawingEditorRequest& request) override {
    // The fresh random id makes two requests for the same drawing distinct values in the router.
    AppRouter::shared().setPixelEditorArgs(PixelEditorArgs{platform::Uuid::random(), editorMode(request)});
  }
  void incrementAchievement(std::string_view achievementId, std::int64_t amount) override {
    AchievementsStore::shared().increment(achievementId, amount);
  }

 private:
  std::shared_ptr<PreviewSheetChanges> changes_;
};

}  // namespace

namespace {
/// The catalog's preload steps: the short event brought in when the model has none, and the
/// bounded wait for the first page (8 s at most).
constexpr double kFirstPageWaitSeconds = 8;

// The local `model` lives in the coroutine's frame, so the model stays alive across the suspension
// even if the shared one is reset meanwhile. The same holds for `waitForFirstCatalogPage`.
platform::Task<void> preloadShortEvent() {
  auto model = CatalogModel::sharedPointer();
  co_await model->loadShortEventIfNeeded();
}

platform::Task<void> waitForFirstCatalogPage() {
  auto model = CatalogModel::sharedPointer();
  co_await model->waitForFirstPage(kFirstPageWaitSeconds);
}
}  // namespace

namespace {
// Kept apart from the model so that asking whether the feed has started cannot create the model.
// It records `startCatalogFeed` alone: the preload steps and the catalog tab also ask for the
// shared model, and leave this false.
bool catalogFeedStartedFlag = false;
}  // namespace

// The returned pointer is dropped on purpose; the call is made for its effect of bringing the
// shared model into being. Main loop only, as the flag is a plain bool without a lock.
void startCatalogFeed() {
  platform::assertOnMainLoop();
  catalogFeedStartedFlag = true;
  CatalogModel::sharedPointer();
}

bool catalogFeedStarted() { return catalogFeedStartedFlag; }

void installCatalogPreload(PreloadServices& preload) {
  preload.preloadShortEvent = &preloadShortEvent;
  preload.waitForFirstCatalogPage = &waitForFirstCatalogPage;
}

namespace {
// The event tiers follow the admin's short thresholds; the banner is told when they change.
std::vector<platform::AnyCancellable>& eventTierSubscriptions() {
  static std::vector<platform::AnyCancellable> subscriptions;
  return subscriptions;
}

// The store gets a closure and not a value, so it can read the override afresh; the subscription
// only tells it that the answer has changed.
void composeEventTiers() {
  auto store = std::make_shared<EventTierStore>(
      EventTierServices::app([] { return AdminFeatureOverrides::shared().shortEventRewards.get(); }));
  EventTierStore::setShared(store);
  eventTierSubscriptions().push_back(AdminFeatureOverrides::shared().shortEventRewards.publisher().dropFirst().sink(
      [weak = std::weak_ptr<EventTierStore>(store)](const bool&) {
        // The weak pointer keeps this subscription from prolonging the store's life: once the
        // store is gone, a change does nothing.
        if (const auto tiers = weak.lock()) tiers->sendChange();
      }));
}
}  // namespace

void composeCatalog() {
  composeEventTiers();
  CatalogShellHooks hooks;
  hooks.localized = [](std::string_view key) { return Localization::localized(key); };
  hooks.hasTranslation = [](std::string_view key) { return Localization::hasTranslation(key); };
  // Two layers of optional tell three cases apart: outer empty means the override is off, an outer
  // value holding an empty one means it is on with no event selected, and otherwise the selected
  // event is used.
  hooks.shortEventOverride = []() -> std::optional<std::optional<ShortEvent>> {
    const auto& overrides = AdminFeatureOverrides::shared();
    if (!overrides.overrideShortEvent().get()) return std::nullopt;
    return overrides.selectedShortEvent().get();
  };
  // The lambda captures nothing, since a coroutine's captures stay in the closure object and not
  // in its frame. `current` by value and the local `store` both last until the clean-up ends.
  hooks.cleanUpEndedEvent = [](std::optional<ShortEvent> current) -> platform::Task<void> {
    auto store = EventTierStore::sharedPointer();
    co_await store->cleanUpEndedEvent(std::move(current));
  };
  CatalogModel::installSources(std::make_shared<CatalogSourcesImpl>(std::move(hooks)));
  DrawingPreviewServices::setShared(std::make_shared<AppDrawingPreviewServices>());
  // The drafts are read once, at start, so the detail sheets watch the one store.
  PixelEditorStore::shared();
  CatalogView::setScreenHooks({
      .setNavBarHidden = [](bool hidden) { AppRouter::shared().navBarHidden.set(hidden); },
      .selectDailyTab = [] { AppRouter::shared().select(AppTab::daily); },
      .gameScreen = catalogGameScreen,
      .catalogTabSelected =
          [] {
            return AppRouter::shared().tab.publisher().map([](const AppTab& tab) { return tab == AppTab::catalog; });
          },
      .shortEventRewardBanner =
          [](const ShortEvent& event, const std::optional<platform::ui::Image>& thumb, bool isActive,
             std::function<void()> onProgressNeedsReveal) {
            return platform::ui::decl::AnyView(
                ShortEventRewardBanner(event, thumb, isActive, std::move(onProgressNeedsReveal)));
          },
  });
  // The models are asked for when a tab's screen is built, not here. A tab without a branch shows
  // the placeholder.
  RootView::setTabScreenFactory([](AppTab tab) {
    if (tab == AppTab::catalog)
      return platform::ui::decl::AnyView(
          CatalogView(CatalogModel::sharedPointer(), [] { RootView::catalogRedisplayed(); }));
    if (tab == AppTab::daily) return platform::ui::decl::AnyView(DailyView(DailyModel::sharedPointer()));
    if (tab == AppTab::profile) return profileTabScreen();
    if (tab == AppTab::create) return createTabScreen();
    return RootView::tabPlaceholder(tab);
  });
}

// The factory goes first, so no tab screen built through it can ask for the models during the
// teardown, and the subscriptions end before the store they notify is released. Lowering the flag
// makes `catalogShownWithDrawnTiles` return early again, so a late frame does not bring back the
// model just reset.
void shutDownCatalog() {
  RootView::setTabScreenFactory(nullptr);
  eventTierSubscriptions().clear();
  ShortEventRecordsChanges::resetShared();
  EventTierStore::setShared(nullptr);
  DrawingPreviewServices::setShared(nullptr);
  CatalogModel::resetShared();
  catalogFeedStartedFlag = false;
}

}  // namespace dotwell

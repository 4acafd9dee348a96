#pragma once
// What the game screen needs of the roles above or beside it, one small interface per owner,
// gathered in one process-wide slot (`GameServices::shared()`):
//
//   GameShellServices     the router (tab, baby mode, hidden boosters, banner), the crash
//                         context's keys and breadcrumbs, the reminder's drawing
//   GameAdminServices     the admin panel's quick-clear switch
//   GameProgressServices  discovered features and booster stock, wallet, gifts, achievements,
//                         the daily pixel counter, secret drawings, the booster countdown and its
//                         chip, the coin pill; and the same stock as the renderer's tool services
//   GameAdsServices       the interstitial interval and flow, the banner slot and its suppression,
//                         the few ad and gift events the screen sends
//   GamePanelFactories    the panels the screen presents (settings, music, gift, result)
//   GameResultServices    what completion, the result screen, its recommendations and the daily
//                         wheel need of the profile, progress, catalog, shell and ads owners, and
//                         the cells and sheets they show (one block, below)
//
// The app's composition fills every slot at once: the progress and booster slots over the progress
// stores themselves (`stores()`: the wallet, the board-tool stock, gifts, achievements, milestones,
// secret drawings), wrapped by the reward panels and the ad placements, and the shell's owners for
// the rest. Installing a set with an empty slot stops the app, naming the slot. Test programs
// register stand-ins (plain closable panels, the community bridge's projects) that fill what a
// test leaves out, and may leave the ads slot empty.
//
// Lives on the main loop.
#include <BoardModel/BoardTool.h>
#include <BoardModel/BoardToolServices.h>
#include <BoardModel/DrawingRaw.h>
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>
#include <Overlay/BannerVisibilityCenter.h>
#include <Game/GameAnalytics.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

class GameContent;

/// The reminder's view of the drawing on screen.
enum class GameDrawingState { notStarted, started, completed };

class GameShellServices {
 public:
  virtual ~GameShellServices() = default;
  /// The current tab's screen name: "catalog", "daily_drawings", "create_selection", "profile".
  virtual std::string tabScreenName() const = 0;
  virtual bool babyMode() const = 0;
  /// The current value at subscription, then every change.
  virtual platform::Publisher<bool> babyModePublisher() const = 0;
  virtual bool adminHideBonusButtons() const = 0;
  virtual platform::Publisher<bool> adminHideBonusButtonsPublisher() const = 0;
  virtual bool showsBanner() const = 0;
  virtual void recordCurrentDrawing(const std::string& drawingId) = 0;
  virtual void recordNavigation(const std::string& from, const std::string& to) = 0;
  virtual void setLatestDrawing(const std::optional<DrawingRaw>& drawing, GameDrawingState state) = 0;
};

class GameAdminServices {
 public:
  virtual ~GameAdminServices() = default;
  virtual bool uaQuickClearButton() const = 0;
};

/// A booster's lock state as the progress store reports it.
struct BonusUnlockState {
  std::int64_t value = 0;
  /// 0 available, 1 paid with coins, 2 locked.
  std::uint8_t state = 0;
  bool locked() const { return state == 2; }
};

class GameProgressServices {
 public:
  virtual ~GameProgressServices() = default;
  virtual std::set<std::string> discoveredFeatures() const = 0;
  /// The current set at subscription, then every change.
  virtual platform::Publisher<std::set<std::string>> discoveredFeaturesPublisher() const = 0;
  virtual void insertDiscoveredFeature(const std::string& featureId) = 0;
  /// Writes the stock and the discovered features.
  virtual void saveBonuses() = 0;
  virtual BonusUnlockState unlockState(BoardTool tool) const = 0;
  /// The booster stock by tool id: the current one at subscription, then every change, whoever
  /// made it (a countdown reward or a reward sheet changes it with no board change).
  virtual platform::Publisher<std::map<std::string, std::int64_t>> bonusQuantitiesPublisher() const = 0;
  virtual std::int64_t walletBalance() const = 0;

  virtual bool giftShowsCountdown() const = 0;
  virtual std::int64_t giftSecondsRemaining() const = 0;
  /// The gift countdown's seconds: the current value at subscription, then every change.
  virtual platform::Publisher<std::int64_t> giftSecondsPublisher() const = 0;
  virtual void giftTick() = 0;

  virtual void incrementAchievement(const std::string& achievementId, std::int64_t amount) = 0;
  virtual std::int64_t dailyPixelCounter() const = 0;
  virtual void addPaintedPixels(std::int64_t count) = 0;

  /// Loads the secret-drawing lists once per process.
  virtual platform::Task<void> loadSecretDrawingsIfNeeded() = 0;
  /// The secret-drawing rule over an id, with its forced and exclusion lists; `rows` and
  /// `catalogEligible` are the board's; never true before the lists are loaded.
  virtual bool isSecretDrawing(const std::string& drawingId, std::int64_t rows, bool catalogEligible) const = 0;

  virtual void startBonusCountdown() = 0;
  virtual void stopBonusCountdown() = 0;
  virtual platform::ui::decl::AnyView bonusCountdownChip() const = 0;
  virtual platform::ui::decl::AnyView coinPill() const = 0;

  /// The same stock and wallet as the board renderer takes them.
  virtual BoardToolServices toolServices() const = 0;
};

class GameAdsServices {
 public:
  virtual ~GameAdsServices() = default;
  virtual platform::WallTime interstitialIntervalStart() const = 0;
  virtual void setInterstitialIntervalStart(platform::WallTime start) = 0;
  /// Shows an interstitial when one is ready and eligible; returns when the flow ends.
  virtual platform::Task<void> showInterstitialIfEligible(Analytics::InterstitialOrigin origin, std::string drawingId,
                                                          bool showsLoader) = 0;
  virtual platform::ui::decl::AnyView bannerSlot() const = 0;
  virtual void setBannerSuppressed(BannerSuppressionReason reason, bool active) = 0;
  virtual void giftCountdownClicked(std::int64_t secondsRemaining) = 0;
};

class GamePanelFactories {
 public:
  virtual ~GamePanelFactories() = default;
  virtual platform::ui::decl::AnyView settingsView(std::function<void()> onClose) const = 0;
  virtual platform::ui::decl::AnyView musicSelectionView(std::function<void()> onClose) const = 0;
  virtual platform::ui::decl::AnyView giftPanel(std::function<void()> onClose) const = 0;
  /// The result layer of a finished drawing (its inputs and actions read the content).
  virtual platform::ui::decl::AnyView resultView(std::shared_ptr<GameContent> content) const = 0;
  /// The post-visibility panel of the result's post: `onChoose(true)` for public; `onClose` once
  /// it has closed.
  virtual platform::ui::decl::AnyView visibilityPanel(bool published, std::function<void(bool)> onChoose,
                                                      std::function<void()> onClose) const = 0;
  /// The result screen's priority preload of recommendations for a drawing.
  virtual platform::Task<void> preloadResultRecommendations(std::string drawingId) = 0;
};

// ---- Completion, results and celebrations ------------------------------------------------------
// Everything the completion chain, the result screen, its recommendations, the coin popup and the
// daily wheel reach outside the game screen. Kept in this one block so that the features that
// join the game screen later add their own blocks beside it.

/// What the gift view shows (a won drawing).
struct GiftCollectOptions {
  CatalogPost post;
  std::string title;
  std::string subtitle;
  std::string playLabel;
  std::string dismissLabel;
  bool showsFireworks = true;
  std::function<void()> onColorNow = nullptr;
  std::function<void()> onNotNow = nullptr;
};

/// A community project as the completion chain reads it. A pure value.
struct GameCommunityProject {
  bool isBook = false;
  /// The project's drawings, in page order.
  std::vector<std::string> drawingIds;
  /// The status of the save at each position ("done" when finished); none where there is no save.
  std::vector<std::optional<std::string>> saveStatuses;
  std::optional<std::string> parentPostId;
  /// "ml" for a generated drawing, "photo" for one made from a photo.
  std::optional<std::string> originType;
};

class GameResultServices {
 public:
  virtual ~GameResultServices() = default;
  // Community (the bridge's projects and posts).
  virtual std::optional<GameCommunityProject> projectByLocalId(const std::string& projectId) const = 0;
  /// Publishes the project as a post without waiting; the generated post id.
  virtual std::optional<std::string> publishProject(const std::string& projectId) = 0;
  virtual void sendColoringEndedFeedback(const std::string& postId) = 0;
  virtual void updatePostStatus(const std::string& postId, bool published) = 0;
  // Profile and progress.
  /// The signed-in profile is complete (the only state in which generated drawings are posted).
  virtual bool profileComplete() const = 0;
  /// Flies `count` coins to the coin pill; with `grant`, credits them when the first coin lands.
  virtual void presentReceivedCoins(std::int64_t count, bool animate, bool grant) = 0;
  virtual void addLocalCoins(std::int64_t amount) = 0;
  virtual void addBonus(BoardTool tool, std::int64_t count) = 0;
  /// The pending gift drawing, if any; unlocking it; asking the catalog to open it.
  virtual std::optional<CatalogPost> giftPost() const = 0;
  virtual void unlockGift(const CatalogPost& post) = 0;
  virtual void requestPlay(const CatalogPost& post) = 0;
  virtual std::vector<CatalogPost> bookmarks() const = 0;
  /// Raised when the secret or unlocked drawings change (cells observe it).
  virtual platform::Publisher<std::int64_t> drawingSignals() const = 0;
  // Catalog.
  /// Category ids in the order the player first opened them this run.
  virtual std::vector<std::string> observedCategoryOrder() const = 0;
  virtual std::vector<CatalogPost> resultForYouPosts() const = 0;
  /// The posts the community library already holds for a category, in collection order; no
  /// network request.
  virtual std::vector<CatalogPost> loadedCategoryPosts(const std::string& categoryId) const = 0;
  // Shell.
  virtual void requestRatingIfEligible() = 0;
  virtual void setDailyTutorialVisible(bool visible) = 0;
  // Ads: true when the reward was granted. `origin` is the rewarded-video origin's analytics text.
  virtual platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) = 0;
  // Cells and sheets.
  virtual platform::ui::decl::AnyView drawingCell(const CatalogPost& post) const = 0;
  virtual platform::ui::decl::AnyView bookCell(const CatalogPost& post) const = 0;
  virtual platform::ui::decl::AnyView projectCell(const GameSaveRecord& record) const = 0;
  virtual platform::ui::decl::AnyView animatedDrawingPreview(const CatalogPost& post,
                                                             std::int64_t textureIndex) const = 0;
  virtual platform::ui::decl::AnyView drawingPreviewView(const CatalogPost& post,
                                                         std::function<void(const CatalogPost&)> onPlay,
                                                         std::function<void()> onClose) const = 0;
  virtual platform::ui::decl::AnyView giftCollectView(GiftCollectOptions options) const = 0;
};

// ---- Boosters, tutorials and reward panels -----------------------------------------------------
// What the booster buttons, the unlock queue, the tutorials, the texture panel and the refill and
// retry panels reach outside the game screen: the booster stock's session unlocks, the failed coin
// spends and their replay, the wallet's local coins, the rewarded video, two analytics events and
// the shared tutorial and panel views. It starts over the progress stores; the rewarded video and
// the refill and retry panels are installed over it by the ad placements and the reward panels.

/// What the shared tutorial overlay draws (a pure value).
struct BonusTutorialOverlayInputs {
  std::optional<BoardTool> tool = std::nullopt;
  std::int64_t phase = 0;
  /// In global coordinates.
  platform::ui::Rect buttonFrame{};
  std::optional<std::string> firstTextKey = std::nullopt;
  std::optional<std::string> secondTextKey = std::nullopt;
  std::optional<platform::ui::Point> boardTarget = std::nullopt;
  bool fingerVisible = true;
  std::function<void()> onPhaseOneTap = nullptr;
};

class GameBoosterServices {
 public:
  virtual ~GameBoosterServices() = default;
  // The booster stock.
  /// The stock held, or the definition's initial quantity when none is stored; 0 without definition.
  virtual std::int64_t quantity(BoardTool tool) const = 0;
  /// Adds to the stock and saves.
  virtual void addBonus(BoardTool tool, std::int64_t count) = 0;
  /// Unlocks the tool's feature until the app quits.
  virtual void unlockForSession(BoardTool tool) = 0;
  virtual std::set<std::string> sessionUnlocked() const = 0;
  /// True while earlier coin spends for boosters failed and wait for a retry.
  virtual bool blockedDueToFailedCoinUse() const = 0;
  /// The current value at subscription, then every change.
  virtual platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const = 0;
  /// Replays the failed coin spends once; a caller arriving while a replay runs awaits that one
  /// (no entry is spent twice). True when every entry went through; a failed replay keeps them.
  virtual platform::Task<bool> retryFailedPurchases() = 0;
  // The wallet (its balance is the progress services').
  virtual void addLocalCoins(std::int64_t amount) = 0;
  /// Flies `count` coins to the coin pill; with `grant`, credits them when the first coin lands.
  virtual void presentReceivedCoins(std::int64_t count, bool animate, bool grant) = 0;
  // Ads: true when the reward was granted; `origin` is "bonus_refill" or "bonus_refill_more".
  virtual platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) = 0;
  virtual bool rewardedVideoRunning() const = 0;
  // Analytics: "bonus_unlocked" {bonus_id, drawing_id} and "pixel_texture_changed"
  // {texture_id, source} with the source "menu" or "magic_wand".
  virtual void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) = 0;
  virtual void pixelTextureChanged(const std::string& textureId, const std::string& source) = 0;
  // Shared views.
  /// Shows the booster with the title; calls `onDone` once when finished.
  virtual platform::ui::decl::AnyView bonusRewardPanel(BoardTool tool, std::string title,
                                                       std::optional<std::string> subtitle,
                                                       std::function<void()> onDone) const = 0;
  virtual platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const = 0;
  /// Darkens everything but a rounded-rectangle hole.
  virtual platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color color, double opacity,
                                                             platform::ui::Rect hole, double cornerRadius) const = 0;
  /// A title in white with a dark outline.
  virtual platform::ui::decl::AnyView outlinedTitle(std::string text, double size) const = 0;
  /// The booster refill panel; `onClose` runs once when it closes, refilled or not.
  virtual platform::ui::decl::AnyView refillPanel(BoardTool tool, std::function<void()> onClose) const = 0;
  /// The panel that retries failed coin spends; `onValidated` when the replay succeeds (before
  /// `onClose`), `onClose` when it closes.
  virtual platform::ui::decl::AnyView retryPanel(std::function<void()> onValidated,
                                                 std::function<void()> onClose) const = 0;
};

struct GameServices {
  std::shared_ptr<GameShellServices> shell;
  std::shared_ptr<GameAdminServices> admin;
  std::shared_ptr<GameProgressServices> progress;
  std::shared_ptr<GameAdsServices> ads;
  std::shared_ptr<GamePanelFactories> panels;
  std::shared_ptr<GameResultServices> result{};
  std::shared_ptr<GameBoosterServices> boosters{};

  /// The installed services. Before anything is installed: the stand-ins a test program
  /// registered, or in the app only the progress and booster slots over the stores.
  static const GameServices& shared();
  /// Installs `services`, which must fill every slot: an empty one takes the registered stand-in
  /// (test programs), and where none is registered (the app) the program stops, naming the empty
  /// slots. Main loop.
  static void setShared(GameServices services);
  /// Back to what `shared()` answers before anything is installed.
  static void reset();
  /// At the app's end: the installed neighbours go (some hold subscriptions to process-wide
  /// signals that end before this slot does), all but the ads, which the window's last
  /// disappearances still reach to lift their banner suppressions. Main loop.
  static void shutDown();
  /// The progress and booster slots over the progress stores (the wallet, the board-tool stock,
  /// gifts, achievements, milestones, secret drawings); every other slot empty.
  static GameServices stores();
  /// Test programs register the doubles that fill the slots a test leaves empty.
  static void setStandIns(std::function<GameServices()> source);
  /// The names of the members left empty ("ads" …), for the start-up's error line.
  std::vector<std::string_view> missing() const;
};

}  // namespace dotwell

#pragma once
// `GameContent`: the state of the game screen for one drawing, and everything that reacts to it.
// One content lives per drawing identity (`GameView` makes a new one when the drawing changes):
// the board (through a `GameSession`, so its saves carry where the drawing came from), the
// screen's panels, tutorials and result flags, its two repeating ticks (gift countdown 1 s,
// autosave every 250 ms: a save once painting pauses for half a second, and never later than a
// second after the first unsaved cell, so a kill loses at most the last second), the start and
// end of play, leaving, and the board observers.
//
// Fields keep the names the rest of the screen uses. Those the views draw are published (a change
// rebuilds the screen through `objectWillChange`); one-shot guards are plain members.
//
// Lifecycle: `handleAppear` (at most once), `startSession` (the start task; it may await the
// start interstitial), `handleDisappear` (ends the event, saves, stops the ticks and observers).
// Delayed steps on the main loop hold the content weakly and do nothing once it is gone.
//
// The boosters, unlocks and tutorials are in GameBoosters.cpp, the texture buttons and the texture
// tutorial's wand step in GameTexture.cpp. Completion, the result's post, visibility and sharing,
// and the result view's inputs and actions are in GameCompletion.cpp.
//
// Lives on the main loop.
#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardTool.h>
#include <BoardModel/DrawingRaw.h>
#include <Content/CatalogPost.h>
#include <Game/GameAnalytics.h>
#include <Game/GameSession.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/TimerPublisher.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

class BackgroundSaveGuard;
class BoardSaveStore;
class BoardRenderer;
struct GameServices;

enum class TextureTutorialStage {
  idle,
  menuButton,
  panelSelection,
  panelSelectionStandalone,
  waitingForPanelDismiss,
  wandPreparing,
  wandButton,
};
enum class TextureTutorialControl { menu, wand };
/// The HUD's opaque bars: the top bar (reaching up to the screen's top) and the bottom panel
/// (down to its bottom). The board draws nothing under them.
enum class OpaqueHudBar { top, bottom };

/// What `GameView` opens, all but `onboardingDone` replaceable by `GameView::pick`.
struct GameInputs {
  /// None: the drawing packaged with the app ("drawing.json").
  std::optional<DrawingRaw> drawing = std::nullopt;
  Analytics::DrawingStartedSource source = Analytics::DrawingStartedSource::forYou;
  bool fromCatalog = false;
  std::optional<std::string> sourcePostLocalId = std::nullopt;
  std::optional<std::string> aiPrompt = std::nullopt;
  DrawingStartInterstitialPolicy startInterstitialPolicy = DrawingStartInterstitialPolicy::none;
  /// Set only inside onboarding (onboarding mode).
  std::function<void()> onboardingDone = nullptr;
};

/// The user-defaults key of the drawing the resume panel offers.
inline constexpr const char* kResumeDrawingKey = "resume_drawing_save_project_in_progress";

/// The seven actions the result view reports to the screen.
struct GameResultActions {
  std::function<void()> onVisibility;
  std::function<void()> onRewardClaimed;
  std::function<void()> onGallery;
  std::function<void()> onShare;
  std::function<void(const CatalogPost&)> onPick;
  std::function<void()> onReplay;
  std::function<void(double)> onScroll;
};

/// The result image's side limits: cells beyond this many a side give an empty image (the result
/// still shows), and an image is drawn at most 2 pixels a point and 4096 pixels a side.
inline constexpr std::int64_t kResultImageMaxCells = 2048;
inline constexpr double kResultImageMaxScale = 2;
inline constexpr int kResultImageMaxPixels = 4096;

/// What the tests replace; the app leaves both empty.
struct GameContentEnvironment {
  /// The save store of the board; null: the app's.
  std::shared_ptr<BoardSaveStore> saves = nullptr;
  /// Where the tile texture and the resume key live; null: the standard defaults.
  platform::UserDefaults* defaults = nullptr;
};

class GameContent : public platform::ui::decl::ObservableObject, public std::enable_shared_from_this<GameContent> {
 public:
  using PickAction = std::function<void(const CatalogPost&)>;
  using FrameMap = std::map<std::int64_t, platform::ui::Rect>;

  using Environment = GameContentEnvironment;

  /// The autosave's rhythm: how often it looks, how long painting must pause before it saves,
  /// and the longest a painted cell waits for its save.
  static constexpr std::chrono::milliseconds kAutosaveTick{250};
  static constexpr std::chrono::milliseconds kAutosaveQuiet{500};
  static constexpr std::chrono::milliseconds kAutosaveLongestWait{750};

  static std::shared_ptr<GameContent> make(GameInputs inputs, PickAction onPick, Environment environment = {});
  ~GameContent() override;
  GameContent(const GameContent&) = delete;
  GameContent& operator=(const GameContent&) = delete;

  /// The packaged "drawing.json", or none when it is missing, unreadable, too large or invalid.
  static std::optional<DrawingRaw> packagedDrawing();
  /// `makeBoardModel`: the drawing given, else the packaged one, in a session stamped with the
  /// origin of `inputs.source`.
  static std::unique_ptr<GameSession> makeBoardModel(const GameInputs& inputs, const Environment& environment);

  // ---- fields, in the order the rest of the screen knows them --------------------------------
  const std::shared_ptr<BoardModel>& model() const { return session_->board(); }  // 0
  platform::Published<bool> showStyles{false};                                    // 1
  platform::Published<bool> showSettings{false};                                  // 2
  platform::Published<bool> showMusic{false};                                     // 3
  // 4–9 settings, bonuses, featureOverrides, music, router, gifts: services() and the players
  platform::Published<bool> showGift{false};                                                       // 10
  const platform::TimerPublisher giftTick{std::chrono::seconds(1)};                                // 11
  const platform::TimerPublisher saveTick{kAutosaveTick};                                          // 12
  platform::Published<FrameMap> swatchFrames;                                                      // 13
  platform::Published<bool> showResult{false};                                                     // 14
  platform::Published<bool> resultBannerVisible{false};                                            // 15
  platform::Published<std::optional<platform::ui::Image>> resultImage;                             // 16
  platform::Published<std::optional<std::string>> myPostId;                                        // 17
  platform::Published<bool> postPublished{true};                                                   // 18
  platform::Published<bool> showVisibility{false};                                                 // 19
  platform::Published<bool> isZoomed{false};                                                       // 20
  platform::Published<std::optional<std::string>> lockedTooltip;                                   // 21
  platform::Published<std::vector<BoardTool>> pendingUnlocks;                                      // 22
  platform::Published<std::optional<BoardTool>> unlockPanelTool;                                   // 23
  platform::Published<std::optional<BoardTool>> tutorialTool;                                      // 24
  platform::Published<std::int64_t> tutorialPhase{0};                                              // 25
  platform::Published<std::map<BoardTool, platform::ui::Rect>> bonusButtonFrames;                  // 26
  platform::Published<bool> tutorialFingerHidden{false};                                           // 27
  platform::Published<std::optional<BoardTool>> pendingArmTool;                                    // 28
  platform::Published<bool> showMagicDepleted{false};                                              // 29
  platform::Published<bool> magicGaugeAwaitingRestart{false};                                      // 30
  platform::ui::decl::DismissAction dismiss;                                                       // 31, from the view
  const PickAction onPick;                                                                         // 32
  const bool fromCatalog;                                                                          // 33
  const Analytics::DrawingStartedSource source;                                                    // 34
  const DrawingStartInterstitialPolicy startInterstitialPolicy;                                    // 35
  const std::optional<std::string> sourcePostLocalId;                                              // 36
  const std::optional<std::string> aiPrompt;                                                       // 37
  bool firedStart = false;                                                                         // 38
  bool firedEnded = false;                                                                         // 39
  platform::Published<bool> adGate{false};                                                         // 40
  bool handledAppearance = false;                                                                  // 41
  bool isLeaving = false;                                                                          // 42
  const std::optional<DrawingRaw> rawDrawing;                                                      // 43
  const std::function<void()> onboardingDone;                                                      // 44
  platform::Published<std::int64_t> drawingTutorialPhase{0};                                       // 45
  platform::Published<FrameMap> swatchGlobalFrames;                                                // 46
  platform::Published<TextureTutorialStage> textureTutorialStage{TextureTutorialStage::idle};      // 47
  platform::Published<std::map<TextureTutorialControl, platform::ui::Rect>> textureControlFrames;  // 48
  /// Where the HUD's opaque bars lie (global coordinates); the board is not drawn under them.
  platform::Published<std::map<OpaqueHudBar, platform::ui::Rect>> opaqueHudBarFrames;
  std::int64_t lastTextureGateCompletionFlashID = 0;  // 49
  std::int64_t lastHapticCompletionFlashID = 0;       // 50

  /// The board's renderer, once the board view has made one (its booster use counts, the
  /// auto-select flag a swatch tap clears).
  std::weak_ptr<BoardRenderer> renderer;

  bool inOnboarding() const { return static_cast<bool>(onboardingDone); }
  const GameSession& session() const { return *session_; }

  // ---- state and lifecycle -----------------------------------------------------------------
  bool bonusCountdownEligible() const;
  /// The appear steps, at most once per content.
  void handleAppear();
  /// The start task: session start values, the secret lists, then beginDrawing.
  platform::Task<void> startSession();
  /// The 5-second tick: saves when cells changed since the last save (never under the result or
  /// a time-lapse).
  void autosaveTick();
  /// The 1-second tick: advances the gift countdown while it shows.
  void giftTickFired();
  void handleDisappear();

  // ---- start, end and leaving --------------------------------------------------------------
  platform::Task<void> beginDrawing();
  void sendDrawingEnded(DrawingEndReason reason);
  void leave(Analytics::InterstitialOrigin origin);
  void preloadRecommendations(const std::string& drawingId);
  /// Cancels and forgets every running recommendation preload (also when the app quits).
  static void cancelRecommendationPreloads();
  void babyModeChanged(bool babyMode);
  /// The facts both drawing events are built from, now.
  DrawingEventFacts drawingEventFacts() const;

  // ---- observers ---------------------------------------------------------------------------
  void mergeSwatchFrames(const FrameMap& frames);
  void mergeSwatchGlobalFrames(const FrameMap& frames);
  void mergeBonusButtonFrames(const std::map<BoardTool, platform::ui::Rect>& frames);
  void mergeTextureControlFrames(const std::map<TextureTutorialControl, platform::ui::Rect>& frames);
  /// The opaque bars shown now (a bar no longer shown reports nothing, so the map is replaced).
  void setOpaqueHudBarFrames(const std::map<OpaqueHudBar, platform::ui::Rect>& frames);
  void completionFlashesChanged(const std::vector<CompletionFlash>& flashes);
  void paintedCountChanged(std::int64_t oldCount, std::int64_t newCount);
  void textureTutorialGate(std::int64_t paintedCount);
  void inputCompleted();
  void magicBudgetChanged(std::int64_t oldBudget, std::int64_t newBudget);
  void magicProgressChanged(double oldProgress, double newProgress);
  void expireCompletionFlash(std::int64_t flashId);
  /// Whether the in-game interstitial is blocked now.
  bool interstitialBlocked() const;
  /// Whether the texture-tutorial gate is blocked now.
  bool textureGateBlocked() const;

  // ---- board area --------------------------------------------------------------------------
  platform::ui::decl::AnyView completionBadge(const CompletionFlash& flash) const;
  platform::ui::Color badgeMarkColor(std::int64_t n) const;

  // ---- completion and the result (GameCompletion.cpp) --------------------------------------
  void finishedChanged(std::int64_t oldValue, std::int64_t newValue);
  /// The generated-drawing and book achievements.
  void creditCompletionAchievements();
  /// The community post whose colouring ended, if any.
  std::optional<std::string> finishedPostId() const;
  /// The finished drawing over white, 18 points a cell (cached by drawing and texture).
  platform::ui::Image renderResultImage() const;
  /// The delayed switch to the result screen.
  void showResultScreen();
  void autoPostGeneratedDrawing();
  void setPostVisibility(bool published);
  /// Exports `image` through the share sheet; "AchievementShare" moves each time the sheet
  /// reports its end, cancelled included.
  void share(const std::optional<platform::ui::Image>& image);
  /// The catalog post whose cell animation the result may play.
  std::optional<CatalogPost> resultAnimationPost() const;
  /// The result view's actions, each holding the content weakly.
  GameResultActions resultActions();
  /// The hero's centre as a fraction of the screen height, while the result is up.
  std::optional<float> resultHeroCenterY;
  /// Book projects credited this run.
  static std::set<std::string>& creditedBooks();

  // ---- boosters, unlocks and tutorials (GameBoosters.cpp) ----------------------------------
  /// The first-drawing tutorial's phase changed: points the finger at the lowest unfinished colour
  /// in phase 2.
  void firstDrawingTutorialTarget(std::int64_t oldPhase, std::int64_t newPhase);
  void drawingTutorialPhaseChanged(std::int64_t newPhase);
  /// Unlocks bomb, magic finger and fireworks for 1, 3 and 5 finished drawings.
  void unlockToolsForProgress();
  void unlockTool(BoardTool tool);
  /// Shows the next queued unlock panel when nothing else is showing.
  void advanceUnlockQueue();
  /// Disarms `tool` when it is the board's: painting again with the previous colour.
  void returnToPaint(BoardTool tool);
  void toolChanged(BoardTool oldTool, BoardTool newTool);
  void tutorialPhaseChanged(std::int64_t oldPhase, std::int64_t newPhase);
  void bonusUsed();
  void boardMoved();
  void hideBonusButtonsChanged(bool hidden);
  /// A booster button's tap (state 255: not computed, read it now): arms, disarms, explains the
  /// lock, or asks for the refill or the retry panel.
  void tapBooster(BoardTool tool, std::int64_t value, std::uint8_t state);
  /// The transient tooltip of a locked booster, hidden 1.65 s later unless replaced.
  void showLockedTooltip(const std::string& text);
  /// The unlock panel's done action: the tool's tutorial begins, unless the drawing ended while
  /// the panel still showed.
  void finishUnlockPanel(BoardTool tool);
  /// Whether the drawing is complete or its result shows: no panel or tutorial starts then.
  bool drawingEnded() const;
  /// The refill panel of `tool` closed (refilled or not).
  void closeRefillPanel(BoardTool tool);
  void retryValidated();
  void retryClosed();

  // ---- texture, zoom and quick-clear buttons, the texture tutorial (GameTexture.cpp) --------
  void tapTextureMenu();
  void tapTextureWand();
  void tapZoom();
  void tapQuickClear();
  void startTextureWandStep();

  /// The main-loop steps delayed by the screen (flash expiry, depleted notice, gift re-show),
  /// holding the content weakly.
  void afterDelay(double seconds, std::function<void(GameContent&)> step);

 private:
  GameContent(GameInputs inputs, PickAction onPick, Environment environment);
  void attachObservers();
  void detachObservers();
  void refreshCountdownEligibility();
  void scheduleCountdownRefresh();
  const GameServices& services() const;

  Environment environment_;
  std::unique_ptr<GameSession> session_;
  std::optional<platform::WallTime> resultShownAt_;
  std::unique_ptr<BackgroundSaveGuard> backgroundSaveGuard_;
  std::vector<platform::AnyCancellable> observers_;
  std::optional<bool> lastCountdownEligible_;
  // The autosave's debounce: when the painted count the ticks last saw changed, and since when
  // cells are unsaved (none while everything is saved).
  std::int64_t autosaveSeenCount_ = -1;
  platform::MonotonicTime autosaveSeenChangeAt_{};
  std::optional<platform::MonotonicTime> autosaveUnsavedSince_;
  bool observing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Saves the board when the app stops being active and again when it goes to the background. Holds the board
/// weakly; stops observing when destroyed. Main loop.
class BackgroundSaveGuard {
 public:
  explicit BackgroundSaveGuard(std::weak_ptr<BoardModel> model);
  ~BackgroundSaveGuard();
  BackgroundSaveGuard(const BackgroundSaveGuard&) = delete;
  BackgroundSaveGuard& operator=(const BackgroundSaveGuard&) = delete;

 private:
  platform::AnyCancellable subscription_;
};

}  // namespace dotwell

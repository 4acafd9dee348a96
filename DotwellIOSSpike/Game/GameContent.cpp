// GameContent: construction, the appear steps, the start task, the ticks, leaving and the end of
// play. The board observers are in GameContentObservers.cpp.
#include <Game/GameContent.h>

#include <Game/GameLog.h>
#include <Game/GameServices.h>

#include <BoardRender/BoardRenderer.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Progress/BonusInventory.h>
#include <Settings/MusicPlayer.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/UI/Declarative/Animation.h>

#include <chrono>
#include <exception>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// A packaged drawing larger than this is refused: the largest board is 2048 × 2048 cells, a few
// bytes each in JSON.
constexpr std::size_t kMaxPackagedDrawingBytes = 32u * 1024u * 1024u;

// The running recommendation preloads by drawing id; a new screen cancels the others. Never
// destroyed at exit: the handles refer to the main loop, which is gone by then (the app empties the
// table with cancelRecommendationPreloads while the loop still runs).
std::map<std::string, platform::TaskHandle<void>>& recommendationPreloads() {
  static auto* tasks = new std::map<std::string, platform::TaskHandle<void>>();
  return *tasks;
}

// The screen is dismissed whether the ad was shown, was not eligible or threw; a failing ad must
// not hold the player in the game. The arguments are taken by value because the coroutine outlives
// the call that made it.
platform::Task<void> interstitialThenDismiss(std::shared_ptr<GameAdsServices> ads, Analytics::InterstitialOrigin origin,
                                             std::string drawingId, decl::DismissAction dismiss) {
  try {
    co_await ads->showInterstitialIfEligible(origin, std::move(drawingId), true);
  } catch (const std::exception& e) {
    gameLog().warning("[Ads] the leave interstitial failed: {}", e.what());
  }
  dismiss();
}

// Swallows the ad's failure for the same reason: the caller goes on to start the drawing.
platform::Task<void> interstitialOnly(std::shared_ptr<GameAdsServices> ads, Analytics::InterstitialOrigin origin,
                                      std::string drawingId, bool showsLoader) {
  try {
    co_await ads->showInterstitialIfEligible(origin, std::move(drawingId), showsLoader);
  } catch (const std::exception& e) {
    gameLog().warning("[Ads] an interstitial failed: {}", e.what());
  }
}

// Decides whether the screen opens behind the ad gate. It must agree with the showAd rule in
// beginDrawing: under afterFirstDrawing, a player who has never started a drawing gets no gate and
// no ad, and from the second drawing on gets both.
bool initialAdGate(DrawingStartInterstitialPolicy policy, const std::set<std::string>& discovered) {
  switch (policy) {
    case DrawingStartInterstitialPolicy::none:
      return false;
    case DrawingStartInterstitialPolicy::afterFirstDrawing:
      return discovered.count("FirstDrawingStarted") != 0;
    case DrawingStartInterstitialPolicy::always:
      return true;
  }
  // Reached only by a value outside the enumeration; it opens no gate.
  return false;
}

}  // namespace

// ---- BackgroundSaveGuard ------------------------------------------------------------------------

BackgroundSaveGuard::BackgroundSaveGuard(std::weak_ptr<BoardModel> model)
    : subscription_(platform::system::ApplicationLifecycle::shared().addObserver(
          [model = std::move(model)](platform::system::ApplicationState, platform::system::ApplicationState to) {
            // Saved on Inactive as well: it comes first on every way out, and the desktop's quit
            // (or SIGTERM) ends the process with no Background after it, which lost every cell
            // painted since the last autosave. The save is on disk before anything can end it.
            if (to != platform::system::ApplicationState::Background &&
                to != platform::system::ApplicationState::Inactive)
              return;
            // The board is held weakly, so the guard does not keep a closed drawing in memory.
            if (auto board = model.lock()) board->saveProgress();
          })) {}

BackgroundSaveGuard::~BackgroundSaveGuard() { subscription_.cancel(); }

// ---- construction -------------------------------------------------------------------------------

std::optional<DrawingRaw> GameContent::packagedDrawing() {
  // A missing file, one that cannot be read and one that does not parse all end as no drawing, so
  // the caller has a single case to handle.
  const auto path = platform::Bundle::main().url("drawing", "json");
  if (!path) return std::nullopt;
  try {
    const auto text = platform::readFile(*path, kMaxPackagedDrawingBytes);
    if (!text) return std::nullopt;
    return DrawingRaw::fromJsonText(*text);
  } catch (const std::exception& e) {
    gameLog().warning("[Game] the packaged drawing cannot be read: {}", e.what());
    return std::nullopt;
  }
}

std::unique_ptr<GameSession> GameContent::makeBoardModel(const GameInputs& inputs, const Environment& environment) {
  // The packaged drawing is the fallback when the inputs carry none; it may be missing as well,
  // and the session is then built without a drawing.
  auto drawing = inputs.drawing ? inputs.drawing : packagedDrawing();
  return std::make_unique<GameSession>(GameSessionOptions{.drawing = std::move(drawing),
                                                          .inOnboarding = static_cast<bool>(inputs.onboardingDone),
                                                          .stamp = {.origin = saveOriginForSource(inputs.source),
                                                                    .sourcePostLocalId = inputs.sourcePostLocalId,
                                                                    .aiPrompt = inputs.aiPrompt},
                                                          .saves = environment.saves,
                                                          .defaults = environment.defaults});
}

// The object has to be owned by a shared pointer before anything asks for weak_from_this(). That
// is why the observers are attached in handleAppear and not in the constructor.
std::shared_ptr<GameContent> GameContent::make(GameInputs inputs, PickAction onPick, Environment environment) {
  platform::assertOnMainLoop();
  return std::shared_ptr<GameContent>(new GameContent(std::move(inputs), std::move(onPick), environment));
}

GameContent::GameContent(GameInputs inputs, PickAction onPick, Environment environment)
    : onPick(std::move(onPick)),
      fromCatalog(inputs.fromCatalog),
      source(inputs.source),
      startInterstitialPolicy(inputs.startInterstitialPolicy),
      sourcePostLocalId(inputs.sourcePostLocalId),
      aiPrompt(inputs.aiPrompt),
      rawDrawing(inputs.drawing),
      onboardingDone(inputs.onboardingDone),
      environment_(environment),
      session_(makeBoardModel(inputs, environment)) {
  // Set during construction, so the screen's first picture already has the gate when an ad is due.
  // beginDrawing lifts it.
  adGate.set(initialAdGate(startInterstitialPolicy, services().progress->discoveredFeatures()));
  auto& board = *model();
  // These two lists name the values whose changes rebuild the screen, first its own and then the
  // board's. A new value that the screen shows belongs here too.
  observe(showStyles, showSettings, showMusic, showGift, swatchFrames, showResult, resultBannerVisible, resultImage,
          myPostId, postPublished, showVisibility, isZoomed, lockedTooltip, pendingUnlocks, unlockPanelTool,
          tutorialTool, tutorialPhase, tutorialFingerHidden, pendingArmTool, showMagicDepleted,
          magicGaugeAwaitingRestart, adGate, drawingTutorialPhase, textureTutorialStage, bonusButtonFrames,
          textureControlFrames, swatchGlobalFrames, opaqueHudBarFrames);
  observe(board.selectedIndex, board.paintedCount, board.revision, board.loadError, board.tool, board.completionFlashes,
          board.finished, board.magicProgress, board.magicTouching, board.paintTouching, board.magicFingerPoint,
          board.paintFingerPoint, board.refillRequest, board.retryRequest, board.tileTextureIndex,
          board.timelapseRunning, board.tutorialCellPoint, board.zoomedOutFactor);
}

GameContent::~GameContent() {
  // Ticks and observers end with the content, whether or not the screen disappeared first.
  detachObservers();
}

const GameServices& GameContent::services() const { return GameServices::shared(); }

// ---- state and lifecycle ------------------------------------------------------------------------

bool GameContent::bonusCountdownEligible() const {
  // The countdown runs only after every tutorial feature has been discovered, and only while no
  // tutorial, unlock panel or queued unlock holds the player's attention.
  const auto discovered = services().progress->discoveredFeatures();
  for (const auto& id : BonusInventory::allTutorialFeatureIds())
    if (discovered.count(id) == 0) return false;
  return drawingTutorialPhase.get() == 0 && !tutorialTool.get() && tutorialPhase.get() == 0 && !unlockPanelTool.get() &&
         pendingUnlocks.get().empty() && textureTutorialStage.get() == TextureTutorialStage::idle;
}

// Acts only on a change between two known answers. From false to true starts the countdown, true
// to false stops it, and the same answer twice does nothing, so repeated calls do no harm. The
// first answer is only stored; handleAppear acts on that one itself.
void GameContent::refreshCountdownEligibility() {
  const bool now = bonusCountdownEligible();
  const bool changed = lastCountdownEligible_ && *lastCountdownEligible_ != now;
  lastCountdownEligible_ = now;
  if (!changed) return;
  if (now) {
    services().progress->startBonusCountdown();
  } else {
    services().progress->stopBonusCountdown();
  }
}

void GameContent::scheduleCountdownRefresh() {
  // A published value announces a change before it holds the new value: the eligibility is read
  // once the change has landed.
  platform::RunLoop::main().post([weak = weak_from_this()] {
    // A refresh may still be waiting when the screen disappears. The observing check keeps it from
    // starting the countdown again after handleDisappear has stopped it.
    if (auto self = weak.lock(); self && self->observing_) self->refreshCountdownEligibility();
  });
}

void GameContent::handleAppear() {
  platform::assertOnMainLoop();
  // The appear steps run once per content, because a second run would attach every observer twice.
  if (handledAppearance) return;
  handledAppearance = true;
  const auto& svc = services();
  auto& board = *model();
  svc.shell->recordCurrentDrawing(board.drawingId());
  svc.shell->recordNavigation(svc.shell->tabScreenName(), "ingame_screen");
  BoardModel::setCurrent(model());
  // The origin, post and prompt go into every save through the session's stamp (built from the
  // same inputs), so the board's own saves carry them too.
  if (auto store = ProjectStore::shared()) store->prepareProjectForPlay(board.drawingId(), sourcePostLocalId);
  // A board without cells to paint counts as started, not completed, since 0 painted of 0 would
  // otherwise look finished.
  const bool inProgress = board.foreground() < 1 || board.paintedCount.get() < board.foreground();
  svc.shell->setLatestDrawing(rawDrawing, inProgress ? GameDrawingState::started : GameDrawingState::completed);
  svc.ads->setInterstitialIntervalStart(platform::Clock::shared().now());
  MusicPlayer::shared().setMode(MusicPlayer::Mode::game);
  MusicPlayer::shared().updatePlayback();
  if (!inOnboarding()) {
    // Comes before attachObservers, so unlock panels queued here reach no change handler. The
    // eligibility read further down already takes them into account.
    unlockToolsForProgress();
    preloadRecommendations(board.drawingId());
    auto& defaults = environment_.defaults ? *environment_.defaults : platform::UserDefaults::standard();
    // Stores the drawing id under the resume key. Onboarding skips this, so its drawing is never
    // recorded there.
    defaults.setString(kResumeDrawingKey, board.drawingId());
  }
  attachObservers();
  // The starting value that later refreshes are compared with. It has to be read after the
  // unlocks, which may have queued a panel.
  lastCountdownEligible_ = bonusCountdownEligible();
  if (*lastCountdownEligible_) svc.progress->startBonusCountdown();
}

platform::Task<void> GameContent::startSession() {
  platform::assertOnMainLoop();
  // Keeps the content alive across the waits below, even if the screen is closed in the meantime.
  auto self = shared_from_this();
  session_->markSessionStart();
  auto progress = services().progress;
  // beginDrawing asks whether the drawing is secret, and that answer needs these lists.
  co_await progress->loadSecretDrawingsIfNeeded();
  co_await beginDrawing();
}

void GameContent::autosaveTick() {
  // finishedChanged has already saved the finished board. A running timelapse is skipped as well.
  if (showResult.get()) return;
  auto& board = *model();
  if (board.timelapseRunning.get()) return;
  const std::int64_t painted = board.paintedCount.get();
  // Nothing is unsaved, perhaps because another path saved in between, so the waiting time starts
  // afresh with the next painted cell.
  if (painted == board.lastSavedPaintedCount()) {
    autosaveUnsavedSince_.reset();
    autosaveSeenCount_ = painted;
    return;
  }
  // A change is seen at most one tick after the paint, so the longest wait plus a tick stays
  // within a second of it.
  const auto now = platform::Clock::shared().monotonicNow();
  // Each change in the count restarts the quiet time, but the start of the unsaved stretch is set
  // only once. A player who pauses is saved after kAutosaveQuiet; one who paints at every tick
  // never goes quiet and is saved once kAutosaveLongestWait has passed.
  if (painted != autosaveSeenCount_) {
    autosaveSeenCount_ = painted;
    autosaveSeenChangeAt_ = now;
    if (!autosaveUnsavedSince_) autosaveUnsavedSince_ = now;
  }
  const bool paused = now - autosaveSeenChangeAt_ >= kAutosaveQuiet;
  const bool waitedLongest = now - *autosaveUnsavedSince_ >= kAutosaveLongestWait;
  if (!paused && !waitedLongest) return;
  autosaveUnsavedSince_.reset();
  session_->saveProgress();
}

void GameContent::giftTickFired() {
  auto& progress = *services().progress;
  // Ticks that come while no gift countdown is showing are dropped.
  if (progress.giftShowsCountdown()) progress.giftTick();
}

void GameContent::handleDisappear() {
  platform::assertOnMainLoop();
  // Does nothing if the drawing was finished, because that end has already been sent. Otherwise
  // the drawing is reported as left.
  sendDrawingEnded(DrawingEndReason::back);
  session_->saveProgress();
  MusicPlayer::shared().setMode(MusicPlayer::Mode::menu);
  MusicPlayer::shared().updatePlayback();
  const auto& svc = services();
  // Stopped while the observers are still attached; detaching then turns off observing_, so a
  // refresh still in the queue cannot restart it.
  svc.progress->stopBonusCountdown();
  // The breadcrumb names the screen really being left, which is the result once it has been shown.
  svc.shell->recordNavigation(showResult.get() ? "result_screen" : "ingame_screen", svc.shell->tabScreenName());
  detachObservers();
}

// Connects the ticks, the board, the tutorials and the shell to this content's handlers. Each
// subscription holds the content weakly and is stored in observers_, so detachObservers can end
// them together; one kept elsewhere would go on after the screen disappears.
void GameContent::attachObservers() {
  // The ticks run while the screen is shown: their subscriptions end with the observers.
  observers_.push_back(giftTick.publisher().sink([weak = weak_from_this()](const platform::WallTime&) {
    if (auto self = weak.lock()) self->giftTickFired();
  }));
  observers_.push_back(saveTick.publisher().sink([weak = weak_from_this()](const platform::WallTime&) {
    if (auto self = weak.lock()) self->autosaveTick();
  }));
  backgroundSaveGuard_ = std::make_unique<BackgroundSaveGuard>(model());
  observing_ = true;

  auto weak = weak_from_this();
  auto& board = *model();
  // Each change handler sees the value before and after, and never the first value.
  auto watch = [this, weak]<typename T>(const platform::Published<T>& published,
                                        std::function<void(GameContent&, const T&, const T&)> handler) {
    // Publishers hand over only the new value, so the previous one is kept beside the
    // subscription. It starts at the present value, which makes the first real change report a
    // correct pair.
    auto last = std::make_shared<T>(published.get());
    observers_.push_back(published.publisher().dropFirst().sink([weak, last, handler](const T& now) {
      auto self = weak.lock();
      if (!self) return;
      // The stored value is updated before the handler runs. A handler that sets the same value
      // again then causes a nested call whose earlier value is right.
      const T before = *last;
      *last = now;
      handler(*self, before, now);
    }));
  };
  watch(drawingTutorialPhase, std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
                                  [](GameContent& c, const std::int64_t& a, const std::int64_t& b) {
                                    c.firstDrawingTutorialTarget(a, b);
                                    c.scheduleCountdownRefresh();
                                  }));
  observers_.push_back(
      board.completionFlashes.publisher().dropFirst().sink([weak](const std::vector<CompletionFlash>& f) {
        if (auto self = weak.lock()) self->completionFlashesChanged(f);
      }));
  watch(board.paintedCount,
        std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
            [](GameContent& c, const std::int64_t& a, const std::int64_t& b) { c.paintedCountChanged(a, b); }));
  // For tokens only the change matters, so both values are ignored.
  watch(board.inputCompleteToken,
        std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
            [](GameContent& c, const std::int64_t&, const std::int64_t&) { c.inputCompleted(); }));
  watch(board.magicProgress,
        std::function<void(GameContent&, const double&, const double&)>(
            [](GameContent& c, const double& a, const double& b) { c.magicProgressChanged(a, b); }));
  // The budget is not published: it is compared whenever the gauge or the board moves.
  auto lastBudget = std::make_shared<std::int64_t>(board.magicBudget());
  auto budgetCheck = [weak, lastBudget](const auto&) {
    auto self = weak.lock();
    if (!self) return;
    const auto now = self->model()->magicBudget();
    if (now == *lastBudget) return;
    // Stored before the handler is called, so a handler that moves the board does not report the
    // same step again.
    const auto before = std::exchange(*lastBudget, now);
    self->magicBudgetChanged(before, now);
  };
  observers_.push_back(board.revision.publisher().dropFirst().sink(budgetCheck));
  observers_.push_back(board.magicProgress.publisher().dropFirst().sink(budgetCheck));
  watch(board.finished,
        std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
            [](GameContent& c, const std::int64_t& a, const std::int64_t& b) { c.finishedChanged(a, b); }));
  // The board-area handlers of the booster features.
  watch(board.tool, std::function<void(GameContent&, const BoardTool&, const BoardTool&)>(
                        [](GameContent& c, const BoardTool& a, const BoardTool& b) { c.toolChanged(a, b); }));
  watch(tutorialPhase, std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
                           [](GameContent& c, const std::int64_t& a, const std::int64_t& b) {
                             c.tutorialPhaseChanged(a, b);
                             c.scheduleCountdownRefresh();
                           }));
  watch(board.bonusUsedToken, std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
                                  [](GameContent& c, const std::int64_t&, const std::int64_t&) { c.bonusUsed(); }));
  watch(board.boardMovedToken, std::function<void(GameContent&, const std::int64_t&, const std::int64_t&)>(
                                   [](GameContent& c, const std::int64_t&, const std::int64_t&) { c.boardMoved(); }));
  // The countdown's eligibility follows every state it reads.
  auto eligibility = [weak](const auto&) {
    // Goes through the posted refresh because the value being announced is not stored yet; several
    // changes in a row queue several refreshes, and those that find the same answer do nothing.
    if (auto self = weak.lock()) self->scheduleCountdownRefresh();
  };
  observers_.push_back(tutorialTool.publisher().dropFirst().sink(eligibility));
  observers_.push_back(unlockPanelTool.publisher().dropFirst().sink(eligibility));
  observers_.push_back(pendingUnlocks.publisher().dropFirst().sink(eligibility));
  observers_.push_back(textureTutorialStage.publisher().dropFirst().sink(eligibility));
  observers_.push_back(services().progress->discoveredFeaturesPublisher().dropFirst().sink(eligibility));
  // The stock the HUD shows: a booster reward changes it without any change of the board, and the
  // tool row would keep showing the old stock. (The top bar follows the gift countdown itself.)
  auto rebuild = [weak](const auto&) {
    if (auto self = weak.lock()) self->sendChange();
  };
  observers_.push_back(services().progress->bonusQuantitiesPublisher().dropFirst().sink(rebuild));
  // Shell switches.
  observers_.push_back(services().shell->babyModePublisher().dropFirst().sink([weak](const bool& on) {
    if (auto self = weak.lock()) self->babyModeChanged(on);
  }));
  observers_.push_back(services().shell->adminHideBonusButtonsPublisher().dropFirst().sink([weak](const bool& on) {
    if (auto self = weak.lock()) self->hideBonusButtonsChanged(on);
  }));
}

// May run twice, from handleDisappear and again from the destructor; the second run finds nothing
// left to cancel. Lowering observing_ also silences posted refreshes and the delayed result
// screen.
void GameContent::detachObservers() {
  observing_ = false;
  backgroundSaveGuard_.reset();
  for (auto& o : observers_) o.cancel();
  observers_.clear();
}

// Runs the step on the main loop, 0.6 becoming 600,000,000 nanoseconds. It is dropped if the
// content is gone, but not if the screen has merely disappeared, so a step that needs the screen
// shown has to check observing_ itself, as the one in finishedChanged does.
void GameContent::afterDelay(double seconds, std::function<void(GameContent&)> step) {
  const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  platform::Clock::shared().schedule(delay, platform::RunLoop::main().executor(),
                                     [weak = weak_from_this(), step = std::move(step)] {
                                       if (auto self = weak.lock()) step(*self);
                                     });
}

// ---- start, end and leaving ---------------------------------------------------------------------

DrawingEventFacts GameContent::drawingEventFacts() const {
  const auto& board = *model();
  std::map<BoardTool, std::int64_t> usedCounts;
  if (auto r = renderer.lock()) usedCounts = r->bonusUsedCounts();
  double duration = 0;
  if (const auto started = session_->sessionStartedAt())
    duration = std::chrono::duration<double>(platform::Clock::shared().now() - *started).count();
  return {.drawingId = board.drawingId(),
          .initialCompletion = session_->sessionInitialCompletion(),
          .paintedCount = board.paintedCount.get(),
          .foreground = board.foreground(),
          .difficultyTier = board.difficultyTier(),
          .source = source,
          .isSecret = board.isSecret.get(),
          .durationSeconds = duration,
          .bonusUsedCounts = usedCounts,
          .pixelsColoredToday = services().progress->dailyPixelCounter()};
}

platform::Task<void> GameContent::beginDrawing() {
  platform::assertOnMainLoop();
  // The lambda below uses this content and its board after the ad wait, so the coroutine has to
  // own a reference.
  auto self = shared_from_this();
  const auto& svc = services();
  auto& board = *model();

  // Secret decision: never before the lists are loaded (the progress store's rule) and never
  // for a finished board; the reward flag skips only the finished-board exclusion.
  bool catalogEligible = false;
  if (fromCatalog) {
    // A drawing opened from the catalog is eligible unless its saved record names another origin.
    // No record, or a record without an origin, leaves it eligible.
    catalogEligible = true;
    if (auto store = ProjectStore::shared()) {
      const auto& records = store->records();
      const auto it = records.find(board.drawingId());
      if (it != records.end() && it->second->origin && *it->second->origin != "catalog") catalogEligible = false;
    }
  }
  const bool secretRule = svc.progress->isSecretDrawing(board.drawingId(), board.rows(), catalogEligible);
  const bool complete = board.foreground() >= 1 && board.paintedCount.get() >= board.foreground();
  board.isSecret.set(secretRule && !complete);
  session_->setSecretReward(secretRule);

  // The start event belongs to the content, so it is sent at most once even if this runs again.
  if (!firedStart) {
    firedStart = true;
    sendGameActivityReport("drawing_started", drawingStartedPayload(drawingEventFacts()));
    using S = Analytics::DrawingStartedSource;
    // The community feedback is meant for a fresh start from a feed. A drawing reopened at 0.3
    // completion sends none, nor does one opened from any other source.
    const bool feedSource = source == S::forYou || source == S::category || source == S::bookDetail;
    if (!inOnboarding() && session_->sessionInitialCompletion() <= 0 && feedSource && sourcePostLocalId) {
      // The bridge exists once start-up finished; without one the feedback is skipped rather
      // than stopping the app.
      if (auto bridge = MurraBridge::shared()) {
        if (const auto post = bridge->postByLocalId(*sourcePostLocalId))
          bridge->sendColoringStartedFeedback(post->remoteId);
      } else {
        gameLog().warning("[Game] no community bridge: \"coloring_started\" not sent for {}", *sourcePostLocalId);
      }
    }
  }

  const bool tutorialDone = svc.progress->discoveredFeatures().count("FirstDrawingTutorialCompleted") != 0;
  // Ends the start for every path. The gate goes first; then the first-drawing tutorial begins at
  // phase 1, but only if some colour still has cells, since otherwise it would have nothing to
  // point at.
  auto liftGateAndTutorial = [this, tutorialDone, &board] {
    decl::withAnimation(decl::Animation::easeOut(0.2), [this] { adGate.set(false); });
    if (tutorialDone) return;
    const auto& remaining = board.remaining();
    for (std::int64_t n = 1; n <= board.paletteCount() && n < static_cast<std::int64_t>(remaining.size()); ++n) {
      if (remaining[static_cast<std::size_t>(n)] > 0) {
        drawingTutorialPhase.set(1);
        return;
      }
    }
  };

  // Onboarding shows no ad and leaves "FirstDrawingStarted" unset, so the first drawing after it
  // still counts as the player's first.
  if (inOnboarding()) {
    liftGateAndTutorial();
    co_return;
  }
  // Read before the feature is inserted just below. Under afterFirstDrawing the very first drawing
  // therefore sees false and shows no ad, and the second sees true.
  const bool startedBefore = svc.progress->discoveredFeatures().count("FirstDrawingStarted") != 0;
  if (!startedBefore) {
    svc.progress->insertDiscoveredFeature("FirstDrawingStarted");
    svc.progress->saveBonuses();
  }
  const bool showAd = startInterstitialPolicy == DrawingStartInterstitialPolicy::always ||
                      (startInterstitialPolicy == DrawingStartInterstitialPolicy::afterFirstDrawing && startedBefore);
  if (showAd) {
    auto ads = svc.ads;
    const auto drawingId = board.drawingId();
    // The gate stays up until the ad is over or has failed; only then can the drawing be seen and
    // the tutorial begin.
    co_await interstitialOnly(ads, Analytics::InterstitialOrigin::drawingStarted, drawingId, true);
  }
  liftGateAndTutorial();
}

void GameContent::sendDrawingEnded(DrawingEndReason reason) {
  if (firedEnded) return;
  // Whichever end comes first wins: finishing sends its reason, and the later disappearance sends
  // nothing.
  firedEnded = true;
  sendGameActivityReport("drawing_ended", drawingEndedPayload(drawingEventFacts(), reason));
}

void GameContent::leave(Analytics::InterstitialOrigin origin) {
  platform::assertOnMainLoop();
  // A second tap while the ad is loading is ignored, or two ads and two dismissals would run.
  if (isLeaving) return;
  isLeaving = true;
  auto task = interstitialThenDismiss(services().ads, origin, model()->drawingId(), dismiss);
  platform::spawn(platform::RunLoop::main().executor(), std::move(task));
}

void GameContent::preloadRecommendations(const std::string& drawingId) {
  // Only the newest drawing's preload stays alive, so quick switching between drawings does not
  // pile up work.
  cancelRecommendationPreloads();
  auto job = services().panels->preloadResultRecommendations(drawingId);
  // The handle is kept in the table so that the next screen, or the app on its way out, can cancel
  // the job.
  recommendationPreloads().emplace(drawingId, platform::spawn(platform::RunLoop::main().executor(), std::move(job)));
}

void GameContent::cancelRecommendationPreloads() {
  auto& tasks = recommendationPreloads();
  for (auto& [id, handle] : tasks) handle.cancel();
  tasks.clear();
}

void GameContent::babyModeChanged(bool babyMode) {
  // Turning the mode on closes open settings; turning it off does not open them again.
  if (babyMode) showSettings.set(false);
}

}  // namespace dotwell

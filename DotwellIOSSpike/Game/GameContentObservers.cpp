// GameContent: what the screen does when the board changes (colour completions, painted cells,
// the end of a gesture, the magic finger's budget), the frames the HUD reports, and the
// completion badge of the board area.
#include <Game/GameContent.h>

#include <Game/ColorCompletionBadge.h>

#include <Game/GameLayout.h>
#include <Game/GameLog.h>
#include <Game/GameServices.h>

#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

constexpr double kInGameInterstitialSeconds = 120;

// Entries are replaced and never removed: a swatch scrolled away keeps its last frame.
template <typename K>
void mergeFrames(platform::Published<std::map<K, platform::ui::Rect>>& into,
                 const std::map<K, platform::ui::Rect>& from) {
  // Works on a copy so that one report leads to at most one set, and to none when every reported
  // frame equals the stored one. A layout pass that moves nothing therefore publishes nothing.
  auto merged = into.get();
  bool changed = false;
  for (const auto& [key, rect] : from) {
    auto it = merged.find(key);
    if (it != merged.end() && it->second == rect) continue;
    merged[key] = rect;
    changed = true;
  }
  if (changed) into.set(std::move(merged));
}

platform::Task<void> inGameInterstitial(std::shared_ptr<GameAdsServices> ads, std::string drawingId) {
  const auto since = platform::Clock::shared().now() - ads->interstitialIntervalStart();
  if (since < std::chrono::duration<double>(kInGameInterstitialSeconds)) co_return;
  // inputCompleted spawns this task and does not await it, so a standard exception has to end
  // here, as a log line.
  try {
    co_await ads->showInterstitialIfEligible(Analytics::InterstitialOrigin::ingameDelay120, std::move(drawingId),
                                             false);
  } catch (const std::exception& e) {
    gameLog().warning("[Ads] the in-game interstitial failed: {}", e.what());
  }
}

}  // namespace

void GameContent::mergeSwatchFrames(const FrameMap& frames) { mergeFrames(swatchFrames, frames); }
void GameContent::mergeSwatchGlobalFrames(const FrameMap& frames) { mergeFrames(swatchGlobalFrames, frames); }
void GameContent::mergeBonusButtonFrames(const std::map<BoardTool, platform::ui::Rect>& frames) {
  mergeFrames(bonusButtonFrames, frames);
}
void GameContent::mergeTextureControlFrames(const std::map<TextureTutorialControl, platform::ui::Rect>& frames) {
  mergeFrames(textureControlFrames, frames);
}
// Unlike the merging methods above, this replaces the whole map: a bar missing from the new report
// is dropped.
void GameContent::setOpaqueHudBarFrames(const std::map<OpaqueHudBar, platform::ui::Rect>& frames) {
  if (frames != opaqueHudBarFrames.get()) opaqueHudBarFrames.set(frames);
}

// Called with the whole list, which also changes when expireCompletionFlash takes an entry out.
// The highest id already answered is what keeps old flashes silent: with the mark at 4, a list of
// 4, 5, 6 gives two impacts and moves the mark to 6, and a later list holding just 6 gives none.
void GameContent::completionFlashesChanged(const std::vector<CompletionFlash>& flashes) {
  if (inOnboarding()) return;
  if (!flashes.empty() && services().progress->unlockState(BoardTool::bucket).locked()) unlockTool(BoardTool::bucket);
  std::int64_t highest = lastHapticCompletionFlashID;
  for (const auto& flash : flashes) {
    // Compares with the mark from before this call, not with the running maximum, so several new
    // flashes each get their impact whatever their order in the list.
    if (flash.id <= lastHapticCompletionFlashID) continue;
    // One medium impact per newly completed colour (counted even with haptics off).
    HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium);
    highest = std::max(highest, flash.id);
  }
  lastHapticCompletionFlashID = highest;
}

// Reacts to growth only; an equal or smaller count changes nothing. It keeps its own flash mark,
// apart from the haptic one, so it does not depend on which observer runs first.
void GameContent::paintedCountChanged(std::int64_t oldCount, std::int64_t newCount) {
  if (newCount <= oldCount) return;
  auto& board = *model();
  std::int64_t newest = 0;
  for (const auto& flash : board.completionFlashes.get()) newest = std::max(newest, flash.id);
  // The old mark is kept for the test at the end, because the member moves on at once. With seen
  // at 3 and a flash 4 in the list, the texture tutorial is skipped; on the next paint seen is 4
  // and the gate is tried. With no flashes newest stays 0 and the test passes.
  const std::int64_t seen = lastTextureGateCompletionFlashID;
  lastTextureGateCompletionFlashID = std::max(seen, newest);
  auto& progress = *services().progress;
  // Cells a stored save brings back were counted when they were painted: a save that joins the
  // board late (the journal or the library read after the board opened) must not count them again.
  if (!inOnboarding() && !board.joiningStoredCells()) {
    progress.incrementAchievement("AchievementPixels", newCount - oldCount);
    progress.addPaintedPixels(newCount - oldCount);
  }
  // The first growth in painted cells ends step 2. The phase must be back at 0 before the gate
  // below runs, since a running drawing tutorial blocks it.
  if (drawingTutorialPhase.get() == 2) {
    progress.insertDiscoveredFeature("FirstDrawingTutorialCompleted");
    progress.saveBonuses();
    drawingTutorialPhase.set(0);
    board.tutorialTarget.set(std::nullopt);
    board.tutorialCellPoint.set(std::nullopt);
  }
  // A change that completed a colour leaves the texture tutorial to the next paint.
  if (seen >= newest) textureTutorialGate(newCount);
}

bool GameContent::interstitialBlocked() const {
  const auto& board = *model();
  return inOnboarding() || showResult.get() || adGate.get() || isLeaving ||
         textureTutorialStage.get() != TextureTutorialStage::idle || tutorialPhase.get() != 0 ||
         drawingTutorialPhase.get() != 0 || unlockPanelTool.get().has_value() ||
         board.refillRequest.get().has_value() || board.retryRequest.get().has_value() || showStyles.get() ||
         showSettings.get() || showMusic.get() || showGift.get() || showVisibility.get();
}

// A pending unlock holds back the texture tutorial but not the interstitial.
bool GameContent::textureGateBlocked() const { return interstitialBlocked() || !pendingUnlocks.get().empty(); }

// Tried on paints until both features are discovered. If the menu step was recorded in an earlier
// session but the wand was not, it resumes at the wand step.
void GameContent::textureTutorialGate(std::int64_t paintedCount) {
  auto& progress = *services().progress;
  const auto discovered = progress.discoveredFeatures();
  const bool menuDone = discovered.count("PixelTextureMenu") != 0;
  if (menuDone && discovered.count("PixelTextureWand") != 0) return;
  const auto foreground = model()->foreground();
  // An empty drawing leaves before its completion is computed, and a fully painted one is refused
  // too: with 200 foreground cells, a count of 200 never starts the tutorial.
  if (foreground < 1 || drawingCompletion(paintedCount, foreground) < 0.6 || paintedCount >= foreground) return;
  if (textureGateBlocked()) return;
  if (menuDone) {
    startTextureWandStep();
    return;
  }
  // Recorded and saved as the step is shown, not when it is finished, so the menu step is not
  // started twice by this gate.
  progress.insertDiscoveredFeature("PixelTextureMenu");
  progress.saveBonuses();
  textureTutorialStage.set(TextureTutorialStage::menuButton);
}

// The screen's state is checked here, at the end of the gesture; the time limit is checked inside
// the spawned task.
void GameContent::inputCompleted() {
  if (interstitialBlocked() || model()->finished.get() != 0) return;
  auto task = inGameInterstitial(services().ads, model()->drawingId());
  platform::spawn(platform::RunLoop::main().executor(), std::move(task));
}

// Acts only when the budget goes from empty to at least 1: 0 to 5 brings the gauge back, 3 to 5
// does nothing.
void GameContent::magicBudgetChanged(std::int64_t oldBudget, std::int64_t newBudget) {
  if (!(oldBudget <= 0 && newBudget >= 1)) return;
  decl::withAnimation(decl::Animation::easeIn(0.2), [this] {
    magicGaugeAwaitingRestart.set(false);
    showMagicDepleted.set(false);
  });
}

// Mirror of magicBudgetChanged, for the moment the gauge runs out. The notice leaves by itself
// after 1.2 seconds, while the gauge stays hidden until the budget returns.
void GameContent::magicProgressChanged(double oldProgress, double newProgress) {
  if (!(oldProgress > 0 && newProgress <= 0)) return;
  model()->magicTouching.set(false);
  decl::withAnimation(decl::Animation::easeOut(0.2), [this] {
    magicGaugeAwaitingRestart.set(true);
    showMagicDepleted.set(true);
  });
  afterDelay(1.2, [](GameContent& content) {
    decl::withAnimation(decl::Animation::easeIn(0.2), [&content] { content.showMagicDepleted.set(false); });
  });
}

// Reads the list again when the delay ends, so flashes added meanwhile are kept. If the id is
// already gone, nothing is published.
void GameContent::expireCompletionFlash(std::int64_t flashId) {
  afterDelay(0.9, [flashId](GameContent& content) {
    auto& flashes = content.model()->completionFlashes;
    auto kept = flashes.get();
    const auto before = kept.size();
    std::erase_if(kept, [flashId](const CompletionFlash& f) { return f.id == flashId; });
    if (kept.size() != before) flashes.set(std::move(kept));
  });
}

platform::ui::Color GameContent::badgeMarkColor(std::int64_t n) const { return dotwell::badgeMarkColor(*model(), n); }

decl::AnyView GameContent::completionBadge(const CompletionFlash& flash) const {
  const auto& frames = swatchFrames.get();
  const auto it = frames.find(flash.group);
  // Centres the badge on its swatch: a frame at x 100 with width 40 gives 120. A swatch that never
  // reported a frame puts the badge far off screen; it is still built, so its onAppear can still
  // start the flash's expiry.
  const double x = it == frames.end() ? -1000 : it->second.x() + it->second.width() / 2;
  const double y = it == frames.end() ? -1000 : it->second.y() + it->second.height() / 2;
  auto badge = decl::AnyView(
      ColorCompletionBadge(swatchDiscColor(*model(), flash.group), flash.group, badgeMarkColor(flash.group)));
  // The weak pointer keeps the view from holding the screen alive. The cast is needed because this
  // method is const while the expiry changes the board.
  return badge.position(x, y).onAppear([weak = std::weak_ptr<const GameContent>(weak_from_this()), id = flash.id] {
    if (auto self = weak.lock()) std::const_pointer_cast<GameContent>(self)->expireCompletionFlash(id);
  });
}

}  // namespace dotwell

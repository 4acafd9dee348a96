// The boosters' side of the game screen: the tap decision of a booster button, the locked
// tooltip, arming and disarming, the unlock queue and its panels, the booster and first-drawing
// tutorials' phases, the admin switch that hides the boosters, and what the screen does when the
// unlock, refill and retry panels finish.
//
// Stock, wallet and failed spends are read afresh at each decision (never the values a button
// captured when it was built). Main loop.
#include <Game/GameContent.h>

#include <Game/GameServices.h>

#include <BoardModel/BoardToolServices.h>
#include <Content/ProjectStore.h>
#include <Overlay/OverlayStrings.h>
#include <Progress/BonusInventory.h>
#include <Settings/HapticsPlayer.h>

#include <Platform/UI/Declarative/Animation.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// The lowest palette index with cells left, if any.
std::optional<std::int64_t> firstUnfinishedColour(const BoardModel& board) {
  // The list is indexed by palette number and slot 0 is passed over. The size check covers a
  // palette longer than the list: with 12 colours and a list of 10 entries, numbers 10 to 12 count
  // as having nothing left.
  const auto& remaining = board.remaining();
  for (std::int64_t i = 1; i <= board.paletteCount(); ++i) {
    if (i < static_cast<std::int64_t>(remaining.size()) && remaining[static_cast<std::size_t>(i)] > 0) return i;
  }
  return std::nullopt;
}

// Arms without spending anything. The magic budget starts from zero, and colour 0 lies below the
// first palette number, 1, so no numbered colour stays selected beside the booster.
void armBooster(BoardModel& board, BoardTool tool) {
  board.tool.set(tool);
  board.setMagicBudget(0);
  board.selectColor(0);
}

// Only asks, and spends nothing. One piece in stock is enough, and so is a wallet that just covers
// the price: with no stock, a cost of 50 and a balance of 50 the answer is true. A tool without a
// definition has no price and is refused.
bool holdsOrCanBuy(const GameServices& services, BoardTool tool) {
  const auto* def = BoardBonusDef::find(tool);
  if (!def) return false;
  return services.boosters->quantity(tool) > 0 || services.progress->walletBalance() >= def->coinCost;
}

}  // namespace

// ---- the tap decision ------------------------------------------------------------------------

void GameContent::tapBooster(BoardTool tool, std::int64_t, std::uint8_t state) {
  const auto& s = services();
  auto& board = *model();
  // 255 means the caller passed no state, so the unlock state is read from the progress store
  // here.
  if (state == 255) state = s.progress->unlockState(tool).state;
  // States from 2 up stop at the tooltip; 0 and 1 go on to the arming checks.
  if (state >= 2) {
    const auto* row = BoardBonusDef::find(tool);
    showLockedTooltip(OverlayStrings::localized(row ? std::string(row->lockedTooltip) : std::string()));
    return;
  }
  // A second tap on the armed booster disarms it. This comes before the stock and coin checks, so
  // disarming works even when nothing is left to pay with.
  if (board.tool.get() == tool) {
    returnToPaint(tool);
    return;
  }
  // A failed coin spend holds back every arming, even of a booster with stock. The tool is
  // remembered so that retryValidated can arm it once the retry succeeds.
  if (s.boosters->blockedDueToFailedCoinUse()) {
    pendingArmTool.set(tool);
    board.retryRequest.set(tool);
    return;
  }
  if (holdsOrCanBuy(s, tool)) {
    armBooster(board, tool);
    return;
  }
  // Neither stock nor coins: closeRefillPanel arms the remembered tool if the panel has made it
  // affordable.
  pendingArmTool.set(tool);
  board.refillRequest.set(tool);
}

// The text is copied into the delayed step, because the caller's string may be gone 1.65 s later.
void GameContent::showLockedTooltip(const std::string& text) {
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
  decl::withAnimation(decl::Animation::easeIn(0.15), [&] { lockedTooltip.set(text); });
  afterDelay(1.65, [text](GameContent& content) {
    decl::withAnimation(decl::Animation::easeOut(0.15), [&] {
      // A later tooltip keeps its own time.
      if (content.lockedTooltip.get() == text) content.lockedTooltip.set(std::nullopt);
    });
  });
}

// Does nothing unless the given tool is still the armed one, so a late call cannot disarm another
// booster. The colour used before arming is selected first, and the move to the next unfinished
// colour starts from it.
void GameContent::returnToPaint(BoardTool tool) {
  auto& board = *model();
  if (board.tool.get() != tool) return;
  board.tool.set(BoardTool::paint);
  board.selectColor(board.previousColorGroup());
  board.selectNextUnfinishedColor();
}

// ---- the panels' endings ---------------------------------------------------------------------

void GameContent::finishUnlockPanel(BoardTool tool) {
  // The feature is recorded and saved before the check for an ended drawing, so the unlock counts
  // as discovered even when its tutorial is skipped.
  if (const auto id = BonusInventory::toolFeatureId(tool)) {
    services().progress->insertDiscoveredFeature(*id);
    services().progress->saveBonuses();
  }
  unlockPanelTool.set(std::nullopt);
  // The panel calls in when its time is up, which may come after the drawing ended under it: a
  // tutorial then would point at a booster the result screen does not show, and its scrim would
  // take every touch of the result screen, which could never be left.
  if (drawingEnded()) return;
  // Phase 1 waits for the player to arm this booster. toolChanged then moves to phase 2, and
  // bonusUsed ends the tutorial at phase 0.
  tutorialTool.set(tool);
  tutorialPhase.set(1);
}

bool GameContent::drawingEnded() const {
  const auto& board = *model();
  // A board with no cells to paint would satisfy 0 >= 0, so at least one is required. With 120
  // cells, 119 painted is still running and 120 is ended.
  return showResult.get() || (board.foreground() >= 1 && board.paintedCount.get() >= board.foreground());
}

void GameContent::closeRefillPanel(BoardTool tool) {
  auto& board = *model();
  board.refillRequest.set(std::nullopt);
  // The panel was opened by a tap on an unarmed booster: the wish is used up first, then granted
  // only if stock or coins now allow it.
  if (pendingArmTool.get() == tool) {
    pendingArmTool.set(std::nullopt);
    if (!BoardBonusDef::find(tool) || !holdsOrCanBuy(services(), tool)) return;
    armBooster(board, tool);
    return;
  }
  // No tap is waiting, so the booster may already be armed. It stays armed while it can be paid
  // for and otherwise gives way to painting.
  if (BoardBonusDef::find(tool) && holdsOrCanBuy(services(), tool)) return;
  if (board.tool.get() == tool) returnToPaint(tool);
}

// Takes the waiting tool out before arming it, so a second call finds nothing to do.
void GameContent::retryValidated() {
  const auto tool = pendingArmTool.get();
  if (!tool) return;
  pendingArmTool.set(std::nullopt);
  armBooster(*model(), *tool);
}

// Forgets the waiting tool along with the request, so closing the panel cannot arm anything later.
void GameContent::retryClosed() {
  pendingArmTool.set(std::nullopt);
  model()->retryRequest.set(std::nullopt);
}

// ---- unlocks ---------------------------------------------------------------------------------

void GameContent::unlockTool(BoardTool tool) {
  const auto& s = services();
  s.boosters->unlockForSession(tool);
  const auto* def = BoardBonusDef::find(tool);
  s.boosters->bonusUnlocked(def ? std::string(def->id) : std::string(), model()->drawingId());
  // With the buttons hidden no unlock panel comes, so the discovery that finishUnlockPanel would
  // record is recorded here.
  if (s.shell->adminHideBonusButtons()) {
    if (const auto id = BonusInventory::toolFeatureId(tool)) {
      s.progress->insertDiscoveredFeature(*id);
      s.progress->saveBonuses();
    }
    return;
  }
  auto queue = pendingUnlocks.get();
  queue.push_back(tool);
  pendingUnlocks.set(std::move(queue));
  advanceUnlockQueue();
}

void GameContent::unlockToolsForProgress() {
  std::int64_t finished = 0;
  // Without a store the count stays 0 and nothing unlocks.
  if (const auto store = ProjectStore::shared()) {
    for (const auto& [id, record] : store->records())
      if (record && record->complete) ++finished;
  }
  const auto& progress = *services().progress;
  const std::pair<BoardTool, std::int64_t> thresholds[] = {
      {BoardTool::bomb, 1}, {BoardTool::magicFinger, 3}, {BoardTool::fireworks, 5}};
  // Several tools can unlock in one pass, queued in table order: with 3 finished drawings bomb and
  // magicFinger do, and fireworks waits for 5. The locked check keeps a tool from being announced
  // again on a later visit.
  for (const auto& [tool, needed] : thresholds) {
    if (finished >= needed && progress.unlockState(tool).locked()) unlockTool(tool);
  }
}

// Shows at most one panel at a time, oldest unlock first. It runs when an unlock is queued and
// when a booster tutorial ends; once the drawing has ended the rest of the queue is dropped.
void GameContent::advanceUnlockQueue() {
  if (drawingEnded()) {
    if (!pendingUnlocks.get().empty()) pendingUnlocks.set({});
    return;
  }
  if (unlockPanelTool.get() || tutorialTool.get() || textureTutorialStage.get() != TextureTutorialStage::idle ||
      pendingUnlocks.get().empty()) {
    return;
  }
  auto queue = pendingUnlocks.get();
  const BoardTool next = queue.front();
  queue.erase(queue.begin());
  // The tool leaves the queue before its panel appears, so no later call can show it twice.
  pendingUnlocks.set(std::move(queue));
  unlockPanelTool.set(next);
}

// ---- tutorials -------------------------------------------------------------------------------

void GameContent::toolChanged(BoardTool oldTool, BoardTool newTool) {
  auto& board = *model();
  // Leaving magicFinger must end its touch and its budget, or what is left would carry over to the
  // next time it is armed.
  if (oldTool == BoardTool::magicFinger && newTool != BoardTool::magicFinger) {
    board.magicTouching.set(false);
    board.setMagicBudget(0);
    decl::withAnimation(decl::Animation::easeOut(0.2), [this] {
      magicGaugeAwaitingRestart.set(true);
      showMagicDepleted.set(false);
    });
  }
  if (tutorialPhase.get() == 1 && tutorialTool.get() == newTool) tutorialPhase.set(2);
}

void GameContent::tutorialPhaseChanged(std::int64_t, std::int64_t newPhase) {
  auto& board = *model();
  tutorialFingerHidden.set(false);
  // The phase comes from the argument, because tutorialPhase still holds the old value while a
  // change is being announced.
  if (newPhase == 2 && tutorialTool.get()) {
    board.tutorialTarget.set(BoardTutorialTarget{BoardTutorialTarget::Bonus{*tutorialTool.get()}});
    return;
  }
  // Both tutorials share one target. It is cleared only when the first-drawing tutorial is not
  // pointing at something itself.
  if (drawingTutorialPhase.get() != 2) {
    board.tutorialTarget.set(std::nullopt);
    board.tutorialCellPoint.set(std::nullopt);
  }
}

void GameContent::bonusUsed() {
  const auto tool = tutorialTool.get();
  if (tutorialPhase.get() != 2 || !tool) return;
  auto& board = *model();
  // The tutorial's use is given back.
  services().boosters->addBonus(*tool, 1);
  // magicFinger stays armed: going back to paint would reach toolChanged, which sets its budget to
  // zero in the middle of its use.
  if (*tool != BoardTool::magicFinger && board.tool.get() == *tool) returnToPaint(*tool);
  // The tool must be cleared before the queue advances, since advanceUnlockQueue refuses to open a
  // panel while a tutorial tool is set.
  tutorialTool.set(std::nullopt);
  tutorialPhase.set(0);
  board.tutorialTarget.set(std::nullopt);
  board.tutorialCellPoint.set(std::nullopt);
  advanceUnlockQueue();
}

// Hides the pointing finger once the player moves the board; the next phase change of either
// tutorial brings it back.
void GameContent::boardMoved() {
  if (tutorialPhase.get() == 2 || drawingTutorialPhase.get() == 2) tutorialFingerHidden.set(true);
}

void GameContent::firstDrawingTutorialTarget(std::int64_t, std::int64_t newPhase) {
  drawingTutorialPhaseChanged(newPhase);
}

void GameContent::drawingTutorialPhaseChanged(std::int64_t newPhase) {
  auto& board = *model();
  tutorialFingerHidden.set(false);
  // When no colour has cells left there is nothing to point at, and the code falls through to
  // clearing the target.
  if (newPhase == 2) {
    if (const auto colour = firstUnfinishedColour(board)) {
      board.tutorialTarget.set(BoardTutorialTarget{BoardTutorialTarget::Drawing{*colour}});
      return;
    }
  }
  if (tutorialPhase.get() != 2) {
    board.tutorialTarget.set(std::nullopt);
    board.tutorialCellPoint.set(std::nullopt);
  }
}

// Acts only when the switch turns on; turning it off brings back none of the panels or tutorials
// dropped here.
void GameContent::hideBonusButtonsChanged(bool hidden) {
  if (!hidden) return;
  auto& board = *model();
  if (BoardBonusDef::find(board.tool.get())) returnToPaint(board.tool.get());
  pendingUnlocks.set({});
  unlockPanelTool.set(std::nullopt);
  tutorialTool.set(std::nullopt);
  pendingArmTool.set(std::nullopt);
  tutorialPhase.set(0);
  board.refillRequest.set(std::nullopt);
  board.retryRequest.set(std::nullopt);
  board.tutorialTarget.set(std::nullopt);
}

}  // namespace dotwell

// The renderer's side of the camera: the BoardCamera moves that redraw the board, the hint and
// tutorial cells, and the per-frame reactions to the model's tokens.
#include <BoardRender/BoardRenderer.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Size;

namespace {

// Halves to the even neighbour, as the board's centre cell is defined.
std::int64_t roundHalfEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace

float BoardRenderer::maxZoom() const { return camera_.maxZoom(); }

bool BoardRenderer::isZoomedIn() const { return camera_.isZoomedIn(); }

// A camera made for a board with another column or row count is dropped silently, and the current
// one stays in place.
void BoardRenderer::setCamera(const BoardCamera& camera) {
  if (camera.cols() != camera_.cols() || camera.rows() != camera_.rows()) return;
  camera_ = camera;
  needsRedraw_ = true;
}

BoardLayout BoardRenderer::boardLayout(Size viewSize) const { return camera_.layout(viewSize); }

Point BoardRenderer::cellScreenPoint(std::int64_t col, std::int64_t row, Size viewSize) const {
  return camera_.cellScreenPoint(col, row, viewSize);
}

BoardVec BoardRenderer::boardPoint(Point p, Size viewSize) const { return camera_.boardPoint(p, viewSize); }

std::optional<BoardCell> BoardRenderer::hitCell(Point p, Size viewSize) const { return camera_.hitCell(p, viewSize); }

// The redraw is tied to what the camera returns, so a pan that it reports as having no effect
// costs no frame. zoomBy below has no such result and asks for a redraw each time.
void BoardRenderer::pan(Point translation, Size viewSize) {
  if (camera_.pan(translation, viewSize)) needsRedraw_ = true;
}

void BoardRenderer::zoomBy(float scale, Point point, Size viewSize) {
  camera_.zoomBy(scale, point, viewSize);
  needsRedraw_ = true;
}

void BoardRenderer::releasePan() { camera_.releasePan(); }

void BoardRenderer::glideZoom(float scalePerFrame, Point point) { camera_.glideZoom(scalePerFrame, point); }

void BoardRenderer::stepInertia(Size viewSize) {
  if (camera_.stepInertia(viewSize)) needsRedraw_ = true;
}

// ---- focus moves -------------------------------------------------------------------------------

void BoardRenderer::stepFocusAnimation() {
  if (camera_.stepFocus(now())) needsRedraw_ = true;
}

// No redraw is requested here. The move starts at now(), and stepFocusAnimation, which reads the
// same clock, sets the flag while the camera reports progress.
void BoardRenderer::focusOnCell(std::int64_t col, std::int64_t row) { camera_.focusOnCell(col, row, now()); }

void BoardRenderer::focusOnCells(const std::vector<BoardCell>& cells, bool tight, double duration) {
  // A secret picture keeps its framing while tools play out.
  if (model->isSecret.get()) return;
  if (camera_.focusOnCells(cells, tight, duration, now())) needsRedraw_ = true;
}

void BoardRenderer::toggleZoom() {
  camera_.toggleZoom(model->isSecret.get(), now());
  needsRedraw_ = true;
}

// Besides moving the camera this arms the first timelapse. stepFirstTimelapse holds it back until
// the focus move is over and, for a secret picture, until the cover has faded.
void BoardRenderer::frameResult(Size viewSize, double topInset) {
  camera_.frameResult(viewSize, topInset, model->inOnboarding(), now());
  needsRedraw_ = true;
  pendingFirstTimelapse_ = true;
}

BoardCell BoardRenderer::boardCenterCell() const {
  // An odd size has an exact middle: 11 columns give 5. An even size lands on a half and goes to
  // the even side, so 10 columns give 4.5 and cell 4, while 12 give 5.5 and cell 6. This relies on
  // the default rounding mode.
  return {roundHalfEven(static_cast<double>(model->cols() - 1) / 2),
          roundHalfEven(static_cast<double>(model->rows() - 1) / 2)};
}

// When zoomed in, the search begins at the cell in the middle of the view, so the hint is near
// what the player sees. The view centre can lie off the board, in which case the board's own
// centre is used.
BoardCell BoardRenderer::hintStartCell() const {
  if (camera_.isZoomedIn()) {
    const BoardCell c = camera_.centerCell();
    if (model->isOnBoard(c.col, c.row)) return c;
  }
  return boardCenterCell();
}

void BoardRenderer::showHint(std::int64_t colorIndex) {
  const auto start = hintStartCell();
  if (const auto cell = model->nearestUnpaintedCell(colorIndex, start.col, start.row))
    focusOnCell(cell->col, cell->row);
}

std::optional<BoardCell> BoardRenderer::findTutorialCell(const BoardTutorialTarget& target) const {
  if (const auto* bonus = target.asBonus()) return model->bonusTutorialCell(bonus->tool);
  const auto start = hintStartCell();
  return model->nearestUnpaintedCell(target.asDrawing()->group, start.col, start.row);
}

// ---- per-frame reactions -----------------------------------------------------------------------

void BoardRenderer::reactToModel(Size viewSize) {
  const double f = camera_.zoomedOutFactor();
  // The model's value is rewritten only after a difference of more than 0.005, so observers are
  // not woken for tiny changes. The comparison is with the last published value, so a slow drift
  // still gets through once it adds up.
  if (std::abs(f - model->zoomedOutFactor.get()) > 0.005) model->zoomedOutFactor.set(f);

  const auto target = model->tutorialTarget.get();
  // The old cell, its time and the published point are cleared before the new target is looked up.
  // A target without a matching cell therefore leaves no stale point behind.
  if (target != activeTutorialTarget_) {
    activeTutorialTarget_ = target;
    tutorialTargetCell_.reset();
    tutorialTargetReadyAt_.reset();
    model->tutorialCellPoint.set(std::nullopt);
    if (target) {
      if (const auto cell = findTutorialCell(*target)) {
        tutorialTargetCell_ = cell;
        // The camera has yet to move to the cell, so publishTutorialPoint waits for this time
        // before it converts the cell to a screen point.
        tutorialTargetReadyAt_ = now() + 0.25;
        focusOnCell(cell->col, cell->row);
      }
    }
  }

  // Each token is compared with the last value seen and stored before the reaction. Several
  // changes between two frames thus lead to one reaction.
  if (model->selectedIndex.get() != lastSelectedIndex_) {
    lastSelectedIndex_ = model->selectedIndex.get();
    needsRedraw_ = true;
  }
  if (model->hintToken.get() != lastHintToken_) {
    lastHintToken_ = model->hintToken.get();
    // The token is already consumed here, so a hint asked for during a tutorial target is dropped,
    // not shown later.
    if (!activeTutorialTarget_) showHint(model->selectedIndex.get());
  }
  if (model->centerFocusToken.get() != lastCenterFocusToken_) {
    lastCenterFocusToken_ = model->centerFocusToken.get();
    const auto c = boardCenterCell();
    focusOnCell(c.col, c.row);
  }
  if (model->zoomToken.get() != lastZoomToken_) {
    lastZoomToken_ = model->zoomToken.get();
    toggleZoom();
  }
  if (model->finished.get() != lastFinished_) {
    lastFinished_ = model->finished.get();
    needsRedraw_ = true;
    frameResult(viewSize, topSafeAreaInset);
  }
  // These steps come after the checks above, so a timelapse armed by frameResult is already
  // visible to stepFirstTimelapse in the same frame.
  stepFirstTimelapse();
  stepDebugCompletions();
  stepReplayRequest();
}

void BoardRenderer::publishTutorialPoint(Size viewSize) {
  // The point is published once per target. Clearing the ready time at the end keeps it from being
  // published again, even if the model's point is emptied later.
  if (model->tutorialCellPoint.get() || !tutorialTargetCell_ || !tutorialTargetReadyAt_) return;
  if (now() < *tutorialTargetReadyAt_) return;
  const auto p = cellScreenPoint(tutorialTargetCell_->col, tutorialTargetCell_->row, viewSize);
  model->tutorialCellPoint.set(BoardPoint{p.x, p.y});
  tutorialTargetReadyAt_.reset();
}

void BoardRenderer::followResultCenter() {
  // With no centre set, the view is left where it is.
  if (resultHeroCenterY_ && camera_.followViewCenterY(*resultHeroCenterY_)) needsRedraw_ = true;
}

void BoardRenderer::setResultHeroCenterY(std::optional<float> y) { resultHeroCenterY_ = y; }

}  // namespace dotwell

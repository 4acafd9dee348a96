// The board's camera: layout, screen/board conversions, pan and pinch with inertia, the eased
// focus moves and the per-frame reactions to the model's tokens.
#include <Board/BoardRenderer.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Size;

namespace {

// Halves to the even neighbour, as the board's centre cell is defined.
std::int64_t roundHalfEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace

// At this zoom ten columns fill the board's width: 50 columns give 5. Boards of ten columns or
// fewer stay at 1.
float BoardRenderer::maxZoom() const { return std::max(static_cast<float>(model->cols()) / 10.0f, 1.0f); }

// The threshold is the geometric mean of the two limits, the midpoint when zoom is seen as a
// factor.
bool BoardRenderer::isZoomedIn() const { return zoom >= std::sqrt(maxZoom() * kMinZoom); }

// The board's rectangle at zoom 1; zoom and center are applied by the conversions below.
BoardLayout BoardRenderer::boardLayout(Size viewSize) const {
  const double W = viewSize.width;
  const double H = viewSize.height;
  const double a = W > 0 ? H / W : 0;
  // Half the board's width as a share of the view. At 16:9 or taller it is 0.5, so the board fills
  // the width; towards 4:3 it shrinks by up to 15%, so a 768 by 1024 view gets a board 652.8 wide.
  // A zero width gives a zero board, which callers must check before dividing.
  const double b = std::min(0.4 * a, 0.5) * (1 - 0.15 * std::clamp((a - 16.0 / 9.0) / (-4.0 / 9.0), 0.0, 1.0));
  BoardLayout l;
  l.boardW = 2 * b * W;
  // Taking the height from the grid's proportions keeps the cells square.
  l.boardH = l.boardW * static_cast<double>(model->rows()) / static_cast<double>(model->cols());
  l.originX = (W - l.boardW) / 2;
  l.originY = H * viewCenterY - l.boardH / 2;
  return l;
}

// `center` is a fraction of the board, and the point it names lands in the middle of the layout
// rectangle. With 10 columns, column 4 has its middle at 0.45; with center.x 0.5 and zoom 2 it
// appears at 0.4 of the board's width.
Point BoardRenderer::cellScreenPoint(std::int64_t col, std::int64_t row, Size viewSize) const {
  const auto l = boardLayout(viewSize);
  const double cols = static_cast<double>(model->cols());
  const double rows = static_cast<double>(model->rows());
  return {l.originX + l.boardW * (((static_cast<double>(col) + 0.5) / cols - center.x) * zoom + 0.5),
          l.originY + l.boardH * (((static_cast<double>(row) + 0.5) / rows - center.y) * zoom + 0.5)};
}

// The inverse of cellScreenPoint, in cell units with fractions. The result may lie off the board.
BoardVec BoardRenderer::boardPoint(Point p, Size viewSize) const {
  const auto l = boardLayout(viewSize);
  // A board without size yields a negative point, which hitCell rejects.
  if (l.boardW <= 0 || l.boardH <= 0) return {-1, -1};
  const double x = (center.x + ((p.x - l.originX) / l.boardW - 0.5) / zoom) * static_cast<double>(model->cols());
  const double y = (center.y + ((p.y - l.originY) / l.boardH - 0.5) / zoom) * static_cast<double>(model->rows());
  return {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<BoardCell> BoardRenderer::hitCell(Point p, Size viewSize) const {
  const auto b = boardPoint(p, viewSize);
  // Checked before rounding down, with the upper limits excluded, so the floor below always gives
  // an existing cell: 3.7 is column 3.
  if (b.x < 0 || b.y < 0 || b.x >= static_cast<float>(model->cols()) || b.y >= static_cast<float>(model->rows()))
    return std::nullopt;
  return BoardCell{static_cast<std::int64_t>(std::floor(b.x)), static_cast<std::int64_t>(std::floor(b.y))};
}

void BoardRenderer::clampCenter() {
  center.x = std::clamp(center.x, 0.0f, 1.0f);
  center.y = std::clamp(center.y, 0.0f, 1.0f);
}

// The translation is a step since the last call, as it is added to center. A drag takes over from
// a running focus move and from leftover inertia.
void BoardRenderer::pan(Point translation, Size viewSize) {
  focusActive = false;
  panInertia = {};
  const auto l = boardLayout(viewSize);
  if (l.boardW <= 0 || l.boardH <= 0) return;
  // Negative because dragging right shows what lies to the left. Dividing by zoom keeps the board
  // under the finger: 39 points on a 390 wide board at zoom 2 move center by 0.05.
  const BoardVec delta{static_cast<float>(-translation.x / l.boardW / zoom),
                       static_cast<float>(-translation.y / l.boardH / zoom)};
  center.x += delta.x;
  center.y += delta.y;
  clampCenter();
  lastPanDelta = delta;
  needsRedraw = true;
}

void BoardRenderer::zoomBy(float scale, Point point, Size viewSize) {
  const auto l = boardLayout(viewSize);
  const float old = zoom;
  // Limited before the shift is computed, so at a zoom limit k is 0 and the board does not slide.
  const float next = std::min(std::max(scale * old, kMinZoom), maxZoom());
  zoom = next;
  if (l.boardW > 0 && l.boardH > 0) {
    // Keeps the board point under the fingers in place. From zoom 1 to 2, k is 0.5; a touch at
    // 0.75 of the width moves center.x from 0.5 to 0.625, and 0.75 of the board is still under it.
    // The clamp afterwards can break this near an edge.
    const float k = 1 / old - 1 / next;
    center.x += static_cast<float>((point.x - l.originX) / l.boardW - 0.5) * k;
    center.y += static_cast<float>((point.y - l.originY) / l.boardH - 0.5) * k;
  }
  clampCenter();
  needsRedraw = true;
}

// Decay is per call, not per second. A pan speed of 0.01 falls below the cut-off after 33 calls.
void BoardRenderer::stepInertia(Size viewSize) {
  if (focusActive) return;
  if (std::hypot(panInertia.x, panInertia.y) > 0.00005f) {
    center.x += panInertia.x;
    center.y += panInertia.y;
    clampCenter();
    panInertia.x *= 0.85f;
    panInertia.y *= 0.85f;
    needsRedraw = true;
  } else {
    panInertia = {};
  }
  if (std::abs(zoomInertia - 1) > 0.0001f) {
    // The speed is a factor around 1, so its distance from 1 is what shrinks: 1.05, 1.04, 1.032.
    zoomBy(zoomInertia, lastZoomPoint, viewSize);
    zoomInertia = 1 + (zoomInertia - 1) * 0.8f;
  } else {
    zoomInertia = 1;
  }
}

// ---- focus moves -------------------------------------------------------------------------------

void BoardRenderer::beginFocus(float targetZoom, BoardVec targetCenter, float targetViewY, double duration) {
  // Starts from what is on screen now, so a move that interrupts another continues without a jump.
  // The current zoom must be above 0, since the animation divides by it.
  focusStartZoom = zoom;
  focusStartCenter = center;
  focusStartViewY = viewCenterY;
  focusTargetZoom = targetZoom;
  focusTargetCenter = targetCenter;
  focusTargetViewY = targetViewY;
  focusDuration = duration;
  focusStart = now();
  focusActive = true;
  // Cleared so that old momentum does not carry the camera off the target once the move ends.
  panInertia = {};
  zoomInertia = 1;
}

void BoardRenderer::stepFocusAnimation() {
  if (!focusActive) return;
  needsRedraw = true;
  // A duration of 0 lands on the first step.
  const double t = focusDuration > 0 ? std::clamp((now() - focusStart) / focusDuration, 0.0, 1.0) : 1.0;
  // Cosine easing, slow at both ends: a quarter of the time covers about 15% of the way, half the
  // time 50%.
  const float e = static_cast<float>((1 - std::cos(std::numbers::pi * t)) / 2);
  // Zoom moves by equal factors, not equal amounts: halfway from 1 to 4 it is 2.
  zoom = focusStartZoom * std::pow(focusTargetZoom / focusStartZoom, e);
  viewCenterY = focusStartViewY + e * (focusTargetViewY - focusStartViewY);
  center = {focusStartCenter.x + e * (focusTargetCenter.x - focusStartCenter.x),
            focusStartCenter.y + e * (focusTargetCenter.y - focusStartCenter.y)};
  clampCenter();
  if (t >= 1) {
    // Land exactly on the targets; the eased power above can miss them by a rounding step.
    zoom = focusTargetZoom;
    viewCenterY = focusTargetViewY;
    center = focusTargetCenter;
    clampCenter();
    focusActive = false;
  }
}

void BoardRenderer::focusOnCell(std::int64_t col, std::int64_t row) {
  const float cols = static_cast<float>(model->cols());
  const float rows = static_cast<float>(model->rows());
  beginFocus(maxZoom(), {(static_cast<float>(col) + 0.5f) / cols, (static_cast<float>(row) + 0.5f) / rows}, viewCenterY,
             0.25);
}

void BoardRenderer::focusOnCells(const std::vector<BoardCell>& cells, bool tight, double duration) {
  // Secret boards are not focused this way. The other tests protect front() and the divisions
  // below.
  if (model->isSecret.get() || cells.empty() || model->cols() < 1 || model->rows() < 1) return;
  const float cols = static_cast<float>(model->cols());
  const float rows = static_cast<float>(model->rows());
  float minX = static_cast<float>(cells.front().col), maxX = minX + 1;
  float minY = static_cast<float>(cells.front().row), maxY = minY + 1;
  for (const auto& c : cells) {
    minX = std::min(minX, static_cast<float>(c.col));
    maxX = std::max(maxX, static_cast<float>(c.col) + 1);
    minY = std::min(minY, static_cast<float>(c.row));
    maxY = std::max(maxY, static_cast<float>(c.row) + 1);
  }
  // A loose focus also keeps the area now in view, so the camera widens to include the cells
  // instead of leaving the current spot.
  if (!tight) {
    minX = std::min(minX, cols * center.x - cols * 0.5f / zoom);
    maxX = std::max(maxX, cols * center.x + cols * 0.5f / zoom);
    minY = std::min(minY, rows * center.y - rows * 0.5f / zoom);
    maxY = std::max(maxY, rows * center.y + rows * 0.5f / zoom);
  }
  // The longer side decides for both axes, which works because cells are square. On 50 columns, a
  // span of 20 cells gives zoom 2.5, while a span of 5 would give 10 and is cut to maxZoom's 5.
  const float span = std::max({maxX - minX, maxY - minY, 0.001f});
  const float target = std::max(std::min(cols / span, maxZoom()), kMinZoom);
  const BoardVec mid{std::clamp((minX + maxX) / 2 / cols, 0.0f, 1.0f), std::clamp((minY + maxY) / 2 / rows, 0.0f, 1.0f)};
  beginFocus(target, mid, viewCenterY, duration);
  needsRedraw = true;
}

void BoardRenderer::toggleZoom() {
  if (isZoomedIn()) {
    // Remembered so that the next zoom-in returns to the same place.
    previousZoomedInCenter = center;
    beginFocus(kMinZoom, {0.5f, 0.5f}, viewCenterY, 0.25);
  } else {
    const float target = model->isSecret.get() ? maxZoom() : 0.9f * maxZoom();
    const BoardVec c{std::clamp(previousZoomedInCenter.x, 0.0f, 1.0f), std::clamp(previousZoomedInCenter.y, 0.0f, 1.0f)};
    beginFocus(target, c, viewCenterY, 0.25);
  }
  needsRedraw = true;
}

// On a 375 by 812 view, k is 1 and u is 200; with an inset of 50 the centre goes to 310 / 812,
// about 0.38 of the height. The board is 375 wide, so showing it 300 wide needs zoom 0.8, or 1 in
// onboarding.
void BoardRenderer::frameResult(Size viewSize, double topInset) {
  const double W = viewSize.width;
  const double H = viewSize.height;
  const bool tall = W > 0 && H / W >= 1.7;
  const double aspect = W > 1 ? H / W : H;
  const double k = aspect < 1.7 ? H / 812 : W / 375;
  const double u = tall ? k * 200 : W * 0.58 / 300 * 200 + H / 812 * 2.4;
  const double D = tall ? 36 : 96;
  const bool onboarding = model->inOnboarding();
  const double targetY = H > 0 ? (k * 60 + u + topInset + (onboarding ? k * D : 0)) / H : viewCenterY;
  const double shown = tall ? 300 : 0.6 * W;
  const auto l = boardLayout(viewSize);
  double target = l.boardW > 0 ? shown / l.boardW : zoom;
  if (onboarding) target *= 1.25;
  // Passed on without the limits that zoomBy applies, so the zoom follows the wanted width alone.
  beginFocus(static_cast<float>(target), {0.5f, 0.5f}, static_cast<float>(targetY), 0.5);
  needsRedraw = true;
  pendingFirstTimelapse = true;
}

BoardCell BoardRenderer::boardCenterCell() const {
  // Ten columns give 4.5 and so column 4; twelve give 5.5 and so column 6.
  return {roundHalfEven(static_cast<double>(model->cols() - 1) / 2), roundHalfEven(static_cast<double>(model->rows() - 1) / 2)};
}

BoardCell BoardRenderer::hintStartCell() const {
  if (isZoomedIn()) {
    const BoardCell c{static_cast<std::int64_t>(std::floor(static_cast<float>(model->cols()) * center.x)),
                      static_cast<std::int64_t>(std::floor(static_cast<float>(model->rows()) * center.y))};
    // center can be exactly 1, which rounds to one past the last cell; the board's middle is used
    // then.
    if (model->isOnBoard(c.col, c.row)) return c;
  }
  return boardCenterCell();
}

void BoardRenderer::showHint(std::int64_t colorIndex) {
  const auto start = hintStartCell();
  // With no unpainted cell of this colour left, the camera stays where it is.
  if (const auto cell = model->nearestUnpaintedCell(colorIndex, start.col, start.row)) focusOnCell(cell->col, cell->row);
}

std::optional<BoardCell> BoardRenderer::findTutorialCell(const BoardTutorialTarget& target) const {
  if (const auto* bonus = target.asBonus()) return model->bonusTutorialCell(bonus->tool);
  const auto start = hintStartCell();
  // A target that is not a bonus must be a drawing target, as asDrawing() is dereferenced
  // unchecked.
  return model->nearestUnpaintedCell(target.asDrawing()->group, start.col, start.row);
}

// ---- per-frame reactions -----------------------------------------------------------------------

void BoardRenderer::reactToModel(Size viewSize) {
  const float m = maxZoom();
  const double f = std::clamp(static_cast<double>((m - zoom) / (m - kMinZoom)), 0.0, 1.0);
  // Small changes are held back, so observers are not notified for each tiny camera step.
  if (std::abs(f - model->zoomedOutFactor.get()) > 0.005) model->zoomedOutFactor.set(f);

  const auto target = model->tutorialTarget.get();
  if (target != activeTutorialTarget_) {
    activeTutorialTarget_ = target;
    tutorialTargetCell_.reset();
    tutorialTargetReadyAt_.reset();
    // The old point is withdrawn first, so it is not shown for the new target or when no cell is
    // found.
    model->tutorialCellPoint.set(std::nullopt);
    if (target) {
      if (const auto cell = findTutorialCell(*target)) {
        tutorialTargetCell_ = cell;
        // The same 0.25 seconds that focusOnCell takes, so the point is published once the camera
        // has arrived.
        tutorialTargetReadyAt_ = now() + 0.25;
        focusOnCell(cell->col, cell->row);
      }
    }
  }

  if (model->selectedIndex.get() != lastSelectedIndex_) {
    lastSelectedIndex_ = model->selectedIndex.get();
    needsRedraw = true;
  }
  // Tokens are compared with the last one seen, so several changes between two frames cause one
  // reaction.
  if (model->hintToken.get() != lastHintToken_) {
    lastHintToken_ = model->hintToken.get();
    // During a tutorial the hint is dropped, not postponed, because its token is already marked as
    // seen.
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
    needsRedraw = true;
    // Comes after the other camera requests, so its move replaces one begun earlier in the same
    // frame.
    frameResult(viewSize, topSafeAreaInset);
  }
  stepFirstTimelapse();
  stepDebugCompletions();
  stepReplayRequest();
}

// Publishes once per target: clearing the ready time stops a second point, and later camera moves
// do not update the first.
void BoardRenderer::publishTutorialPoint(Size viewSize) {
  if (model->tutorialCellPoint.get() || !tutorialTargetCell_ || !tutorialTargetReadyAt_) return;
  if (now() < *tutorialTargetReadyAt_) return;
  const auto p = cellScreenPoint(tutorialTargetCell_->col, tutorialTargetCell_->row, viewSize);
  model->tutorialCellPoint.set(BoardPoint{p.x, p.y});
  tutorialTargetReadyAt_.reset();
}

void BoardRenderer::followResultCenter() {
  // Waits for a focus move to end, since both write viewCenterY.
  if (focusActive || !model->resultHeroCenterY) return;
  if (std::abs(*model->resultHeroCenterY - viewCenterY) > 0.0005f) {
    viewCenterY = *model->resultHeroCenterY;
    needsRedraw = true;
  }
}

}  // namespace dotwell

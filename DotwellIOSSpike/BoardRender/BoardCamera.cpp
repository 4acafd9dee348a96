// The board's camera: layout, screen / board conversions, pan and pinch with their glides, and the
// eased focus moves.
#include <BoardRender/BoardCamera.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Size;

// Keeps the board's view as a zoom, a centre in board fractions and a centre-line height, and
// turns view points into cells and back from them. The conversions and gestures start from
// layout(), which depends on the view size and viewCenterY_ but not on zoom. Gestures change the
// pose at once and leave a per-frame step behind, which stepInertia() plays out; focus moves
// record a start and a target, which stepFocus() interpolates. A running focus move holds back
// stepInertia() and followViewCenterY(), so the caller has to keep calling stepFocus() until it
// lands.
BoardCamera::BoardCamera(std::int64_t cols, std::int64_t rows) : BoardCamera(cols, rows, Pose{}) {}

BoardCamera::BoardCamera(std::int64_t cols, std::int64_t rows, Pose pose)
    : cols_(cols), rows_(rows), zoom_(pose.zoom), center_(pose.center), viewCenterY_(pose.viewCenterY) {}

float BoardCamera::maxZoom() const { return std::max(static_cast<float>(cols_) / 10.0f, 1.0f); }

// The geometric mean suits a zoom that multiplies: with 100 columns the limit is 10, so the switch
// lies at sqrt(10 * 0.85), about 2.9, and not at the arithmetic middle of about 5.4.
bool BoardCamera::isZoomedIn() const { return zoom_ >= std::sqrt(maxZoom() * kMinZoom); }

double BoardCamera::zoomedOutFactor() const {
  const float m = maxZoom();
  // The divisor cannot be zero, as maxZoom() is at least 1 and kMinZoom is 0.85. The clamp matters
  // after frameResult(), which may leave the zoom below kMinZoom.
  return std::clamp(static_cast<double>((m - zoom_) / (m - kMinZoom)), 0.0, 1.0);
}

bool BoardCamera::isStill() const {
  // These comparisons are exact, so they rely on stepInertia() snapping small remainders to 0 and
  // 1.
  return !(focusActive_ || panInertia_.x != 0 || panInertia_.y != 0 || zoomInertia_ != 1);
}

// ---- geometry ------------------------------------------------------------------------------------

BoardLayout BoardCamera::layout(Size viewSize) const {
  const double W = viewSize.width;
  const double H = viewSize.height;
  const double a = W > 0 ? H / W : 0;
  // The view's full width on views taller than 16:9, up to 15 % less towards 4:3.
  const double b = std::min(0.4 * a, 0.5) * (1 - 0.15 * std::clamp((a - 16.0 / 9.0) / (-4.0 / 9.0), 0.0, 1.0));
  BoardLayout l;
  l.boardW = 2 * b * W;
  // Deriving the height from the width keeps cells square, which focusOnCells() relies on when it
  // works out one zoom for both axes.
  l.boardH = l.boardW * static_cast<double>(rows_) / static_cast<double>(cols_);
  l.originX = (W - l.boardW) / 2;
  l.originY = H * viewCenterY_ - l.boardH / 2;
  return l;
}

Point BoardCamera::cellScreenPoint(std::int64_t col, std::int64_t row, Size viewSize) const {
  const auto l = layout(viewSize);
  const double cols = static_cast<double>(cols_);
  const double rows = static_cast<double>(rows_);
  // Adding 0.5 aims at the middle of the cell. The formula is the inverse of boardPoint(), so a
  // change to one has to be made in the other.
  return {l.originX + l.boardW * (((static_cast<double>(col) + 0.5) / cols - center_.x) * zoom_ + 0.5),
          l.originY + l.boardH * (((static_cast<double>(row) + 0.5) / rows - center_.y) * zoom_ + 0.5)};
}

BoardVec BoardCamera::boardPoint(Point p, Size viewSize) const {
  const auto l = layout(viewSize);
  // The negative result also makes hitCell() report no cell for an empty view.
  if (l.boardW <= 0 || l.boardH <= 0) return {-1, -1};
  const double x = (center_.x + ((p.x - l.originX) / l.boardW - 0.5) / zoom_) * static_cast<double>(cols_);
  const double y = (center_.y + ((p.y - l.originY) / l.boardH - 0.5) / zoom_) * static_cast<double>(rows_);
  return {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<BoardCell> BoardCamera::hitCell(Point p, Size viewSize) const {
  const auto b = boardPoint(p, viewSize);
  // The upper bounds are exclusive, so the floor below cannot give an index equal to cols_ or
  // rows_.
  if (b.x < 0 || b.y < 0 || b.x >= static_cast<float>(cols_) || b.y >= static_cast<float>(rows_)) return std::nullopt;
  return BoardCell{static_cast<std::int64_t>(std::floor(b.x)), static_cast<std::int64_t>(std::floor(b.y))};
}

BoardCell BoardCamera::centerCell() const {
  return {static_cast<std::int64_t>(std::floor(static_cast<float>(cols_) * center_.x)),
          static_cast<std::int64_t>(std::floor(static_cast<float>(rows_) * center_.y))};
}

void BoardCamera::clampCenter() {
  center_.x = std::clamp(center_.x, 0.0f, 1.0f);
  center_.y = std::clamp(center_.y, 0.0f, 1.0f);
}

// ---- gestures ------------------------------------------------------------------------------------

bool BoardCamera::pan(Point translation, Size viewSize) {
  // Motion is cancelled before the layout check, so an empty view still ends a focus move and a
  // pan glide.
  focusActive_ = false;
  panInertia_ = {};
  const auto l = layout(viewSize);
  if (l.boardW <= 0 || l.boardH <= 0) return false;
  // The centre moves against the finger, and less when zoomed in: 75 points to the right on a 375
  // point board at zoom 2 shifts it by -75 / 375 / 2 = -0.1.
  const BoardVec delta{static_cast<float>(-translation.x / l.boardW / zoom_),
                       static_cast<float>(-translation.y / l.boardH / zoom_)};
  center_.x += delta.x;
  center_.y += delta.y;
  clampCenter();
  // This is the step before clamping, kept for releasePan().
  lastPanDelta_ = delta;
  return true;
}

void BoardCamera::zoomBy(float scale, Point point, Size viewSize) {
  const auto l = layout(viewSize);
  const float old = zoom_;
  const float next = std::min(std::max(scale * old, kMinZoom), maxZoom());
  zoom_ = next;
  if (l.boardW > 0 && l.boardH > 0) {
    // The board fraction under the point is centre + offset / zoom, so holding it fixed shifts the
    // centre by offset * (1 / old - 1 / next). From zoom 1 to 2 at the board's right edge (offset
    // 0.5) a centre of 0.5 becomes 0.75, and the point still shows fraction 1. At a zoom limit
    // next equals old and nothing shifts.
    const float k = 1 / old - 1 / next;
    center_.x += static_cast<float>((point.x - l.originX) / l.boardW - 0.5) * k;
    center_.y += static_cast<float>((point.y - l.originY) / l.boardH - 0.5) * k;
  }
  clampCenter();
}

void BoardCamera::releasePan() { panInertia_ = lastPanDelta_; }

void BoardCamera::glideZoom(float scalePerFrame, Point point) {
  zoomInertia_ = scalePerFrame;
  lastZoomPoint_ = point;
}

bool BoardCamera::stepInertia(Size viewSize) {
  if (focusActive_) return false;
  bool moved = false;
  // Decay is per call, not per second. A step of 0.01 is followed by 0.0085 and so on, adding up
  // to about 0.067 unless the edge stops it.
  if (std::hypot(panInertia_.x, panInertia_.y) > 0.00005f) {
    center_.x += panInertia_.x;
    center_.y += panInertia_.y;
    clampCenter();
    panInertia_.x *= 0.85f;
    panInertia_.y *= 0.85f;
    moved = true;
  } else {
    panInertia_ = {};
  }
  if (std::abs(zoomInertia_ - 1) > 0.0001f) {
    zoomBy(zoomInertia_, lastZoomPoint_, viewSize);
    // Only the excess over 1 decays: 1.1 is followed by 1.08, then 1.064.
    zoomInertia_ = 1 + (zoomInertia_ - 1) * 0.8f;
    moved = true;
  } else {
    zoomInertia_ = 1;
  }
  return moved;
}

void BoardCamera::stop() {
  focusActive_ = false;
  panInertia_ = {};
  zoomInertia_ = 1;
}

// ---- focus moves ---------------------------------------------------------------------------------

void BoardCamera::focus(Pose target, double duration, double now) {
  // Starting from the current pose lets a new move take over from a running one without a jump.
  focusFrom_ = pose();
  focusTarget_ = target;
  focusDuration_ = duration;
  focusStart_ = now;
  focusActive_ = true;
  panInertia_ = {};
  zoomInertia_ = 1;
}

bool BoardCamera::stepFocus(double now) {
  if (!focusActive_) return false;
  // A duration of zero or less lands on the first step.
  const double t = focusDuration_ > 0 ? std::clamp((now - focusStart_) / focusDuration_, 0.0, 1.0) : 1.0;
  const float e = static_cast<float>((1 - std::cos(std::numbers::pi * t)) / 2);
  // Interpolating the ratio makes zooming look even: halfway from 1 to 4 is 2, not 2.5.
  zoom_ = focusFrom_.zoom * std::pow(focusTarget_.zoom / focusFrom_.zoom, e);
  viewCenterY_ = focusFrom_.viewCenterY + e * (focusTarget_.viewCenterY - focusFrom_.viewCenterY);
  center_ = {focusFrom_.center.x + e * (focusTarget_.center.x - focusFrom_.center.x),
             focusFrom_.center.y + e * (focusTarget_.center.y - focusFrom_.center.y)};
  clampCenter();
  if (t >= 1) {
    // Land exactly on the targets; the eased power above can miss them by a rounding step.
    zoom_ = focusTarget_.zoom;
    viewCenterY_ = focusTarget_.viewCenterY;
    center_ = focusTarget_.center;
    clampCenter();
    focusActive_ = false;
  }
  return true;
}

void BoardCamera::focusOnCell(std::int64_t col, std::int64_t row, double now) {
  const float cols = static_cast<float>(cols_);
  const float rows = static_cast<float>(rows_);
  focus({maxZoom(), {(static_cast<float>(col) + 0.5f) / cols, (static_cast<float>(row) + 0.5f) / rows}, viewCenterY_},
        0.25, now);
}

bool BoardCamera::focusOnCells(const std::vector<BoardCell>& cells, bool tight, double duration, double now) {
  if (cells.empty() || cols_ < 1 || rows_ < 1) return false;
  const float cols = static_cast<float>(cols_);
  const float rows = static_cast<float>(rows_);
  // A cell covers a whole unit, so its far edge is its index plus 1.
  float minX = static_cast<float>(cells.front().col), maxX = minX + 1;
  float minY = static_cast<float>(cells.front().row), maxY = minY + 1;
  for (const auto& c : cells) {
    minX = std::min(minX, static_cast<float>(c.col));
    maxX = std::max(maxX, static_cast<float>(c.col) + 1);
    minY = std::min(minY, static_cast<float>(c.row));
    maxY = std::max(maxY, static_cast<float>(c.row) + 1);
  }
  if (!tight) {
    // Including the visible range makes the span at least cols / zoom_, so this move does not zoom
    // in unless kMinZoom raises the target.
    minX = std::min(minX, cols * center_.x - cols * 0.5f / zoom_);
    maxX = std::max(maxX, cols * center_.x + cols * 0.5f / zoom_);
    minY = std::min(minY, rows * center_.y - rows * 0.5f / zoom_);
    maxY = std::max(maxY, rows * center_.y + rows * 0.5f / zoom_);
  }
  const float span = std::max({maxX - minX, maxY - minY, 0.001f});
  // With 100 columns, cells spanning 20 columns and 5 rows give 100 / 20 = 5, while a single cell
  // would give 100 and is held to the limit of 10.
  const float target = std::max(std::min(cols / span, maxZoom()), kMinZoom);
  const BoardVec mid{std::clamp((minX + maxX) / 2 / cols, 0.0f, 1.0f),
                     std::clamp((minY + maxY) / 2 / rows, 0.0f, 1.0f)};
  focus({target, mid, viewCenterY_}, duration, now);
  return true;
}

void BoardCamera::toggleZoom(bool secret, double now) {
  if (isZoomedIn()) {
    // Stored before the move starts, since stepFocus() then carries center_ to the middle.
    previousZoomedInCenter_ = center_;
    focus({kMinZoom, {0.5f, 0.5f}, viewCenterY_}, 0.25, now);
  } else {
    const float target = secret ? maxZoom() : 0.9f * maxZoom();
    const BoardVec c{std::clamp(previousZoomedInCenter_.x, 0.0f, 1.0f),
                     std::clamp(previousZoomedInCenter_.y, 0.0f, 1.0f)};
    focus({target, c, viewCenterY_}, 0.25, now);
  }
}

void BoardCamera::frameResult(Size viewSize, double topInset, bool onboarding, double now) {
  const double W = viewSize.width;
  const double H = viewSize.height;
  const bool tall = W > 0 && H / W >= 1.7;
  const double aspect = W > 1 ? H / W : H;
  const double k = aspect < 1.7 ? H / 812 : W / 375;
  const double u = tall ? k * 200 : W * 0.58 / 300 * 200 + H / 812 * 2.4;
  const double D = tall ? 36 : 96;
  // On a 375 by 812 view with an inset of 50, k is 1 and u is 200, so the line goes to (60 + 200 +
  // 50) / 812, about 0.38.
  const double targetY = H > 0 ? (k * 60 + u + topInset + (onboarding ? k * D : 0)) / H : viewCenterY_;
  const double shown = tall ? 300 : 0.6 * W;
  const auto l = layout(viewSize);
  double target = l.boardW > 0 ? shown / l.boardW : zoom_;
  if (onboarding) target *= 1.25;
  // The zoom is passed on without the gesture limits: 300 / 375 gives 0.8, below kMinZoom.
  focus({static_cast<float>(target), {0.5f, 0.5f}, static_cast<float>(targetY)}, 0.5, now);
}

bool BoardCamera::followViewCenterY(float y) {
  // The negated comparison also rejects a NaN height.
  if (focusActive_ || !(std::abs(y - viewCenterY_) > 0.0005f)) return false;
  viewCenterY_ = y;
  return true;
}

}  // namespace dotwell

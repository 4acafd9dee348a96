// The editor canvas: geometry (fit, zoom, pan), the touch rules, the reactions to the session's
// signals and the two timers. Its drawing is in PixelEditorCanvasDrawing.cpp.
#include <Editor/PixelEditorCanvasUIView.h>

#include <Editor/Engine/PixelEditorSession.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/Touch.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Rect;

namespace {

// Turns zoom, pan and the bounds into the grid's square, which cell lookup, handle sizing and
// drawing all read through canvasRect(). A first finger is held as a deferred tap, becomes a
// stroke once it has moved far enough, and gives way to a pinch when a second finger is on the
// view. Session signals lead mainly to rerender(), which rebuilds both images and asks for a
// redraw. The timers sleep without owning the view and check a shared flag on waking.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

platform::Nanoseconds seconds(double s) {
  return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(s));
}

/// Sleeps; a cancelled sleep counts as finished (the caller checks its own flag after it).
platform::Task<void> pause(double s) {
  try {
    co_await platform::sleep(seconds(s));
  } catch (...) {
  }
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

/// The touches of this callback on the view: the event's for the view, else the callback's own.
platform::ui::TouchSet touchesOnView(const platform::ui::View* view, const platform::ui::TouchSet& touches,
                                     const platform::ui::Event& event) {
  auto onView = event.touchesFor(view);
  return onView.empty() ? touches : onView;
}

platform::Task<void> clearFootprintLater(std::weak_ptr<PixelEditorCanvasUIView> weak, std::shared_ptr<bool> cancelled) {
  co_await pause(PixelEditorCanvasUIView::kFootprintSeconds);
  if (*cancelled) co_return;
  if (auto view = weak.lock()) view->session->clearBrushFootprint();
}

platform::Task<void> flashLater(std::weak_ptr<PixelEditorCanvasUIView> weak, std::shared_ptr<bool> cancelled) {
  // Off, on, off, on at 125 ms a step; the highlight is cleared straight after the last step,
  // about half a second in.
  static constexpr double kAlphas[] = {0, 1, 0, 1};
  for (const double alpha : kAlphas) {
    co_await pause(PixelEditorCanvasUIView::kFlashStepSeconds);
    if (*cancelled) co_return;
    // Locked anew at each step and released before the next sleep, so a view dropped in mid-flash
    // can be destroyed.
    auto view = weak.lock();
    if (!view) co_return;
    view->highlightAlpha = alpha;
    view->setNeedsDisplay();
  }
  auto view = weak.lock();
  if (!view) co_return;
  view->highlightAlpha = 1;
  if (view->session->highlightedColorIndex >= 0) {
    // Set to -1 before the signal goes out: the view's own handler, flashHighlight(), then finds
    // no highlight and starts no new flash.
    view->session->highlightedColorIndex = -1;
    view->session->onColorHighlightChanged.emit();
  }
}

}  // namespace

// Connecting needs shared_from_this(), which works only once a shared pointer owns the view, so it
// cannot move into the constructor. A view built by the constructor alone gets no signals and has
// no image.
std::shared_ptr<PixelEditorCanvasUIView> PixelEditorCanvasUIView::make(std::shared_ptr<PixelEditorSession> session) {
  auto view = std::make_shared<PixelEditorCanvasUIView>(std::move(session));
  view->connectSignals();
  view->rerender();
  return view;
}

PixelEditorCanvasUIView::PixelEditorCanvasUIView(std::shared_ptr<PixelEditorSession> session)
    : session(std::move(session)) {
  setBackgroundColor(platform::ui::Color::whiteColor());
}

// Pending timers wake up, find no view and end; they never touch the session after this.
PixelEditorCanvasUIView::~PixelEditorCanvasUIView() = default;

void PixelEditorCanvasUIView::connectSignals() {
  const auto weak = std::weak_ptr<PixelEditorCanvasUIView>(
      std::static_pointer_cast<PixelEditorCanvasUIView>(shared_from_this()));
  // Wraps a handler so that it ignores whatever arguments a signal sends and does nothing once the
  // view is gone; the session may therefore outlive the view.
  const auto on = [weak](auto body) {
    return [weak, body](const auto&...) {
      if (auto view = weak.lock()) body(*view);
    };
  };
  auto& s = *session;
  const auto rerenderIt = on([](PixelEditorCanvasUIView& v) { v.rerender(); });
  s.onDocumentChanged.connect(rerenderIt);
  s.onPreviewChanged.connect(rerenderIt);
  s.onSelectionChanged.connect(rerenderIt);
  s.onViewModeChanged.connect(rerenderIt);
  s.onPaletteChanged.connect(rerenderIt);
  s.onGridResized.connect(on([](PixelEditorCanvasUIView& v) {
    // Reset before rerender(), which works out the handle grab radius from the cell size at the
    // current zoom.
    v.zoom = 1.0;
    v.pan = {};
    v.rerender();
  }));
  s.onColorHighlightChanged.connect(on([](PixelEditorCanvasUIView& v) { v.flashHighlight(); }));
  s.onBrushFootprintChanged.connect(on([](PixelEditorCanvasUIView& v) {
    v.restartFootprintTimer();
    v.rerender();
  }));
  s.onResizeLimitReached.connect(on([](PixelEditorCanvasUIView& v) { v.setNeedsDisplay(); }));
}

// ---- Geometry -----------------------------------------------------------------------------------

Rect PixelEditorCanvasUIView::canvasRect() const {
  const auto b = bounds();
  // In a 400 x 600 view at zoom 2 without pan, the side is 800 and the square starts at (-200,
  // -100).
  const double side = std::min(b.width(), b.height()) * zoom;
  return {b.midX() - side / 2 + pan.x, b.midY() - side / 2 + pan.y, side, side};
}

// The device's own screen, whose pixels the handles (44 of them across), their grab radius and the
// grid lines' fade are sized in. A desktop window shows that screen at its own density, often one
// pixel a point: read from the window, a handle would be three times the phone's size there and
// hide the few cells of the selection it moves.
double PixelEditorCanvasUIView::screenScale() const { return platform::DeviceProfile::current().scale; }

double PixelEditorCanvasUIView::devicePixelsPerCell() const {
  return canvasRect().width() / static_cast<double>(std::max<std::int64_t>(session->grid.size, 1)) * screenScale();
}

std::pair<std::int64_t, std::int64_t> PixelEditorCanvasUIView::cellAt(Point point) const {
  const auto r = canvasRect();
  const auto n = static_cast<double>(session->grid.size);
  if (r.width() <= 0) return {-1, -1};
  // Floor rather than a plain cast, which would round towards zero: in a 400-point square of 16
  // cells, a point 10 left of the edge gives -0.4 and so column -1, not column 0. The right edge
  // itself gives 16.
  const auto col = static_cast<std::int64_t>(std::floor((point.x - r.minX()) / r.width() * n));
  const auto row = static_cast<std::int64_t>(std::floor((point.y - r.minY()) / r.height() * n));
  return {row, col};
}

void PixelEditorCanvasUIView::zoomBy(double factor, Point focal) {
  double next = zoom * factor;
  next = next <= kMinZoom ? kMinZoom : std::min(next, kMaxZoom);
  // At a zoom limit the pan stays as it is too, so pinching on does not make the grid drift.
  if (std::abs(next - zoom) <= kEpsilon) return;
  const auto b = bounds();
  const Point d{focal.x - b.midX(), focal.y - b.midY()};
  const double ratio = next / zoom;
  // Keeps the grid point under the focal point in place by scaling the distance from there to the
  // grid's centre. With d.x = 100, pan.x = 20 and a ratio of 2, pan.x becomes 100 + (20 - 100) * 2
  // = -60.
  pan = {d.x + (pan.x - d.x) * ratio, d.y + (pan.y - d.y) * ratio};
  zoom = next;
  clampPan();
  setNeedsDisplay();
}

// Lets the grid's near edge go at most 40% of the view's width or height past the view's centre.
// The view's own edge lies at 50%, so a strip of a tenth of the view still shows grid, or the
// whole grid if it is smaller than that.
void PixelEditorCanvasUIView::clampPan() {
  const auto b = bounds();
  const double half = std::min(b.width(), b.height()) * zoom * 0.5;
  const double lx = half + b.width() * 0.5 * 0.8;
  const double ly = half + b.height() * 0.5 * 0.8;
  pan = {std::clamp(pan.x, -lx, lx), std::clamp(pan.y, -ly, ly)};
}

void PixelEditorCanvasUIView::fitResizeFrame() {
  const auto* resize = session->pendingPreview<ResizePreview>();
  if (!resize) return;
  const auto b = bounds();
  const double s = std::min(b.width(), b.height());
  const double n = static_cast<double>(std::max<std::int64_t>(session->grid.size, 1));
  // The new frame's height at zoom 1. With a shorter side of 400, 16 cells and rows -4 to 20, it
  // is 25 * 24 = 600, so the zoom becomes 0.5 and the frame 300 points high.
  const double h = s / n * static_cast<double>(resize->maxRow - resize->minRow);
  if (!(h > 0)) return;
  zoom = std::clamp(0.75 * s / h, kMinZoom, kMaxZoom);
  // Moves the frame's centre to the view's centre. In that example, columns 0 to 24 have their
  // centre at 12 / 16 = 0.75 of the grid, so pan.x is 0.25 * -400 * 0.5 = -50. The zoom must be
  // set first, as it is a factor here.
  pan = {(static_cast<double>(resize->minCol + resize->maxCol) / 2 / n - 0.5) * (-s) * zoom,
         (static_cast<double>(resize->minRow + resize->maxRow) / 2 / n - 0.5) * (-s) * zoom};
  setNeedsDisplay();
}

void PixelEditorCanvasUIView::setGridVisible(bool visible) {
  // The hosting code calls this on every rebuild; an unchanged choice must not cost a redraw.
  if (visible == gridVisible) return;
  gridVisible = visible;
  setNeedsDisplay();
}

void PixelEditorCanvasUIView::rerender() {
  const auto& bytes = renderer.render(*session);
  const auto n = session->grid.size;
  // Four bytes for each cell are required, as the loop below indexes both bitmaps by the buffer's
  // size. Otherwise both images are dropped.
  if (n >= 1 && bytes.size() == static_cast<std::size_t>(n * n * 4)) {
    // The renderer's colours are straight; the bitmap an image is made of holds premultiplied
    // colour, so every pixel is multiplied by its alpha here (a half-transparent cell would
    // otherwise show too bright).
    platform::ui::Bitmap bitmap(static_cast<int>(n), static_cast<int>(n));
    // The same cells over the checkerboard (one square a cell, dark where row + column is odd):
    // the redraw shows this one opaque image instead of a fill per square under the grid image.
    platform::ui::Bitmap checkered(static_cast<int>(n), static_cast<int>(n));
    auto* out = bitmap.data();
    auto* shown = checkered.data();
    // One channel of a premultiplied colour over an opaque one, with the division by 255 done by
    // rounding shifts. For alpha 128 over 235, t is 29973 and the background adds 117. The sum
    // cannot pass 255: the source is at most alpha, the background's share at most 255 - alpha.
    const auto over = [](unsigned source, unsigned alpha, unsigned under) {
      const unsigned t = under * (255 - alpha) + 0x80;
      return static_cast<std::uint8_t>(source + (((t >> 8) + t) >> 8));
    };
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
      const unsigned a = bytes[i + 3];
      // Adding 127 rounds to nearest: 201 at alpha 128 gives 101, where plain division would give
      // 100.
      out[i] = static_cast<std::uint8_t>((bytes[i] * a + 127) / 255);
      out[i + 1] = static_cast<std::uint8_t>((bytes[i + 1] * a + 127) / 255);
      out[i + 2] = static_cast<std::uint8_t>((bytes[i + 2] * a + 127) / 255);
      out[i + 3] = static_cast<std::uint8_t>(a);
      const std::size_t cell = i / 4;
      // Cells run row by row: with n = 16, cell 17 is row 1, column 1, an even sum and so a light
      // square. The fallback in draw() uses the same pattern.
      const bool dark = (cell / static_cast<std::size_t>(n) + cell % static_cast<std::size_t>(n)) % 2 == 1;
      const std::uint8_t* square = dark ? kCheckerDarkBytes : kCheckerLightBytes;
      for (std::size_t k = 0; k < 3; ++k) shown[i + k] = over(out[i + k], a, square[k]);
      shown[i + 3] = 255;
    }
    canvasImage.emplace(std::move(bitmap), 1.0);
    checkeredImage_.emplace(std::move(checkered), 1.0);
  } else {
    canvasImage.reset();
    checkeredImage_.reset();
  }
  const double p = devicePixelsPerCell();
  // The radius in whole cells, rounded up: at 25 device pixels a cell, 60 / 25 = 2.4 gives 3.
  // Large cells still get 1 and tiny ones no more than 4. While the view has no size, the session
  // keeps its former value.
  if (p > 0 && canvasRect().width() > 0)
    session->handleGrabCellRadius = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(kGrabDevicePixels / p)), 1, 4);
  setNeedsDisplay();
}

// ---- Timers -------------------------------------------------------------------------------------

void PixelEditorCanvasUIView::flashHighlight() {
  // The flag goes up before the cancel, so it is already set whenever the interrupted sleep
  // resumes.
  if (flashCancelled_) *flashCancelled_ = true;
  if (highlightAnimator_.isValid()) highlightAnimator_.cancel();
  setNeedsDisplay();
  if (session->highlightedColorIndex < 0) return;
  // A fresh flag for each run: the old task keeps its own, which stays true, so a restart cannot
  // revive it.
  flashCancelled_ = std::make_shared<bool>(false);
  highlightAnimator_ = platform::spawn(
      platform::mainExecutor(),
      flashLater(std::static_pointer_cast<PixelEditorCanvasUIView>(shared_from_this()), flashCancelled_));
}

// Each change of the footprint starts the full delay again; when there is no footprint left, the
// old timer is only stopped.
void PixelEditorCanvasUIView::restartFootprintTimer() {
  if (footprintCancelled_) *footprintCancelled_ = true;
  if (footprintClearTask_.isValid()) footprintClearTask_.cancel();
  if (!session->brushFootprint) return;
  footprintCancelled_ = std::make_shared<bool>(false);
  footprintClearTask_ = platform::spawn(
      platform::mainExecutor(),
      clearFootprintLater(std::static_pointer_cast<PixelEditorCanvasUIView>(shared_from_this()), footprintCancelled_));
}

// ---- Touches ------------------------------------------------------------------------------------

void PixelEditorCanvasUIView::cancelStrokeIfActive() {
  // Reads strokeActive but leaves it set, so callers must clear it after this call, not before.
  if (strokeActive) session->cancelStroke();
}

void PixelEditorCanvasUIView::startPinch(const platform::ui::TouchSet& onView) {
  cancelStrokeIfActive();
  strokeActive = false;
  tapDeferred = false;
  // With no tracked finger, the one left over after a pinch can neither tap nor draw.
  strokeTouch.reset();
  if (onView.size() < 2) return;
  const auto a = onView.touches()[0]->locationIn(this);
  const auto b = onView.touches()[1]->locationIn(this);
  pinching = true;
  // The baseline that the first pinch move is measured against.
  lastPinchFocal = midpoint(a, b);
  lastPinchDistance = distance(a, b);
}

void PixelEditorCanvasUIView::touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  const auto onView = touchesOnView(this, touches, event);
  // A third finger also lands here and restarts the pinch from a new baseline, so the view does
  // not jump.
  if (onView.size() >= 2) {
    startPinch(onView);
    return;
  }
  const auto* touch = touches.first();
  if (!touch) return;
  strokeTouch = touch->identifier();
  touchStartPoint = touch->locationIn(this);
  tapDeferred = true;
  strokeActive = false;
}

namespace {
// Null when no finger is tracked or the tracked one is not in the set; callers then ignore the
// event, so another finger cannot steer the stroke.
const platform::ui::Touch* findTouch(const platform::ui::TouchSet& set, std::optional<std::uint64_t> id) {
  if (!id) return nullptr;
  for (const auto& t : set)
    if (t->identifier() == *id) return t.get();
  return nullptr;
}
}  // namespace

void PixelEditorCanvasUIView::touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  const auto onView = touchesOnView(this, touches, event);
  if (pinching) {
    std::vector<const platform::ui::Touch*> live;
    for (const auto& t : onView)
      if (t->isActive()) live.push_back(t.get());
    // One finger alone does not move the view, and while pinching stays set it cannot start a
    // stroke either.
    if (live.size() < 2) return;
    const auto a = live[0]->locationIn(this);
    const auto b = live[1]->locationIn(this);
    const double d = distance(a, b);
    const Point m = midpoint(a, b);
    // Fingers moving together keep their distance, so the factor is 1, zoomBy() returns early and
    // only the pan below acts. Fingers that started on one spot give no ratio; zooming then waits
    // for the next move.
    if (lastPinchDistance > kEpsilon) zoomBy(d / lastPinchDistance, m);
    pan = {pan.x + m.x - lastPinchFocal.x, pan.y + m.y - lastPinchFocal.y};
    // zoomBy() clamped before the midpoint's movement was added, so the pan needs clamping again.
    clampPan();
    lastPinchFocal = m;
    lastPinchDistance = d;
    setNeedsDisplay();
    return;
  }
  if (onView.size() >= 2) {
    startPinch(onView);
    return;
  }
  const auto* touch = findTouch(touches, strokeTouch);
  if (!touch) return;
  const auto location = touch->locationIn(this);
  if (tapDeferred) {
    if (distance(location, touchStartPoint) < kTapSlop) return;
    tapDeferred = false;
    strokeActive = true;
    // The stroke begins in the cell where the finger went down, not where it passed the slop. The
    // same event then goes on to touchMoved() with the present cell, so the first stretch is not
    // lost.
    const auto [row, col] = cellAt(touchStartPoint);
    session->beginStroke(row, col);
  }
  if (strokeActive && session->activeTool) {
    const auto [row, col] = cellAt(location);
    session->activeTool->touchMoved(*session, row, col);
  }
}

void PixelEditorCanvasUIView::touchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  if (pinching) {
    std::size_t live = 0;
    for (const auto& t : touchesOnView(this, touches, event))
      if (t->isActive()) ++live;
    // The pinch ends when at most one finger is still active; a later second finger starts a new
    // one.
    if (live <= 1) pinching = false;
    return;
  }
  const auto* touch = findTouch(touches, strokeTouch);
  if (!touch) return;
  const auto [row, col] = cellAt(touch->locationIn(this));
  if (tapDeferred) {
    // Still deferred means no reported move reached the slop; the tap goes to the cell under the
    // lifting finger.
    session->tap(row, col);
  } else if (strokeActive) {
    if (session->activeTool) session->activeTool->touchEnded(*session, row, col);
    session->endStroke();
    // Refitting waits for the end of the stroke, as a changed zoom or pan would shift the cells
    // under a dragging finger.
    if (session->pendingPreview<ResizePreview>()) fitResizeFrame();
  }
  strokeTouch.reset();
  strokeActive = false;
  tapDeferred = false;
}

// A stroke is rolled back here rather than ended, and a deferred tap is dropped without reaching
// the session.
void PixelEditorCanvasUIView::touchesCancelled(const platform::ui::TouchSet&, const platform::ui::Event&) {
  cancelStrokeIfActive();
  strokeTouch.reset();
  strokeActive = false;
  tapDeferred = false;
  pinching = false;
}

}  // namespace dotwell

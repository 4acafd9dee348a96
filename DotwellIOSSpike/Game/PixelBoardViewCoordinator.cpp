// The stroke state machine, the two-finger gestures and the finger feedback of the board view.
#include <Game/PixelBoardViewCoordinator.h>

#include <Game/BoardMTKView.h>
#include <Game/PaintParticles.h>

#include <BoardModel/BoardModel.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/KeptDrawingMemory.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>

#include <chrono>
#include <cmath>

namespace dotwell {

using platform::ui::Point;
using platform::ui::TouchSet;

namespace {

double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

BoardPoint boardPoint(Point p) { return {p.x, p.y}; }

// The token's value means nothing by itself; it only has to change. Two equal events in a row
// still give two different values, which setting a flag to true twice would not.
void bump(platform::Published<std::int64_t>& token) { token.set(token.get() + 1); }

}  // namespace

PixelBoardView::Coordinator::~Coordinator() {
  releaseTintedParticleImages();
  // The board's number atlas and its view's screen-sized frames were drawn through memory kept
  // for the next of their size; none comes once the board is closed.
  platform::ui::releaseKeptDrawingMemory();
}

const char* toString(StrokeMode mode) {
  switch (mode) {
    case StrokeMode::Painting:
      return "painting";
    case StrokeMode::Undecided:
      return "undecided";
    case StrokeMode::Panning:
      return "panning";
  }
  // Reached only by a value outside the three enumerators. The switch has no default, so a
  // compiler can point out a mode added later without a name here.
  return "undecided";
}

// Null both when no touch owns a stroke and when the owner is not among `touches`. The move, end
// and cancel handlers rely on this to ignore every other finger. The pointer is borrowed from the
// set, so it must not be kept past the callback.
const platform::ui::Touch* PixelBoardView::Coordinator::primaryIn(const TouchSet& touches) const {
  if (!primaryTouch) return nullptr;
  for (const auto& t : touches) {
    if (t->identifier() == *primaryTouch) return t.get();
  }
  return nullptr;
}

bool PixelBoardView::Coordinator::inputBlocked() const {
  const auto m = model.lock();
  // A model that is gone counts as not blocked, so callers still have to check the model
  // themselves before using it.
  return m && m->fireworksInputBlocked.get();
}

bool PixelBoardView::Coordinator::boardComplete() const {
  const auto m = model.lock();
  // A board with nothing to paint would pass the count test with 0 >= 0; the `foreground() >= 1`
  // test keeps it from being taken for complete.
  return m && m->foreground() >= 1 && m->paintedCount.get() >= m->foreground();
}

int PixelBoardView::Coordinator::activeTouchCount(const platform::ui::Event* event) {
  if (!event) return 0;
  int n = 0;
  for (const auto& t : event->allTouches()) {
    if (t->isActive()) ++n;
  }
  return n;
}

void PixelBoardView::Coordinator::boardTouchesBegan(const TouchSet& touches, const platform::ui::Event* event,
                                                    BoardMTKView& boardView) {
  if (!renderer || inputBlocked()) return;
  if (primaryTouch) {
    // A further finger came down during a stroke: the stroke is over, the two-finger gestures
    // take the board.
    endStroke(true);
    // With no primary touch, the later moves and the lift of the first finger are ignored, so the
    // stroke just ended cannot be ended twice.
    primaryTouch.reset();
    return;
  }
  if (activeTouchCount(event) >= 2) {
    // Several fingers came down together: no stroke, nothing ended.
    endStroke(false);
    primaryTouch.reset();
    return;
  }
  const platform::ui::Touch* touch = touches.first();
  // Leaving before `primaryTouch` is set is what keeps a complete board from starting a stroke:
  // the later handlers find no owner and return.
  if (!touch || boardComplete()) return;
  const Point p = touch->locationIn(&boardView);
  const platform::ui::Size size = boardView.bounds().size;
  primaryTouch = touch->identifier();
  strokeStart = p;
  lastPanPoint = p;
  // Cleared only here, as a new primary touch begins, so `boardMovedToken` is bumped at most once
  // per touch.
  reportedBoardMove = false;
  const auto m = model.lock();
  const BoardTool tool = m ? m->tool.get() : BoardTool::paint;
  // Without a model, with another tool, or on a cell the tool would not paint, the touch stays
  // undecided: nothing is applied until it travels past the slop or is lifted.
  if (!m || (tool != BoardTool::paint && tool != BoardTool::magicFinger) || !renderer->touchWouldPaint(p, size)) {
    strokeMode = StrokeMode::Undecided;
    return;
  }
  strokeMode = StrokeMode::Painting;
  if (tool == BoardTool::paint) {
    m->paintTouching.set(true);
    m->paintFingerPoint.set(boardPoint(p));
  }
  // The spray follows the renderer's answer: a touch it does not accept leaves the emitter as it
  // was.
  if (renderer->beginTouch(p, size)) updateFingerEmitter(p);
}

void PixelBoardView::Coordinator::boardTouchesMoved(const TouchSet& touches, const platform::ui::Event*,
                                                    BoardMTKView& boardView) {
  const platform::ui::Touch* touch = primaryIn(touches);
  if (!renderer || !touch) return;
  if (inputBlocked()) {
    primaryTouch.reset();
    endStroke(false);
    return;
  }
  if (boardComplete()) {
    // The stroke's own last cell can complete the board. The lift that follows finds no primary
    // touch and returns early, so the token for a painting touch has to be bumped here.
    endStroke(strokeMode == StrokeMode::Painting);
    primaryTouch.reset();
    return;
  }
  const Point p = touch->locationIn(&boardView);
  const platform::ui::Size size = boardView.bounds().size;
  const auto m = model.lock();
  // The distance is the straight line from where the finger landed, not the length of its path,
  // and must exceed the slop: 3 across and 4 down is exactly 5 and does not count, 4 across and 4
  // down is about 5.66 and does.
  if (!reportedBoardMove && distanceBetween(strokeStart, p) > slideSlop) {
    reportedBoardMove = true;
    if (m) bump(m->boardMovedToken);
  }
  switch (strokeMode) {
    case StrokeMode::Painting: {
      // The tool is read again at each move, so only the point that belongs to the current tool is
      // published.
      if (m && m->tool.get() == BoardTool::magicFinger) m->magicFingerPoint.set(boardPoint(p));
      if (m && m->tool.get() == BoardTool::paint) m->paintFingerPoint.set(boardPoint(p));
      if (renderer->continueStroke(p, size)) updateFingerEmitter(p);
      break;
    }
    case StrokeMode::Undecided:
      if (distanceBetween(strokeStart, p) > slideSlop) {
        strokeMode = StrokeMode::Panning;
        // The first step covers the slop already travelled.
        renderer->pan(p - lastPanPoint, size);
      }
      break;
    case StrokeMode::Panning:
      renderer->pan(p - lastPanPoint, size);
      break;
  }
  lastPanPoint = p;
}

void PixelBoardView::Coordinator::boardTouchesEnded(const TouchSet& touches, const platform::ui::Event*,
                                                    BoardMTKView& boardView) {
  const platform::ui::Touch* touch = primaryIn(touches);
  if (!renderer || !touch) return;
  // Cleared before the mode is handled, so every path below leaves the board ready for a new
  // stroke.
  primaryTouch.reset();
  const Point p = touch->locationIn(&boardView);
  const auto m = model.lock();
  switch (strokeMode) {
    case StrokeMode::Painting:
      // `endStroke(true)` bumps `inputCompleteToken` itself, hence the return: falling through to
      // the end would count one touch twice.
      endStroke(true);
      return;
    case StrokeMode::Undecided:
      // A tap: the current tool once at the lift point (a fill, a bomb, fireworks or a paint touch).
      if (!boardComplete() && renderer->beginTouch(p, boardView.bounds().size)) {
        updateFingerEmitter(p);
        // The touch is over, so no move or lift will stop the spray; a timer does it after 100 ms,
        // and does nothing if the coordinator is gone by then.
        std::weak_ptr<Coordinator> weak = weak_from_this();
        platform::Clock::shared().schedule(std::chrono::milliseconds(100), platform::RunLoop::main().executor(),
                                           [weak] {
                                             if (auto self = weak.lock()) self->stopFingerEmitter();
                                           });
      }
      // A tap does not pass through `endStroke`, so the magic finger's flag is cleared here.
      if (m && m->tool.get() == BoardTool::magicFinger) m->magicTouching.set(false);
      break;
    case StrokeMode::Panning:
      renderer->releasePan();
      break;
  }
  // Reached by taps and pans alike, so a tap that changed nothing still reports a finished touch.
  if (m) bump(m->inputCompleteToken);
}

void PixelBoardView::Coordinator::boardTouchesCancelled(const TouchSet& touches, const platform::ui::Event*,
                                                        BoardMTKView&) {
  // The renderer is not required here, unlike in the other handlers, because clearing the finger
  // feedback does not need it.
  if (!primaryIn(touches)) return;
  primaryTouch.reset();
  switch (strokeMode) {
    case StrokeMode::Painting:
      endStroke(true);
      break;
    // An undecided touch applies its tool only when lifted, so a cancelled one has nothing to end
    // and reports nothing.
    case StrokeMode::Undecided:
      break;
    case StrokeMode::Panning:
      if (renderer) renderer->releasePan();
      if (auto m = model.lock()) bump(m->inputCompleteToken);
      break;
  }
}

// Leaves `primaryTouch` and `strokeMode` alone; resetting the owner is the caller's part. It may
// run with no stroke under way, as it then only switches feedback off. The emitter is stopped
// before the model is looked up, so the spray ends even when the model is gone.
void PixelBoardView::Coordinator::endStroke(bool completed) {
  stopFingerEmitter();
  const auto m = model.lock();
  if (!m) return;
  // Cleared whatever the tool is now, since the tool may have changed after the touch began.
  m->paintTouching.set(false);
  if (m->tool.get() == BoardTool::magicFinger) m->magicTouching.set(false);
  if (completed) bump(m->inputCompleteToken);
}

bool PixelBoardView::Coordinator::shouldReceiveTouch(platform::ui::GestureRecognizer&,
                                                     const platform::ui::Touch& touch) {
  const auto v = view.lock();
  if (!v) return true;
  return v->inTouchBand(touch.locationIn(v.get()));
}

void PixelBoardView::Coordinator::onPan(platform::ui::PanGestureRecognizer& recognizer) {
  const auto v = view.lock();
  if (!renderer || !v || boardComplete() || inputBlocked()) return;
  switch (recognizer.state()) {
    case platform::ui::GestureState::Ended:
    case platform::ui::GestureState::Cancelled:
      renderer->releasePan();
      break;
    case platform::ui::GestureState::Changed:
      renderer->pan(recognizer.translationIn(v.get()), v->bounds().size);
      // Each call passes only the movement since the last one.
      recognizer.setTranslation({0, 0}, v.get());
      break;
    default:
      break;
  }
}

void PixelBoardView::Coordinator::onPinch(platform::ui::PinchGestureRecognizer& recognizer) {
  const auto v = view.lock();
  if (!renderer || !v || boardComplete() || inputBlocked()) return;
  switch (recognizer.state()) {
    case platform::ui::GestureState::Ended:
    case platform::ui::GestureState::Cancelled:
      // The factor has to come from the stored copy: each change resets the recognizer's scale to
      // 1, so reading it here would lose the speed of the last step.
      renderer->glideZoom(lastZoomScale, lastZoomPoint);
      break;
    case platform::ui::GestureState::Changed: {
      const auto s = static_cast<float>(recognizer.scale());
      const Point at = recognizer.locationIn(v.get());
      if (renderer->camera().isFocusing()) {
        // A pinch takes the board from a running focus move.
        auto camera = renderer->camera();
        camera.stop();
        renderer->setCamera(camera);
      }
      renderer->glideZoom(1, at);
      // The factors multiply up over the pinch: a step of 1.2 followed by one of 1.1 enlarges the
      // board 1.32 times in all.
      renderer->zoomBy(s, at, v->bounds().size);
      lastZoomScale = s;
      lastZoomPoint = at;
      // Each call passes only the factor since the last one.
      recognizer.setScale(1);
      break;
    }
    default:
      break;
  }
}

// The particle operations are in PixelBoardViewParticles.cpp.

}  // namespace dotwell

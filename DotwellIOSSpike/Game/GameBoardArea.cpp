/*
 * Shows the board through a GPU view and turns raw touches into painting, panning or pinching. The
 * first finger to land picks the mode, moves are routed by that mode to the renderer, and lifting
 * the last finger returns it to idle. Screen feedback goes the other way, through observable
 * values on the model: touch flags, the finger's point and counters that are only ever raised. If
 * no renderer can be made, the surface stays inert for its whole life.
 */
#include <Game/GameBoardArea.h>

#include <Game/GameContent.h>
#include <Game/GameServices.h>

#include <BoardRender/BoardRenderer.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/Touch.h>

#include <cmath>
#include <exception>

namespace dotwell {

namespace ui = platform::ui;
namespace decl = platform::ui::decl;

namespace {

// The category the board's failures are reported under.
const platform::Logger& boardLog() {
  static const platform::Logger logger("com.velloro.dotwell", "board");
  return logger;
}

// Measures between the first two touches; further fingers are ignored. Fewer than two give 0,
// which touchesMoved takes as "no ratio to zoom by".
double fingerDistance(const ui::TouchSet& touches, const ui::View* view) {
  if (touches.size() < 2) return 0;
  const auto a = touches.touches()[0]->locationIn(view);
  const auto b = touches.touches()[1]->locationIn(view);
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The midpoint of the first two touches, the single touch's own point, or the origin when there is
// none.
ui::Point fingerCentre(const ui::TouchSet& touches, const ui::View* view) {
  if (touches.size() < 2) return touches.first() ? touches.first()->locationIn(view) : ui::Point{};
  const auto a = touches.touches()[0]->locationIn(view);
  const auto b = touches.touches()[1]->locationIn(view);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

// A failed setup doesn't escape the constructor: an exception leaves renderer_ null, which leads
// to the CPU picture. The content is only used here to hand it the renderer and isn't stored, so
// the surface, which the content owns, doesn't keep its owner alive.
GameBoardSurface::GameBoardSurface(std::shared_ptr<BoardModel> model, std::weak_ptr<GameContent> content)
    : model_(std::move(model)) {
  platform::assertOnMainLoop();
  setAccessibilityIdentifier("board.surface");
  try {
    gpuView_ = platform::gpu::GPUView::make();
    gpuView_->setClearColor({0, 0, 0, 0});
    gpuView_->setPreferredFramesPerSecond(60);
    BoardRenderer::Options options;
    options.tools = GameServices::shared().progress->toolServices();
    renderer_ = BoardRenderer::make(model_, *gpuView_, std::move(options));
  } catch (const std::exception& e) {
    boardLog().error("renderer init failed: {}", e.what());
  }
  if (renderer_) {
    setSource(gpuView_);
    gpuView_->setPaused(false);
    if (auto c = content.lock()) c->renderer = renderer_;
  } else {
    boardLog().error("renderer init failed: the board shows its CPU picture and takes no touches");
    // Dropping the GPU view along with the missing renderer keeps the rule the other methods rely
    // on: where renderer_ is set, gpuView_ is set too, so they test only the renderer.
    gpuView_.reset();
    setSource(BoardRenderer::makeFallbackSource(model_));
    mode_ = Mode::Inert;
  }
}

GameBoardSurface::~GameBoardSurface() {
  if (gpuView_) gpuView_->setPaused(true);
}

ui::Size GameBoardSurface::viewSize() const { return bounds().size; }

void GameBoardSurface::layoutSubviews() {
  GPUContentView::layoutSubviews();
  if (!renderer_) return;
  const double scale = platform::DeviceProfile::current().scale;
  const auto size = viewSize();
  if (size.width <= 0 || size.height <= 0) return;
  // The drawable is sized in whole pixels while the renderer gets the size in points: at scale 3 a
  // width of 390.5 becomes 1171.5, rounded to 1172.
  gpuView_->setDrawableSize({std::round(size.width * scale), std::round(size.height * scale)});
  renderer_->setViewSize(size);
}

void GameBoardSurface::renderNow() {
  if (!renderer_) return;
  renderer_->requestRedraw();
  gpuView_->draw();
}

void GameBoardSurface::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  if (mode_ == Mode::Inert || !renderer_) return;
  const auto all = event.touchesFor(this);
  fingers_ = static_cast<int>(all.size());
  // While fireworks block input the mode is left alone. A sequence that starts then stays idle, so
  // its moves are ignored and its end doesn't advance inputCompleteToken.
  if (model_->fireworksInputBlocked.get()) return;
  if (fingers_ >= 2) {
    // A second finger ends the stroke and pinches.
    if (mode_ == Mode::Painting) {
      model_->paintTouching.set(false);
      model_->magicTouching.set(false);
    }
    mode_ = Mode::Pinching;
    // Distance and centre are taken afresh as the baseline, so the first pinch move doesn't jump
    // from the earlier finger's position.
    pinchDistance_ = fingerDistance(all, this);
    last_ = fingerCentre(all, this);
    return;
  }
  const auto p = touches.first()->locationIn(this);
  last_ = p;
  moved_ = false;
  // The renderer decides by the current tool and the cell under the finger. This choice holds
  // until a second finger lands or the sequence ends, so a stroke that leaves paintable cells
  // doesn't turn into a pan.
  if (renderer_->touchWouldPaint(p, viewSize())) {
    mode_ = Mode::Painting;
    renderer_->beginTouch(p, viewSize());
    if (model_->tool.get() == BoardTool::paint) {
      model_->paintTouching.set(true);
      model_->paintFingerPoint.set({p.x, p.y});
    }
  } else {
    // Tools that act once (bucket, bomb, fireworks) act where the finger lands; a plain touch
    // elsewhere pans.
    if (model_->tool.get() != BoardTool::paint && model_->tool.get() != BoardTool::magicFinger)
      renderer_->beginTouch(p, viewSize());
    mode_ = Mode::Panning;
  }
}

void GameBoardSurface::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  if (mode_ == Mode::Inert || mode_ == Mode::Idle || !renderer_) return;
  const auto all = event.touchesFor(this);
  if (mode_ == Mode::Pinching && all.size() >= 2) {
    const double distance = fingerDistance(all, this);
    const auto centre = fingerCentre(all, this);
    // Zooms by the change since the previous move, not since the start: fingers going from 100 to
    // 120 apart give 1.2. The test for 0 prevents a division by zero.
    if (pinchDistance_ > 0 && distance > 0) renderer_->zoomBy(static_cast<float>(distance / pinchDistance_), centre, viewSize());
    renderer_->pan({centre.x - last_.x, centre.y - last_.y}, viewSize());
    pinchDistance_ = distance;
    last_ = centre;
    model_->boardMovedToken.set(model_->boardMovedToken.get() + 1);
    return;
  }
  const auto p = touches.first()->locationIn(this);
  if (mode_ == Mode::Painting) {
    renderer_->continueStroke(p, viewSize());
    if (model_->paintTouching.get()) model_->paintFingerPoint.set({p.x, p.y});
  } else if (mode_ == Mode::Panning) {
    renderer_->pan({p.x - last_.x, p.y - last_.y}, viewSize());
    // A pan raises the token once, on its first move, whereas a pinch raises it on every move.
    if (!moved_) model_->boardMovedToken.set(model_->boardMovedToken.get() + 1);
    moved_ = true;
  }
  // When one finger of a pinch has lifted, the mode is still Pinching and only this line runs, so
  // the remaining finger doesn't move the board.
  last_ = p;
}

void GameBoardSurface::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  // Subtracts the lifting touches from those the event lists for this view, never going below 0.
  // With two fingers down and one lifting, 1 remains and the sequence goes on.
  fingers_ = static_cast<int>(event.touchesFor(this).size() - std::min(event.touchesFor(this).size(), touches.size()));
  if (fingers_ > 0) return;
  // Must come before endSequence, which resets the mode this test reads. A pan that never moved
  // isn't released.
  if (mode_ == Mode::Panning && moved_ && renderer_) renderer_->releasePan();
  endSequence();
}

void GameBoardSurface::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  touchesEnded(touches, event);
}

void GameBoardSurface::endSequence() {
  // Inert is final; going on would set the mode to Idle.
  if (mode_ == Mode::Inert) return;
  // Read before the reset, so that only a sequence that painted, panned or pinched is announced as
  // complete.
  const bool wasActive = mode_ != Mode::Idle;
  mode_ = Mode::Idle;
  model_->paintTouching.set(false);
  model_->magicTouching.set(false);
  if (wasActive) model_->inputCompleteToken.set(model_->inputCompleteToken.get() + 1);
}

// Later calls wrap the same surface again, so the renderer and a gesture in progress survive when
// the screen's description is rebuilt.
decl::AnyView GameBoardArea(const std::shared_ptr<GameContent>& content) {
  // One surface per content, made when first shown and kept by the content.
  if (!content->boardView) content->boardView = std::make_shared<GameBoardSurface>(content->model(), content);
  return decl::Hosted(content->boardView).accessibilityIdentifier("board");
}

}  // namespace dotwell

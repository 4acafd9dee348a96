// The board's retained view: its GPU view, the touch band and the touch forwarding.
#include <Game/BoardMTKView.h>

#include <Game/BoardTouchHandler.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Graphics/DisplayScale.h>

#include <cmath>

namespace dotwell {

using platform::ui::Point;

std::shared_ptr<BoardMTKView> BoardMTKView::make() {
  auto view = platform::ui::View::make<BoardMTKView>();
  view->setSource(view->gpu_);
  view->gpu_->setContentView(view);
  return view;
}

BoardMTKView::BoardMTKView() : gpu_(platform::gpu::GPUView::make()) {
  // Transparent: what lies under the board shows where it draws nothing.
  setBackgroundColor(platform::ui::Color::clear());
  gpu_->setClearColor({0, 0, 0, 0});
  gpu_->setPaused(false);
  gpu_->setPreferredFramesPerSecond(60);
}

BoardMTKView::~BoardMTKView() = default;

bool BoardMTKView::inTouchBand(Point p) const {
  const auto insets = safeAreaInsets();
  return p.y > insets.top + kTopBand && p.y < bounds().height() - (insets.bottom + kBottomBand);
}

platform::ui::View* BoardMTKView::hitTest(Point p, const platform::ui::Event* event) {
  const auto insets = safeAreaInsets();
  if (p.y < insets.top + kTopBand || p.y > bounds().height() - (insets.bottom + kBottomBand)) return nullptr;
  return GPUContentView::hitTest(p, event);
}

void BoardMTKView::syncDrawableSize() {
  const platform::ui::Size want = platform::ui::DisplayScale::pixels(bounds().size);
  if (gpu_->drawableSize() != want) gpu_->setDrawableSize(want);
  if (reportedSize_ != bounds().size) {
    reportedSize_ = bounds().size;
    if (onSizeChange) onSizeChange(reportedSize_);
  }
}

void BoardMTKView::layoutSubviews() {
  GPUContentView::layoutSubviews();
  syncDrawableSize();
}

void BoardMTKView::draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) {
  // A frame set without a layout pass (a hosting node moving the view) still resizes the drawable.
  syncDrawableSize();
  GPUContentView::draw(canvas, dirty);
}

// The touches stop here: passed up the responder chain, the hosting view's own gestures would
// act on them a second time.
void BoardMTKView::touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  if (auto handler = touchHandler.lock()) handler->boardTouchesBegan(touches, &event, *this);
}

void BoardMTKView::touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  if (auto handler = touchHandler.lock()) handler->boardTouchesMoved(touches, &event, *this);
}

void BoardMTKView::touchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  if (auto handler = touchHandler.lock()) handler->boardTouchesEnded(touches, &event, *this);
}

void BoardMTKView::touchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event& event) {
  if (auto handler = touchHandler.lock()) handler->boardTouchesCancelled(touches, &event, *this);
}

}  // namespace dotwell

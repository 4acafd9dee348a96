// The board's retained view: its GPU view, the touch band and the touch forwarding.
#include <Game/BoardMTKView.h>

#include <Game/BoardTouchHandler.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Graphics/DisplayScale.h>

#include <algorithm>
#include <chrono>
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
  // Every frame of the board is composed onto the screen: read back in the canvas's order, as a copy.
  gpu_->setKeepsCanvasOrder(true);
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

void BoardMTKView::setCoveringFrames(std::optional<std::vector<platform::ui::Rect>> frames) {
  if (frames == coveringFrames_) return;
  // Once they are known, covering views may fade in again or move by an animation: a cover that
  // hides more rows waits until they are opaque where it says.
  if (coveringFrames_) settleFrom_ = platform::Clock::shared().mediaTime();
  coveringFrames_ = std::move(frames);
  syncDrawnArea();
}

void BoardMTKView::syncDrawnArea() {
  const platform::ui::Size pixels = gpu_->drawableSize();
  const double height = bounds().height(), width = bounds().width();
  const int rows = static_cast<int>(pixels.height);
  std::optional<platform::gpu::ScissorRect> area;
  if (coveringFrames_ && pixels.height > 0 && height > 0) {
    double top = 0, bottom = height;
    for (const auto& frame : *coveringFrames_) {
      const auto r = convertFrom(frame, nullptr);
      if (r.minX() > 0 || r.maxX() < width) continue;
      if (r.minY() <= 0) top = std::max(top, r.maxY());
      if (r.maxY() >= height) bottom = std::min(bottom, r.minY());
    }
    if (top > 0 || bottom < height) {
      // A row the bars cover only in part still shows some of the board.
      const double perPoint = pixels.height / height;
      const int y0 = std::clamp(static_cast<int>(std::floor(top * perPoint)), 0, rows);
      const int y1 = std::clamp(static_cast<int>(std::ceil(bottom * perPoint)), y0, rows);
      area = platform::gpu::ScissorRect{0, y0, static_cast<int>(pixels.width), y1 - y0};
    }
  }
  const auto& current = gpu_->drawnArea();
  if (current == area) return;
  // At the same size, rows drawn now and not under the new area are hidden only once settled.
  const auto firstRow = [](const auto& a) { return a ? a->y : 0; };
  const auto endRow = [rows](const auto& a) { return a ? a->y + a->height : rows; };
  const bool hidesMore = firstRow(area) > firstRow(current) || endRow(area) < endRow(current);
  if (hidesMore && pixels == areaPixels_ && settleFrom_) {
    const double wait = *settleFrom_ + kCoverSettle - platform::Clock::shared().mediaTime();
    if (wait > 0) {
      // Looked at again once settled, whether or not the board draws a frame before then.
      if (!settleCheckPending_) {
        settleCheckPending_ = true;
        platform::Clock::shared().schedule(
            // Rounded up, with a millisecond to spare, so the check never comes a hair too early.
            std::chrono::ceil<platform::Nanoseconds>(std::chrono::duration<double>(wait + 0.001)),
            platform::RunLoop::main().executor(), [weak = weak_from_this()] {
              auto self = std::static_pointer_cast<BoardMTKView>(weak.lock());
              if (!self) return;
              self->settleCheckPending_ = false;
              self->syncDrawnArea();
            });
      }
      return;
    }
  }
  gpu_->setDrawnArea(area);
  areaPixels_ = pixels;
  if (onDrawnAreaChange) onDrawnAreaChange();
}

void BoardMTKView::layoutSubviews() {
  GPUContentView::layoutSubviews();
  syncDrawableSize();
  syncDrawnArea();
}

void BoardMTKView::draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) {
  // A frame set without a layout pass (a hosting node moving the view) still resizes the drawable;
  // a returning cover that has settled since takes effect.
  syncDrawableSize();
  syncDrawnArea();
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

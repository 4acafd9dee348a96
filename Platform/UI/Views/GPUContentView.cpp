#include <Platform/UI/Views/GPUContentView.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace platform::ui {

void GPUContentView::setSource(std::shared_ptr<GPUContentSource> source) {
  assertOnMainLoop();
  source_ = std::move(source);
  setNeedsDisplay();
}

void GPUContentView::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

void GPUContentView::draw(Canvas& canvas, const Rect&) {
  if (!source_) return;
  const auto frame = source_->currentFrame();
  if (!frame || frame->isEmpty()) return;
  Rect target = bounds();
  if (contentMode_ == ContentMode::ScaleAspectFit) {
    const double scale = std::min(target.width() / frame->width(), target.height() / frame->height());
    const double w = frame->width() * scale, h = frame->height() * scale;
    target = Rect{target.x() + (target.width() - w) / 2, target.y() + (target.height() - h) / 2, w, h};
  }
  canvas.drawBitmap(*frame, target, interpolation_);
}

}  // namespace platform::ui

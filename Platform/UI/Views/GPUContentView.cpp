#include <Platform/UI/Views/GPUContentView.h>

#include <Platform/Core/RunLoop.h>

namespace platform::ui {

void GPUContentView::setSource(std::shared_ptr<GPUContentSource> source) {
  assertOnMainLoop();
  source_ = std::move(source);
  setNeedsDisplay();
}

void GPUContentView::draw(Canvas& canvas, const Rect&) {
  if (!source_) return;
  const auto frame = source_->currentFrame();
  if (!frame || frame->isEmpty()) return;
  canvas.drawBitmap(*frame, bounds(), interpolation_);
}

}  // namespace platform::ui

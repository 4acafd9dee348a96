#include <Platform/UI/Views/GPUContentView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/FrameBuffer.h>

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
  const auto fitted = [&](int width, int height) {
    Rect target = bounds();
    if (contentMode_ != ContentMode::ScaleAspectFit) return target;
    const double scale = std::min(target.width() / width, target.height() / height);
    const double w = width * scale, h = height * scale;
    return Rect{target.x() + (target.width() - w) / 2, target.y() + (target.height() - h) / 2, w, h};
  };
  // A source that delivers the canvas's own layout is drawn from it as it stands.
  if (const auto pixels = source_->currentFrameBuffer(); pixels && !pixels->isEmpty()) {
    canvas.drawFrameBuffer(*pixels, fitted(pixels->width(), pixels->height()), interpolation_);
    return;
  }
  const auto frame = source_->currentFrame();
  if (!frame || frame->isEmpty()) return;
  canvas.drawBitmap(*frame, fitted(frame->width(), frame->height()), interpolation_);
}

}  // namespace platform::ui

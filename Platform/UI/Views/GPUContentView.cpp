#include <Platform/UI/Views/GPUContentView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/FrameBuffer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform::ui {

void GPUContentView::setSource(std::shared_ptr<GPUContentSource> source) {
  assertOnMainLoop();
  source_ = std::move(source);
  contentDidChange();
}

void GPUContentView::setInterpolation(Interpolation i) {
  assertOnMainLoop();
  if (interpolation_ == i) return;
  interpolation_ = i;
  contentDidChange();
}

void GPUContentView::setContentMode(ContentMode mode) {
  assertOnMainLoop();
  if (contentMode_ == mode) return;
  contentMode_ = mode;
  contentDidChange();
}

void GPUContentView::frameDidChange() {
  assertOnMainLoop();
  contentDidChange();
}

void GPUContentView::contentDidChange() {
  setNeedsDisplay();
  if (changeHandler_) changeHandler_();
}

namespace {

// Where a frame of `width` x `height` pixels lands when it fills `target`: at its own size on
// whole device pixels, when `target` covers that many device pixels (a drawable is its view's size
// in pixels, rounded) under a transform that only moves and scales alike both ways. A layer at a
// fractional position is still composed pixel for pixel on the screen; resampling the frame half
// a pixel over would blur every edge of the picture. Nothing when the frame is scaled on its way.
// A half pixel rounds up (floor of x + 0.5), so a drawing recorded on a canvas moved by whole
// pixels lands alike.
std::optional<Rect> gpuContentPixelPlacement(const Canvas& canvas, const Rect& target, int width, int height) {
  const AffineTransform t = canvas.currentTransform();
  if (t.b != 0 || t.c != 0 || !(t.a > 0) || t.a != t.d) return std::nullopt;
  const double scale = canvas.scale();
  const double perPoint = t.a * scale;  // device pixels per point of `target`
  if (!std::isfinite(target.width() * perPoint) || !std::isfinite(target.height() * perPoint)) return std::nullopt;
  if (std::lround(target.width() * perPoint) != width || std::lround(target.height() * perPoint) != height)
    return std::nullopt;
  const double x = std::floor((target.x() * t.a + t.tx) * scale + 0.5);
  const double y = std::floor((target.y() * t.a + t.ty) * scale + 0.5);
  return Rect{(x / scale - t.tx) / t.a, (y / scale - t.ty) / t.a, width / perPoint, height / perPoint};
}

}  // namespace

void GPUContentView::draw(Canvas& canvas, const Rect&) {
  if (!source_) return;
  const auto fitted = [&](int width, int height) {
    Rect target = bounds();
    if (contentMode_ != ContentMode::ScaleAspectFit) return target;
    const double scale = std::min(target.width() / width, target.height() / height);
    const double w = width * scale, h = height * scale;
    return Rect{target.x() + (target.width() - w) / 2, target.y() + (target.height() - h) / 2, w, h};
  };
  const auto show = [&](int width, int height, const auto& drawPixels) {
    const Rect target = fitted(width, height);
    if (const auto placed = gpuContentPixelPlacement(canvas, target, width, height))
      drawPixels(*placed, Interpolation::None);
    else
      drawPixels(target, interpolation_);
  };
  // The newest frame, read straight into the canvas's rows only once something drawn later
  // needs them: what is drawn over and around it meanwhile does not wait for the GPU.
  if (auto later = source_->laterFrame(); later && later->width > 0 && later->height > 0) {
    const Rect target = fitted(later->width, later->height);
    const auto placed = gpuContentPixelPlacement(canvas, target, later->width, later->height);
    if (placed &&
        canvas.drawFrameLater(later->width, later->height, *placed, later->shownRows, std::move(later->write))) {
      shownFrame_ = true;
      return;
    }
  }
  // A source that delivers the canvas's own layout is drawn from it as it stands.
  if (const auto pixels = source_->currentFrameBuffer(); pixels && !pixels->isEmpty()) {
    show(pixels->width(), pixels->height(),
         [&, rows = source_->currentFrameBufferShownRows()](const Rect& r, Interpolation i) {
           canvas.drawFrameBuffer(*pixels, r, i, rows);
         });
    shownFrame_ = true;
    return;
  }
  const auto frame = source_->currentFrame();
  if (!frame || frame->isEmpty()) return;
  show(frame->width(), frame->height(), [&](const Rect& r, Interpolation i) { canvas.drawBitmap(*frame, r, i); });
  shownFrame_ = true;
}

}  // namespace platform::ui

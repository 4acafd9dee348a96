/*
 * Draws an optional image into the view's bounds; the setters store a value and request a redraw,
 * and `draw` picks tinted or plain rendering.
 */
#include <Platform/UI/Input/ImageView.h>

namespace platform::ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(std::optional<Image> image) : image_(std::move(image)) { setUserInteractionEnabled(false); }

void ImageView::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  // Needed only here, since mode and tint do not affect the intrinsic size.
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

void ImageView::setTintColor(std::optional<Color> tint) {
  tint_ = tint;
  setNeedsDisplay();
}

Size ImageView::intrinsicContentSize() const {
  if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  return image_->size();
}

void ImageView::draw(Canvas& canvas, const Rect&) {
  if (!image_) return;
  if (tint_) {
    // Template mode is forced so that the tint applies to images not made as templates.
    canvas.drawImage(image_->withRenderingMode(RenderingMode::Template), bounds(), contentMode_, Interpolation::High,
                     tint_);
  } else {
    canvas.drawImage(*image_, bounds(), contentMode_);
  }
}

}  // namespace platform::ui

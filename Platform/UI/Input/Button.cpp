/*
 * Measures a button's image and title and draws them as one centred block. Setters that can alter
 * the measured size invalidate the intrinsic size, while purely visual ones just ask for a redraw.
 * Measuring and drawing share the same image choice, title style and content size, which keeps the
 * two in step.
 */
#include <Platform/UI/Input/Button.h>

#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>

namespace platform::ui {

Button::Button() = default;

Button::Button(std::string title) : title_(std::move(title)) {}

void Button::setTitle(std::string title) {
  title_ = std::move(title);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Button::setFont(const Font& font) {
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Button::setTitleColor(std::optional<Color> color) {
  titleColor_ = color;
  setNeedsDisplay();
}

void Button::setImage(std::optional<Image> image, ControlState state) {
  // Images are keyed by the state's bits, so a combined state has its own entry; passing none
  // removes it.
  if (image)
    images_.insert_or_assign(static_cast<unsigned>(state), std::move(*image));
  else
    images_.erase(static_cast<unsigned>(state));
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

std::optional<Image> Button::imageForState(ControlState state) const {
  auto it = images_.find(static_cast<unsigned>(state));
  if (it == images_.end()) return std::nullopt;
  return it->second;
}

std::optional<Image> Button::image() const {
  unsigned state = 0;
  if (isHighlighted()) state |= static_cast<unsigned>(ControlState::Highlighted);
  if (!isEnabled()) state |= static_cast<unsigned>(ControlState::Disabled);
  if (isSelected()) state |= static_cast<unsigned>(ControlState::Selected);
  // The exact state comes first. Highlighted and selected gives 1 | 4 = 5; with images for 0 and 4
  // only, 5 misses and the one at 4 is used.
  if (auto it = images_.find(state); it != images_.end()) return it->second;
  if (isSelected())
    if (auto it = images_.find(static_cast<unsigned>(ControlState::Selected)); it != images_.end()) return it->second;
  return imageForState(ControlState::Normal);
}

void Button::setImageContentMode(std::optional<ContentMode> mode) {
  imageContentMode_ = mode;
  setNeedsDisplay();
}

void Button::stateDidChange() {
  // The base asks for the redraw that dimming and the disabled colour need, however many images
  // there are.
  Control::stateDidChange();
  if (images_.size() > 1) {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
  }
}

void Button::setTintColor(const Color& tint) {
  tint_ = tint;
  setNeedsDisplay();
}

void Button::setPressedAlpha(double alpha) {
  pressedAlpha_ = std::clamp(alpha, 0.0, 1.0);
  setNeedsDisplay();
}

void Button::setDisabledColor(const Color& color) {
  disabled_ = color;
  setNeedsDisplay();
}

void Button::setContentInsets(const EdgeInsets& insets) {
  insets_ = insets;
  invalidateIntrinsicContentSize();
}

TextStyle Button::titleStyle() const {
  TextStyle style;
  style.font = font_;
  style.color = isEnabled() ? titleColor() : disabled_;
  style.lineLimit = 1;
  return style;
}

Size Button::contentSize() const {
  Size s;
  const std::optional<Image> image_ = image();
  if (image_) s = image_->size();
  if (!title_.empty()) {
    const Size t = TextLayout(title_, titleStyle()).size();
    // The gap counts only beside an image: a 20 by 20 image and a 50 by 18 title give 20 + 6 + 50
    // = 76 by 20.
    s.width += t.width + (image_ ? kImageTitleSpacing : 0);
    s.height = std::max(s.height, t.height);
  }
  return s;
}

Size Button::intrinsicContentSize() const {
  const Size c = contentSize();
  return {c.width + insets_.left + insets_.right, c.height + insets_.top + insets_.bottom};
}

Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::draw(Canvas& canvas, const Rect&) {
  const Rect area = bounds().inset(insets_);
  const Size content = contentSize();
  double x = area.midX() - content.width / 2;
  const bool dim = isHighlighted() && pressedAlpha_ < 1;
  // Image and title fade together as one layer, which has to be closed below, so don't return
  // early in between.
  if (dim) canvas.beginTransparencyLayer(pressedAlpha_);
  const std::optional<Image> image_ = image();
  if (image_ && imageContentMode_) {
    // Only template images are recoloured; others keep their own colours, even when disabled.
    const bool tinted = image_->renderingMode() == RenderingMode::Template;
    canvas.drawImage(*image_, area, *imageContentMode_, Interpolation::High,
                     tinted ? std::optional<Color>(isEnabled() ? tint_ : disabled_) : std::nullopt);
  } else if (image_) {
    const Size is = image_->size();
    const Rect r{x, area.midY() - is.height / 2, is.width, is.height};
    const bool tinted = image_->renderingMode() == RenderingMode::Template;
    canvas.drawImage(*image_, r, ContentMode::AspectFit, Interpolation::High,
                     tinted ? std::optional<Color>(isEnabled() ? tint_ : disabled_) : std::nullopt);
    x += is.width + kImageTitleSpacing;
  }
  if (!title_.empty()) {
    // At the intrinsic size the room left equals the title's measured width, so the extra point is
    // slack for rounding. The floor of 1 keeps the width positive when x is already past the right
    // edge.
    const TextLayout layout(title_, titleStyle(), std::max(1.0, area.maxX() - x + 1));
    canvas.drawText(layout, {x, area.midY() - layout.size().height / 2});
  }
  if (dim) canvas.endTransparencyLayer();
}

}  // namespace platform::ui

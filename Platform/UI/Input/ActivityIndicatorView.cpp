/*
 * Draws a wheel of twelve fading spokes and lets a repeating layer rotation turn it, so nothing in
 * the drawing depends on time. The animating flag gates starting and stopping, and visibility
 * follows from it and the hide-when-stopped flag. The style gives the natural size and the
 * fallback colour, while drawing scales to the bounds the view has.
 */
#include <Platform/UI/Input/ActivityIndicatorView.h>

#include <Platform/UI/Animation/BasicAnimation.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {
constexpr int kSpokes = 12;

bool isLargeStyle(ActivityIndicatorStyle s) {
  return s == ActivityIndicatorStyle::WhiteLarge || s == ActivityIndicatorStyle::Large;
}
}  // namespace

// The style is stored before the body runs because the natural size is worked out from it.
ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  const Size s = intrinsicContentSize();
  setBounds({0, 0, s.width, s.height});
  setUserInteractionEnabled(false);
  setHidden(true);  // stopped
}

// A colour set explicitly outlives the change, and the bounds are left as they are.
void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
  if (color_) return *color_;
  switch (style_) {
    case ActivityIndicatorStyle::WhiteLarge:
    case ActivityIndicatorStyle::White:
      return Color::white(1);
    case ActivityIndicatorStyle::Gray:
    case ActivityIndicatorStyle::Medium:
    case ActivityIndicatorStyle::Large:
      break;
  }
  return Color::white(0.5);
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While spinning only the flag changes; stopAnimating reads it later.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  if (animating_) return;
  animating_ = true;
  setHidden(false);
  // A full turn ends at the angle it began with, so repeating it shows no jump.
  auto spin = std::make_shared<BasicAnimation>("transform.rotation", 0.0, 2 * std::numbers::pi, kTurnDuration);
  spin->repeatCount = Animation::kRepeatForever;
  layer().addAnimation(spin, kSpinAnimationKey);
}

void ActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  layer().removeAnimation(kSpinAnimationKey);
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
  const double d = isLargeStyle(style_) ? 37 : 20;
  return {d, d};
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect&) {
  const Rect b = bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  if (radius <= 0) return;
  const Point c{b.midX(), b.midY()};
  StrokeStyle stroke;
  // In a 20-point view the radius is 10 and the stroke 1.8, so spokes run from 5 to 9.1 and the
  // round cap fills the last 0.9.
  stroke.width = std::max(1.0, radius * 0.18);
  stroke.cap = LineCap::Round;
  const Color base = color();
  for (int i = 0; i < kSpokes; ++i) {
    // The leading spoke is the most opaque; the tail fades behind it.
    const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
    const double ux = std::cos(angle), uy = std::sin(angle);
    Path spoke;
    spoke.moveTo({c.x + ux * radius * 0.5, c.y + uy * radius * 0.5});
    spoke.lineTo({c.x + ux * (radius - stroke.width / 2), c.y + uy * (radius - stroke.width / 2)});
    // Spoke 0 gets 1.0, spoke 1 0.3125 and spoke 11 0.9375; without the modulo spoke 0 would drop
    // to 0.25.
    const double fade = 0.25 + 0.75 * (1.0 - static_cast<double>((kSpokes - i) % kSpokes) / kSpokes);
    canvas.strokePath(spoke, base.withAlpha(base.alpha * fade), stroke);
  }
}

}  // namespace platform::ui

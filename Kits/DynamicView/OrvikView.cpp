/*
 * Builds a row of page dots once and recolours it as slides change, and turns touches off for the
 * image element and the dots. The dot colour is read from the style at each painting, so a style
 * set after the dots exist shows at the next slide change.
 */
#include <DynamicView/OrvikView.h>

namespace orvik {

namespace ui = platform::ui;

OrvikImageView::OrvikImageView() { setUserInteractionEnabled(false); }

OrvikSlideIndicator::OrvikSlideIndicator() {
  setBackgroundColor(ui::Color::clear());
  setUserInteractionEnabled(false);
}

void OrvikSlideIndicator::setCustomStyle(std::uint64_t style) {
  style_ = style;
  setBackgroundColor(ui::Color::black().withAlpha(0));
}

ui::Color OrvikSlideIndicator::dotColor() const { return style_ == 0 ? ui::Color::white(1) : ui::Color::black(); }

void OrvikSlideIndicator::setMaxNumberOfSlides(std::uint64_t count) {
  // A count of 0 leaves the list empty, so a later call can still build.
  if (!indicators_.empty()) return;
  setBackgroundColor(ui::Color::clear());
  const double w = bounds().width(), h = bounds().height();
  const double n = static_cast<double>(count);
  // Centres n dots with gaps one dot wide, 2n - 1 widths in all. With w 100, h 10 and 3 dots,
  // first is 50 - 25 = 25 and the dots start at 25, 45 and 65.
  const double first = w / 2 - h * (2 * n - 1) / 2;
  for (std::uint64_t i = 0; i < count; ++i) {
    auto dot = ui::View::make(ui::Rect{first + 2 * h * static_cast<double>(i), 0, h, h});
    dot->layer().setCornerRadius(h / 2);
    dot->setClipsToBounds(true);
    dot->setBackgroundColor(dotColor().withAlpha(0.5));
    addSubview(dot);
    indicators_.push_back(std::move(dot));
  }
}

void OrvikSlideIndicator::setCurrentSlide(std::int32_t index) {
  setBackgroundColor(ui::Color::clear());
  for (std::size_t i = 0; i < indicators_.size(); ++i)
    indicators_[i]->setBackgroundColor(
        dotColor().withAlpha(index >= 0 && static_cast<std::size_t>(index) == i ? 1.0 : 0.5));
}

}  // namespace orvik

#include <DynamicView/DynamicViewWithPlaceholder.h>

#include <DynamicView/OrvikOnboardingUtils.h>

#include <algorithm>

namespace orvik {

namespace ui = platform::ui;

namespace {
void pinCoveringView(ui::View& host, ui::View& child) {
  child.setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({
      child.centerXAnchor().constraintEqualTo(host.centerXAnchor()),
      child.centerYAnchor().constraintEqualTo(host.centerYAnchor()),
      child.leadingAnchor().constraintEqualTo(host.leadingAnchor()),
      child.topAnchor().constraintEqualTo(host.topAnchor()),
  });
}
}  // namespace

DynamicViewWithPlaceholder::DynamicViewWithPlaceholder()
    : imageView_(ui::View::make<ui::ImageView>()),
      activityIndicator_(ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray)) {
  addSubview(imageView_);
  pinCoveringView(*this, *imageView_);
  addSubview(activityIndicator_);
  pinCoveringView(*this, *activityIndicator_);
}

void DynamicViewWithPlaceholder::setImage(std::optional<ui::Image> image) { imageView_->setImage(std::move(image)); }

void DynamicViewWithPlaceholder::hidePlaceholder() {
  placeholderAsked_ = false;
  imageView_->setBackgroundColor(ui::Color::clear());
  activityIndicator_->stopAnimating();
}

void DynamicViewWithPlaceholder::layoutSubviews() {
  View::layoutSubviews();
  if (!placeholderAsked_) return;
  const ui::Rect b = bounds();
  const double larger = std::max(b.width(), b.height());
  const double smaller = std::min(b.width(), b.height());
  if (larger > 40) {
    imageView_->setBackgroundColor(ui::Color::white(136.0 / 255.0, 0.2));
  } else if (smaller < 21) {
    const double s = smaller / 21.0;
    activityIndicator_->setTransform(ui::AffineTransform::scale(s, s));
  }
  if (larger > 40) {
    activityIndicator_->setStyle(ui::ActivityIndicatorStyle::WhiteLarge);
  } else {
    const auto seen = actualBackgroundColor(*imageView_);
    activityIndicator_->setStyle(seen && isLight(*seen) ? ui::ActivityIndicatorStyle::Gray
                                                        : ui::ActivityIndicatorStyle::White);
  }
  activityIndicator_->startAnimating();
}

}  // namespace orvik

/*
 * Fades a spinner box in and out, using the view's hidden flag as the state that both calls test.
 * `show` clears the flag before its fade, while `hide` sets it only when its fade has ended.
 */
#include <DynamicView/OrvikVideoPlayerLoaderView.h>

#include <Platform/Core/RunLoop.h>

namespace orvik {

namespace ui = platform::ui;

OrvikVideoPlayerLoaderView::OrvikVideoPlayerLoaderView()
    : View(ui::Rect(0, 0, 0, 0)),
      indicator_(ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Large)) {
  platform::assertOnMainLoop();
  indicator_->setHidesWhenStopped(true);
  indicator_->setTranslatesAutoresizingMaskIntoConstraints(false);
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  layer().setCornerRadius(12);
  setHidden(true);
  addSubview(indicator_);
  // Trailing and bottom run from the box to the spinner, which keeps every inset positive.
  ui::Constraint::activate({
      indicator_->topAnchor().constraintEqualTo(topAnchor(), kInset),
      indicator_->leadingAnchor().constraintEqualTo(leadingAnchor(), kInset),
      trailingAnchor().constraintEqualTo(indicator_->trailingAnchor(), kInset),
      bottomAnchor().constraintEqualTo(indicator_->bottomAnchor(), kInset),
  });
}

ui::Size OrvikVideoPlayerLoaderView::intrinsicContentSize() const {
  const ui::Size inner = indicator_->intrinsicContentSize();
  // The inset counts on both sides: a 40 by 40 spinner gives 100 by 100.
  return {inner.width + 2 * kInset, inner.height + 2 * kInset};
}

void OrvikVideoPlayerLoaderView::show() {
  platform::assertOnMainLoop();
  // Also while a fade-out runs: the loader is hidden only when it ends.
  if (!isHidden()) return;
  // Made transparent before it is unhidden, so the box does not flash at full strength.
  setAlpha(0);
  setHidden(false);
  indicator_->startAnimating();
  View::animate(kFadeDuration, [this] { setAlpha(1); });
}

void OrvikVideoPlayerLoaderView::hide() {
  platform::assertOnMainLoop();
  if (isHidden()) return;
  // The completion may run after the loader is gone, so it holds only a weak pointer.
  std::weak_ptr<View> weak = weak_from_this();
  View::animate(
      kFadeDuration, [this] { setAlpha(0); },
      [weak](bool) {
        auto self = std::static_pointer_cast<OrvikVideoPlayerLoaderView>(weak.lock());
        if (!self) return;
        self->setHidden(true);
        // Stopped last: the spinner hides when stopped and would otherwise vanish before the box
        // has faded.
        self->indicator_->stopAnimating();
      });
}

}  // namespace orvik

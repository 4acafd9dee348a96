/*
 * Turns layout events of a retained view into a top correction for the screen. The three overrides
 * and body all end in measure, which compares the view's place in the window with the last value
 * it reported. The view sits in a slot, so lastCorrection lasts from one description to the next.
 */
#include <Editor/PixelEditorSafeAreaProbe.h>

#include <Platform/Core/Executor.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Views/Window.h>

#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;

void PixelEditorSafeAreaProbe::ProbeView::didMoveToWindow() {
  View::didMoveToWindow();
  measure();
}

void PixelEditorSafeAreaProbe::ProbeView::layoutSubviews() {
  View::layoutSubviews();
  measure();
}

void PixelEditorSafeAreaProbe::ProbeView::safeAreaInsetsDidChange() {
  View::safeAreaInsetsDidChange();
  measure();
}

void PixelEditorSafeAreaProbe::ProbeView::measure() {
  auto* win = window();
  if (!win) return;
  const double top = win->safeAreaInsets().top;
  const double y = convert(bounds(), win).minY();
  // With a top inset of 59 and the probe at y 20 the correction is 39; at y 80 the difference is
  // -21 and becomes 0.
  const double difference = top - y;
  // A difference that is not a number fails the test as well as a negative one.
  const double correction = difference >= 0 ? difference : 0;
  // The comparison is with the last value reported, so small moves add up: after 39, a 39.4 is
  // dropped but a following 39.6 is posted.
  if (std::abs(lastCorrection - correction) <= 0.5) return;
  lastCorrection = correction;
  platform::post(platform::mainExecutor(), [weak = weak_from_this(), correction] {
    auto view = std::static_pointer_cast<ProbeView>(weak.lock());
    if (view && view->onChange) view->onChange(correction);
  });
}

PixelEditorSafeAreaProbe::PixelEditorSafeAreaProbe(std::function<void(double)> onChange)
    : onChange(std::move(onChange)), slot_(std::make_shared<Slot>()) {}

decl::AnyView PixelEditorSafeAreaProbe::body() const {
  auto& view = (*slot_)->view;
  if (!view) view = std::make_shared<ProbeView>();
  // Replaced on every pass, so the retained view calls the newest closure; a report already posted
  // also reads it only when it runs.
  view->onChange = onChange ? onChange : [](double) {};
  view->measure();
  return decl::Hosted(view);
}

}  // namespace dotwell

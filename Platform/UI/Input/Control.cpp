/*
 * Follows a single touch from landing to lifting or cancelling, and turns it into highlight
 * changes and events for the registered actions. The touch handlers share the tracked touch and
 * whether it was last inside, and update both before they send events, so actions see the new
 * state.
 */
#include <Platform/UI/Input/Control.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Event.h>

#include <algorithm>

namespace platform::ui {

Control::Control() = default;

Control::Control(const Rect& frame) : View(frame) {}

Control::~Control() = default;

Control::ActionId Control::addAction(ControlEvent events, Action action) {
  assertOnMainLoop();
  // Ids are not reused, so removing an old id again cannot hit a newer action.
  const ActionId id = nextId_++;
  actions_.push_back({id, events, std::move(action)});
  return id;
}

void Control::removeAction(ActionId id) {
  std::erase_if(actions_, [&](const Entry& e) { return e.id == id; });
}

void Control::sendActions(ControlEvent event) {
  auto keepAlive = weak_from_this().lock();  // an action may remove this control
  // Looping over a copy lets an action add or remove actions; one removed during the send still
  // runs this time.
  const auto entries = actions_;
  for (const auto& e : entries)
    if (intersects(e.events, event) && e.action) e.action(*this);
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    tracking_ = nullptr;
    // Written directly, not through setHighlighted, so stateDidChange runs once for both changes.
    highlighted_ = false;
  }
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

void Control::stateDidChange() { setNeedsDisplay(); }

bool Control::isInsideForTracking(Point local) const {
  // Negative insets grow the rectangle: bounds 100 wide accept x from -70 to 170.
  return bounds().insetBy(-kTrackingTolerance, -kTrackingTolerance).contains(local);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    Responder::touchesBegan(touches, event);
    return;
  }
  if (tracking_ || touches.empty()) return;
  const Touch* touch = touches.first();
  tracking_ = touch;
  touchInside_ = true;
  setHighlighted(true);
  // A repeated tap sends both bits in one call, so an action registered for both runs once.
  sendActions(touch->tapCount() > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                    : ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    Responder::touchesMoved(touches, event);
    return;
  }
  if (!tracking_ || !touches.contains(tracking_)) return;
  const bool inside = isInsideForTracking(tracking_->locationIn(this));
  // The old value is needed to detect a crossing; leaving sends drag-exit first, then
  // drag-outside.
  const bool was = touchInside_;
  touchInside_ = inside;
  setHighlighted(inside);
  if (inside && !was) sendActions(ControlEvent::TouchDragEnter);
  if (!inside && was) sendActions(ControlEvent::TouchDragExit);
  sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    Responder::touchesEnded(touches, event);
    return;
  }
  if (!tracking_ || !touches.contains(tracking_)) return;
  const bool inside = isInsideForTracking(tracking_->locationIn(this));
  // Cleared only after the location is read, and before actions run, so they find tracking ended.
  tracking_ = nullptr;
  touchInside_ = inside;
  setHighlighted(false);
  if (inside) {
    sendActions(ControlEvent::TouchUpInside);
    // Runs after the touch-up-inside actions, so a button's primary action follows them.
    didTouchUpInside();
  } else {
    sendActions(ControlEvent::TouchUpOutside);
  }
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    Responder::touchesCancelled(touches, event);
    return;
  }
  if (!tracking_ || !touches.contains(tracking_)) return;
  tracking_ = nullptr;
  touchInside_ = false;
  setHighlighted(false);
  sendActions(ControlEvent::TouchCancel);
}

}  // namespace platform::ui

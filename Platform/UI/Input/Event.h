#pragma once
// One input event: the touches it changed and those that stayed, with its media time. The
// dispatcher keeps one event object per screen and updates it in place, so a touch can always
// reach the event it belongs to.
//
// Lives on the main run loop.
#include <Platform/UI/Input/Touch.h>

namespace platform::ui {

enum class EventType { Touches, Presses };

class Event {
 public:
  EventType type() const { return type_; }
  /// Media time (seconds) of the event.
  double timestamp() const { return timestamp_; }
  /// Every touch on the screen at this event, changed or not (ended and cancelled ones included
  /// for the event in which they end).
  const TouchSet& allTouches() const { return allTouches_; }
  /// The touches that began in `view`.
  TouchSet touchesFor(const View* view) const;
  TouchSet touchesFor(const Window* window) const;
  TouchSet touchesFor(const GestureRecognizer& recognizer) const;

 private:
  friend class TouchDispatcher;
  EventType type_ = EventType::Touches;
  double timestamp_ = 0;
  TouchSet allTouches_;
};

}  // namespace platform::ui

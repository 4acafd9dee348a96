/*
 * Drives a press from the finger count, movement and one timer. Landing the required number of
 * fingers arms pressTimer_, and its firing moves the state from Possible to Began; from then on
 * moves report Changed and dropping below the required count reports Ended. Before it fires, a
 * finger too many, a stray or a lift sets Failed.
 */
#include <Platform/UI/Input/LongPressGestureRecognizer.h>

#include <stdexcept>

namespace platform::ui {

void LongPressGestureRecognizer::setNumberOfTouchesRequired(int touches) {
  if (touches < 1)
    throw std::invalid_argument("LongPressGestureRecognizer: numberOfTouchesRequired must be at least 1");
  touchesRequired_ = touches;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& began, const Event&) {
  const auto required = static_cast<std::size_t>(touchesRequired_);
  if (state() != GestureState::Possible) {
    for (const auto& t : began) ignore(*t);  // extra fingers during a press do not count
    return;
  }
  const std::size_t n = activeTouchCount();
  if (n > required) {
    setState(GestureState::Failed);
  } else if (n == required && !pressTimer_.isArmed()) {
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    pressTimer_.start(minimumPressDuration_, [weak, required] {
      // The recognizer may be gone, or its state or finger count different, by the time the timer
      // fires, so all three are checked again.
      auto self = weak.lock();
      if (self && self->state() == GestureState::Possible && self->numberOfTouches() == required)
        static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
    });
  }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& moved, const Event&) {
  if (state() == GestureState::Possible) {
    for (const auto& t : moved) {
      // Measured from where the finger landed, so slow drift adds up: with the default of 10, a
      // finger 11 points away fails however many moves it took.
      if (t->screenLocation().distanceTo(t->startScreenLocation()) > allowableMovement_) {
        setState(GestureState::Failed);
        return;
      }
    }
    return;
  }
  setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  } else if (activeTouchCount() < static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureState::Ended);
  }
}

}  // namespace platform::ui

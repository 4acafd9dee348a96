/*
 * Each landing records the peak finger count, and the last lift checks it, then either recognizes
 * the gesture or arms a timer for the next tap. The counters last across taps until reset clears
 * them.
 */
#include <Platform/UI/Input/TapGestureRecognizer.h>

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

void TapGestureRecognizer::setNumberOfTapsRequired(int taps) {
  if (taps < 1) throw std::invalid_argument("TapGestureRecognizer: numberOfTapsRequired must be at least 1");
  tapsRequired_ = taps;
}

void TapGestureRecognizer::setNumberOfTouchesRequired(int touches) {
  if (touches < 1) throw std::invalid_argument("TapGestureRecognizer: numberOfTouchesRequired must be at least 1");
  touchesRequired_ = touches;
}

void TapGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  // A finger landed in time, so the pending failure is withdrawn.
  nextTapTimer_.cancel();
  const std::size_t n = activeTouchCount();
  if (n > static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureState::Failed);
    return;
  }
  // Taken from the first landing only, as later fingers shift the centroid.
  if (tapsSoFar_ == 0 && mostTouches_ == 0) firstTap_ = centroidScreen();
  if (tapsSoFar_ > 0 && centroidScreen().distanceTo(firstTap_) > kAllowableMovement) {
    setState(GestureState::Failed);
    return;
  }
  mostTouches_ = std::max(mostTouches_, n);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& moved, const Event&) {
  for (const auto& t : moved) {
    if (t->screenLocation().distanceTo(t->startScreenLocation()) > kAllowableMovement) {
      setState(GestureState::Failed);
      return;
    }
  }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& ended, const Event& event) {
  // The lift itself may carry movement past the limit; the state check below then stops the count.
  touchesMoved(ended, event);
  if (state() != GestureState::Possible || activeTouchCount() > 0) return;
  if (mostTouches_ != static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureState::Failed);
    return;
  }
  // The peak restarts for each tap, while tapsSoFar_ carries on.
  mostTouches_ = 0;
  if (++tapsSoFar_ >= tapsRequired_) {
    setState(GestureState::Recognized);
    return;
  }
  // The weak pointer keeps the timer from prolonging the recognizer's life.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  nextTapTimer_.start(kMultiTapInterval, [weak] {
    auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
    if (self && self->state() == GestureState::Possible) self->setState(GestureState::Failed);
  });
}

void TapGestureRecognizer::reset() {
  tapsSoFar_ = 0;
  mostTouches_ = 0;
  nextTapTimer_.cancel();
}

}  // namespace platform::ui

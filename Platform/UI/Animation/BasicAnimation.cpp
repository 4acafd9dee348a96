/*
 * Blends between two values of one kind: valueAt turns the pass time into a fraction, bends it
 * through the timing function and interpolates with the result.
 */
#include <Platform/UI/Animation/BasicAnimation.h>

#include <stdexcept>

namespace platform::ui {

BasicAnimation::BasicAnimation(std::string path, AnimatableValue from, AnimatableValue to, double seconds,
                               TimingFunction timing)
    : fromValue(std::move(from)), toValue(std::move(to)) {
  keyPath = std::move(path);
  duration = seconds;
  timingFunction = timing;
}

void BasicAnimation::validate() const {
  Animation::validate();
  if (fromValue.index() != toValue.index()) {
    throw std::invalid_argument("animation of \"" + keyPath + "\" goes from a " + kindName(fromValue) + " to a " +
                                kindName(toValue));
  }
}

AnimatableValue BasicAnimation::valueAt(double passTime) const {
  // A zero duration counts as full progress, which also avoids dividing 0 by 0.
  const double progress = duration > 0 ? passTime / duration : 1;
  return interpolate(fromValue, toValue, timingFunction.value(progress));
}

}  // namespace platform::ui

/*
 * Blends between two values by a spring's progress, with the duration derived from the spring so
 * that the pass ends once it has settled.
 */
#include <Platform/UI/Animation/SpringAnimation.h>

#include <stdexcept>

namespace platform::ui {

// Run even for the default spring, because the duration must match it.
SpringAnimation::SpringAnimation() { setSpring(spring_); }

SpringAnimation::SpringAnimation(std::string path, AnimatableValue from, AnimatableValue to, Spring spring)
    : fromValue(std::move(from)), toValue(std::move(to)) {
  keyPath = std::move(path);
  setSpring(spring);
}

void SpringAnimation::setSpring(const Spring& spring) {
  spring_ = spring;
  duration = spring_.settlingDuration();
}

void SpringAnimation::validate() const {
  Animation::validate();
  if (fromValue.index() != toValue.index()) {
    throw std::invalid_argument("spring animation of \"" + keyPath + "\" goes from a " + kindName(fromValue) +
                                " to a " + kindName(toValue));
  }
}

AnimatableValue SpringAnimation::valueAt(double passTime) const {
  // A settled spring is only within a small tolerance of 1, so the end value is returned directly.
  if (passTime >= duration) return toValue;
  return interpolate(fromValue, toValue, spring_.value(passTime));
}

}  // namespace platform::ui

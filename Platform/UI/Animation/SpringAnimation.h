#pragma once
// An animation of one property carried by a spring: it starts at `fromValue`, overshoots `toValue`
// when the spring is under-damped, and lasts until the spring has settled (`duration` is set to the
// spring's settling duration whenever the spring is set through the constructor or `setSpring`).
// Plain value; any thread.
#include <Platform/UI/Animation/Animation.h>
#include <Platform/UI/Animation/Spring.h>

namespace platform::ui {

class SpringAnimation : public Animation {
 public:
  SpringAnimation();
  SpringAnimation(std::string keyPath, AnimatableValue from, AnimatableValue to, Spring spring = Spring());

  AnimatableValue fromValue = 0.0;
  AnimatableValue toValue = 0.0;

  const Spring& spring() const { return spring_; }
  /// Also sets `duration` to the spring's settling duration.
  void setSpring(const Spring& spring);

  std::shared_ptr<Animation> clone() const override { return std::make_shared<SpringAnimation>(*this); }
  void validate() const override;

 protected:
  /// The spring's own motion; `timingFunction` is not used. At and past `duration` the value is
  /// exactly `toValue`.
  AnimatableValue valueAt(double passTime) const override;

 private:
  Spring spring_;
};

}  // namespace platform::ui

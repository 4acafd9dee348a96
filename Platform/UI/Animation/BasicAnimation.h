#pragma once
// An animation of one property from one value to another along a timing curve. Plain value; any thread.
#include <Platform/UI/Animation/Animation.h>

namespace platform::ui {

class BasicAnimation : public Animation {
 public:
  BasicAnimation() = default;
  BasicAnimation(std::string keyPath, AnimatableValue from, AnimatableValue to, double duration,
                 TimingFunction timing = TimingFunction::linear());

  AnimatableValue fromValue = 0.0;
  AnimatableValue toValue = 0.0;

  std::shared_ptr<Animation> clone() const override { return std::make_shared<BasicAnimation>(*this); }
  /// Also: `fromValue` and `toValue` must hold the same kind of value.
  void validate() const override;

 protected:
  AnimatableValue valueAt(double passTime) const override;
};

}  // namespace platform::ui

#pragma once
// An animation of one property through a list of values (or along a path), each reached at its
// key time (a fraction 0…1 of the pass; evenly spaced when none are given), with a timing curve
// per segment. Plain value; any thread.
#include <Platform/UI/Animation/Animation.h>
#include <Platform/UI/Graphics/Path.h>

#include <optional>
#include <vector>

namespace platform::ui {

enum class CalculationMode {
  Linear,    // interpolate within each segment
  Discrete,  // hold each value until the next key time
};

class KeyframeAnimation : public Animation {
 public:
  KeyframeAnimation() = default;
  KeyframeAnimation(std::string keyPath, std::vector<AnimatableValue> values, double duration);

  std::vector<AnimatableValue> values;
  /// Non-decreasing fractions in 0…1. Linear: one per value (or per path point); discrete: one per
  /// value, or one more, whose last entry ends the last value. Empty: evenly spaced.
  std::vector<double> keyTimes;
  /// Empty (all linear) or one per segment (values − 1; for a path, one per path element after the first move).
  std::vector<TimingFunction> timingFunctions;
  CalculationMode calculationMode = CalculationMode::Linear;
  /// When set, the animation moves a Point along this path and `values` is ignored: each element
  /// after the first move is a segment (a later move or a close runs straight), and within a
  /// segment the curve's parameter follows the time.
  std::optional<Path> path;

  std::shared_ptr<Animation> clone() const override { return std::make_shared<KeyframeAnimation>(*this); }
  /// Also: at least one value (or a path with a segment), values of one kind, and key times and
  /// timing functions that match the values in count and are ordered.
  void validate() const override;

 protected:
  AnimatableValue valueAt(double passTime) const override;

 private:
  std::size_t keyframeCount() const;
  double keyTime(std::size_t i, std::size_t count) const;
  AnimatableValue pathValue(std::size_t segment, double u) const;
};

}  // namespace platform::ui

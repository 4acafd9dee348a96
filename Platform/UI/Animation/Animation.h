#pragma once
// Animation descriptions: values that say how a property changes over time, with no view attached.
// A layer that runs one records when it was added and asks `evaluate(elapsed)` on each frame with
// the seconds since then (read from the shared clock), so the same description can run on many
// layers and tests can sample it at any time.
//
// Timing shared by every kind: `beginTime` delays the start; one pass lasts `duration` seconds;
// `autoreverses` plays each pass forwards then backwards; `repeatCount` counts passes (fractions
// allowed, `kRepeatForever` never ends); `fillMode` says whether the animation still shows its
// value before its start and after its end. Plain values (copy them, or hold them through
// `std::shared_ptr<Animation>` and `clone()`); any thread.
#include <Platform/UI/Animation/AnimatableValue.h>
#include <Platform/UI/Animation/TimingFunction.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

enum class FillMode {
  Removed,    // the value shows only while the animation runs
  Forwards,   // the final value stays after the end
  Backwards,  // the first value shows during the delay
  Both,
};

struct AnimationSample {
  AnimatableValue value;
  /// The whole active time (delay excluded) has passed.
  bool finished = false;
  /// The value applies now: false during the delay (unless filled backwards) and after the end
  /// (unless filled forwards); the property then shows its own value.
  bool active = true;
};

/// One property's value, as a group reports each of its members.
struct PropertySample {
  std::string keyPath;
  AnimatableValue value;
};

class Animation {
 public:
  static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

  virtual ~Animation() = default;

  /// The property this animation drives ("opacity", "position", "transform.scale", …); empty for a group.
  std::string keyPath;
  double duration = 0.25;
  double beginTime = 0;  // seconds after the animation is added
  double repeatCount = 1;
  bool autoreverses = false;
  FillMode fillMode = FillMode::Removed;
  bool removedOnCompletion = true;
  /// Applied to each pass as a whole; keyframes add their own per-segment curves inside it.
  TimingFunction timingFunction;

  virtual std::shared_ptr<Animation> clone() const = 0;

  /// The state `elapsed` seconds after the animation was added. Throws std::invalid_argument
  /// when the description is inconsistent (see `validate`). A group's own `value` means nothing:
  /// read its members through `evaluateProperties`.
  AnimationSample evaluate(double elapsed) const { return evaluate(elapsed, fillMode); }
  /// The same, as if the fill mode were `fill` (a group holds its members' end values this way
  /// while it is itself held).
  AnimationSample evaluate(double elapsed, FillMode fill) const;
  /// Appends the value of every property this animation drives that applies at `elapsed`: for a
  /// single-property animation its `keyPath` and value while `active`; for a group, its members'.
  void evaluateProperties(double elapsed, std::vector<PropertySample>& out) const {
    collectProperties(elapsed, fillMode, out);
  }
  virtual void collectProperties(double elapsed, FillMode fill, std::vector<PropertySample>& out) const;

  /// Seconds from being added to the end of the last pass (infinity when repeating forever).
  double endTime() const;
  bool isFinished(double elapsed) const { return elapsed >= endTime(); }

  /// Throws std::invalid_argument naming what is wrong: a negative or non-finite duration or
  /// delay, a negative repeat count, or a kind-specific inconsistency.
  virtual void validate() const;

 protected:
  Animation() = default;
  Animation(const Animation&) = default;
  Animation& operator=(const Animation&) = default;

  /// The value at `passTime` seconds into one forward pass (0 … duration), before any timing
  /// function: kinds that use `timingFunction` apply it themselves.
  virtual AnimatableValue valueAt(double passTime) const = 0;

  /// Where in a forward pass `elapsed` falls, and whether the animation applies then.
  struct PassPosition {
    double passTime = 0;
    bool finished = false;
    bool active = true;
  };
  PassPosition position(double elapsed, FillMode fill) const;
};

}  // namespace platform::ui

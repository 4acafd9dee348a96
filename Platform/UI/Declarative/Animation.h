#pragma once
// How a change of state is carried to the screen over time: timing curves (linear, ease-in,
// ease-out, ease-in-out, cubic Bézier) of a duration or springs given by response and damping
// fraction, with delay, speed and repeats. `fraction(elapsed)` is the share of the change shown
// after `elapsed` seconds of the shared clock (a spring overshoots past 1). Plain value; any
// thread.
#include <Platform/UI/Animation/Spring.h>
#include <Platform/UI/Animation/TimingFunction.h>

#include <Platform/UI/Declarative/Alignment.h>

#include <functional>
#include <optional>

namespace platform::ui::decl {

class Animation {
 public:
  /// Ease-in-out over 0.35 s: the curve of an animation that names none.
  Animation() = default;

  static Animation linear(double duration = 0.35) { return Animation(TimingFunction::linear(), duration); }
  static Animation easeIn(double duration = 0.35) { return Animation(TimingFunction::easeIn(), duration); }
  static Animation easeOut(double duration = 0.35) { return Animation(TimingFunction::easeOut(), duration); }
  static Animation easeInOut(double duration = 0.35) { return Animation(TimingFunction::easeInEaseOut(), duration); }
  static Animation timingCurve(double x1, double y1, double x2, double y2, double duration = 0.35) {
    return Animation(TimingFunction(x1, y1, x2, y2), duration);
  }
  /// A spring whose undamped period is `response` seconds; `dampingFraction` 1 settles without
  /// overshoot. Throws std::invalid_argument for a response that is not positive.
  static Animation spring(double response = 0.55, double dampingFraction = 0.825, double blendDuration = 0);
  static Animation interactiveSpring() { return spring(0.15, 0.86); }

  Animation delay(double seconds) const;
  /// Plays faster (above 1) or slower; throws std::invalid_argument unless positive.
  Animation speed(double factor) const;
  /// Plays `count` times (at least 1); with autoreverse every other pass plays backwards.
  Animation repeatCount(int count, bool autoreverses = true) const;
  Animation repeatForever(bool autoreverses = true) const;

  bool isSpring() const { return spring_.has_value(); }
  /// One pass of the curve or the spring's settling time, before speed and repeats.
  double baseDuration() const;
  /// Delay plus every pass, in seconds of the clock; infinity when it repeats for ever.
  double totalDuration() const;

  /// The share of the change shown `elapsed` seconds after the animation began (0 in the delay).
  double fraction(double elapsed) const;
  bool isFinished(double elapsed) const { return elapsed >= totalDuration(); }

  friend bool operator==(const Animation&, const Animation&) = default;

 private:
  Animation(TimingFunction curve, double duration);

  TimingFunction curve_ = TimingFunction::easeInEaseOut();
  double duration_ = 0.35;
  std::optional<Spring> spring_;
  double delay_ = 0;
  double speed_ = 1;
  int repeatCount_ = 1;  // -1: for ever
  bool autoreverses_ = false;
};

/// The context of one change: its animation (none: the change shows at once) and whether
/// implicit animations are switched off for it.
struct Transaction {
  std::optional<Animation> animation;
  bool disablesAnimations = false;

  /// The transaction of the code running now on the main loop (inside `withAnimation` or
  /// `withTransaction`), or an empty one.
  static const Transaction& current();
};

/// Runs `changes` with `animation` as the current transaction's animation: the state they set
/// animates. `completion` runs once on the main loop when the animation has run its course (at
/// its total duration on the shared clock; never for one that repeats for ever).
void withAnimation(const Animation& animation, const std::function<void()>& changes,
                   std::function<void()> completion = {});
void withAnimation(const std::function<void()>& changes);
void withTransaction(const Transaction& transaction, const std::function<void()>& changes);

/// How a view enters and leaves: the state it is drawn in while away (opacity, offset, scale)
/// and, for asymmetric transitions, a different one for removal. Plain value.
class Transition {
 public:
  struct Effect {
    double opacity = 1;
    Size offset;                   // in points
    std::optional<Edge> moveEdge;  // offset by the view's own size towards the edge
    double scale = 1;
    UnitPoint anchor;
    friend bool operator==(const Effect&, const Effect&) = default;
  };

  /// No visible change: the view comes and goes at once.
  static Transition identity() { return Transition(); }
  static Transition opacity();
  static Transition move(Edge edge);
  static Transition offset(double x, double y);
  static Transition scale(double scale = 0, UnitPoint anchor = UnitPoint::center());
  static Transition slide() { return asymmetric(move(Edge::Leading), move(Edge::Trailing)); }
  static Transition asymmetric(const Transition& insertion, const Transition& removal);
  /// Both effects at once.
  Transition combined(const Transition& other) const;
  /// This transition carried by its own animation rather than the change's.
  Transition animation(const Animation& animation) const;

  const Effect& insertion() const { return insertion_; }
  const Effect& removal() const { return removal_; }
  const std::optional<Animation>& ownAnimation() const { return animation_; }
  friend bool operator==(const Transition&, const Transition&) = default;

 private:
  Effect insertion_;
  Effect removal_;
  std::optional<Animation> animation_;
};

}  // namespace platform::ui::decl

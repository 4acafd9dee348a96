#pragma once
// Timing curves: how an animation's progress (0…1 of its duration) maps to the fraction of the
// change shown. Each curve is a cubic Bézier from (0, 0) to (1, 1) with two control points, as the
// phone's media timing functions are; `value` solves the curve's x for the time and returns its y.
// Plain value; any thread.
namespace platform::ui {

class TimingFunction {
 public:
  /// Linear by default.
  TimingFunction() = default;
  /// A custom curve. The x coordinates are clamped to 0…1 so that the curve stays a function of
  /// time; the y coordinates may leave 0…1 (a curve that overshoots).
  TimingFunction(double x1, double y1, double x2, double y2);

  static TimingFunction linear() { return {}; }
  static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  /// The system's default curve for view animations that name none.
  static TimingFunction defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

  /// The fraction of change at time fraction `t`; `t` is clamped to 0…1, so 0 gives 0 and 1 gives 1.
  double value(double t) const;

  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  bool isLinear() const;

  friend bool operator==(const TimingFunction&, const TimingFunction&) = default;

 private:
  // (1/3, 1/3), (2/3, 2/3) is exactly the line y = x.
  double x1_ = 1.0 / 3, y1_ = 1.0 / 3, x2_ = 2.0 / 3, y2_ = 2.0 / 3;
};

}  // namespace platform::ui

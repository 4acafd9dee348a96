#pragma once
// A damped spring that carries an animation's progress from 0 to 1: the closed-form motion of a
// mass on a spring with viscous damping, for the under-damped (overshoots and rings), critically
// damped and over-damped cases. Two ways to describe one: the declarative style (response: the
// period of the undamped spring in seconds; damping fraction: 1 for critical damping, below 1 to
// bounce) and the layer style (mass, stiffness, damping, initial velocity). Velocities are in
// progress units per second (1 means "the whole distance per second"). Plain value; any thread.
namespace platform::ui {

class Spring {
 public:
  /// Response 0.55 s, damping fraction 0.825: the declarative layer's default spring.
  Spring();
  /// Throws std::invalid_argument unless mass > 0, stiffness > 0 and damping >= 0 (all finite).
  Spring(double mass, double stiffness, double damping, double initialVelocity = 0);

  /// Throws std::invalid_argument unless response > 0 and dampingFraction >= 0.
  static Spring fromResponse(double response, double dampingFraction, double initialVelocity = 0);

  double mass() const { return mass_; }
  double stiffness() const { return stiffness_; }
  double damping() const { return damping_; }
  double initialVelocity() const { return initialVelocity_; }
  double dampingRatio() const;
  /// The period of the undamped spring, in seconds.
  double response() const;

  /// Progress at `t` seconds: 0 at t <= 0, tending to 1.
  double value(double t) const;
  /// d(progress)/dt at `t` seconds.
  double velocity(double t) const;

  /// Seconds after which the progress stays within `epsilon` of 1 for good (0 when it starts
  /// there). An undamped spring never settles; it reports `kMaxSettlingDuration`.
  double settlingDuration(double epsilon = kSettlingEpsilon) const;

  static constexpr double kSettlingEpsilon = 0.001;
  static constexpr double kMaxSettlingDuration = 60;

  friend bool operator==(const Spring&, const Spring&) = default;

 private:
  // Displacement from the rest point (progress − 1) and its rate.
  double displacement(double t) const;
  double displacementRate(double t) const;

  double mass_;
  double stiffness_;
  double damping_;
  double initialVelocity_;
};

}  // namespace platform::ui

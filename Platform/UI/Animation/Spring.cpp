// The motion solved in displacement x = progress − 1, starting at x0 = −1 with rate v0:
//   m·x'' + c·x' + k·x = 0,  ω0 = √(k/m),  ζ = c / (2√(k·m)).
// Under-damped: x = e^(−ζω0·t)·(x0·cos ωd·t + (v0 + ζω0·x0)/ωd · sin ωd·t),  ωd = ω0·√(1 − ζ²).
// Critical:     x = e^(−ω0·t)·(x0 + (v0 + ω0·x0)·t).
// Over-damped:  x = c1·e^(r1·t) + c2·e^(r2·t),  r1,2 = −ω0·(ζ ∓ √(ζ² − 1)).
#include <Platform/UI/Animation/Spring.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace platform::ui {

namespace {

constexpr double kCriticalBand = 1e-6;  // |ζ − 1| within this is treated as critical

bool finite(double v) { return std::isfinite(v); }

}  // namespace

Spring::Spring() : Spring(fromResponse(0.55, 0.825)) {}

Spring::Spring(double mass, double stiffness, double damping, double initialVelocity)
    : mass_(mass), stiffness_(stiffness), damping_(damping), initialVelocity_(initialVelocity) {
  if (!finite(mass) || !finite(stiffness) || !finite(damping) || !finite(initialVelocity) || mass <= 0 ||
      stiffness <= 0 || damping < 0) {
    throw std::invalid_argument("Spring: mass and stiffness must be positive and damping not negative");
  }
}

Spring Spring::fromResponse(double response, double dampingFraction, double initialVelocity) {
  if (!finite(response) || !finite(dampingFraction) || response <= 0 || dampingFraction < 0) {
    throw std::invalid_argument("Spring: response must be positive and damping fraction not negative");
  }
  const double omega = 2 * std::numbers::pi / response;
  return Spring(1, omega * omega, 2 * dampingFraction * omega, initialVelocity);
}

double Spring::dampingRatio() const { return damping_ / (2 * std::sqrt(stiffness_ * mass_)); }

double Spring::response() const { return 2 * std::numbers::pi / std::sqrt(stiffness_ / mass_); }

double Spring::displacement(double t) const {
  const double w0 = std::sqrt(stiffness_ / mass_);
  const double zeta = dampingRatio();
  const double x0 = -1, v0 = initialVelocity_;
  if (std::abs(zeta - 1) <= kCriticalBand) return std::exp(-w0 * t) * (x0 + (v0 + w0 * x0) * t);
  if (zeta < 1) {
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * w0 * t) * (x0 * std::cos(wd * t) + (v0 + zeta * w0 * x0) / wd * std::sin(wd * t));
  }
  const double root = std::sqrt(zeta * zeta - 1);
  const double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
  const double c1 = (v0 - r2 * x0) / (r1 - r2), c2 = x0 - c1;
  return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double Spring::displacementRate(double t) const {
  const double w0 = std::sqrt(stiffness_ / mass_);
  const double zeta = dampingRatio();
  const double x0 = -1, v0 = initialVelocity_;
  if (std::abs(zeta - 1) <= kCriticalBand) {
    const double b = v0 + w0 * x0;
    return std::exp(-w0 * t) * (b - w0 * (x0 + b * t));
  }
  if (zeta < 1) {
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double a = x0, b = (v0 + zeta * w0 * x0) / wd;
    const double cs = std::cos(wd * t), sn = std::sin(wd * t);
    return std::exp(-zeta * w0 * t) * ((-a * wd + b * -zeta * w0) * sn + (b * wd - zeta * w0 * a) * cs);
  }
  const double root = std::sqrt(zeta * zeta - 1);
  const double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
  const double c1 = (v0 - r2 * x0) / (r1 - r2), c2 = x0 - c1;
  return c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
}

double Spring::value(double t) const { return t <= 0 ? 0 : 1 + displacement(t); }

double Spring::velocity(double t) const { return displacementRate(std::max(t, 0.0)); }

double Spring::settlingDuration(double epsilon) const {
  epsilon = std::max(epsilon, 1e-9);
  const double w0 = std::sqrt(stiffness_ / mass_);
  const double zeta = dampingRatio();
  if (zeta * w0 < 1e-9) return kMaxSettlingDuration;

  // An upper bound U past which |x| < epsilon for certain: the decaying envelope of the motion
  // (for the non-oscillating cases, the sum of the magnitudes of its decaying terms, found by
  // doubling and bisection since that sum decreases once past its peak).
  double upper;
  if (zeta < 1 - kCriticalBand) {
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double b = (initialVelocity_ - zeta * w0) / wd;
    const double amplitude = std::sqrt(1 + b * b);
    upper = std::max(0.0, std::log(amplitude / epsilon) / (zeta * w0));
  } else {
    auto bound = [&](double t) {
      if (std::abs(zeta - 1) <= kCriticalBand) return std::exp(-w0 * t) * (1 + std::abs(initialVelocity_ - w0) * t);
      const double root = std::sqrt(zeta * zeta - 1);
      const double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
      const double c1 = (initialVelocity_ + r2) / (r1 - r2), c2 = -1 - c1;
      return std::abs(c1) * std::exp(r1 * t) + std::abs(c2) * std::exp(r2 * t);
    };
    double hi = 1 / w0;
    while (bound(hi) >= epsilon && hi < kMaxSettlingDuration) hi *= 2;
    double lo = hi / 2;
    if (bound(lo) < epsilon) lo = 0;
    for (int i = 0; i < 50; ++i) {
      const double mid = (lo + hi) / 2;
      (bound(mid) >= epsilon ? lo : hi) = mid;
    }
    upper = hi;
  }
  upper = std::min(upper, kMaxSettlingDuration);

  // Walk back from the bound to the last moment the motion itself is still outside the band; the
  // step is a small share of the oscillation period (or of the bound) so that no excursion is missed.
  const double period = zeta < 1 ? 2 * std::numbers::pi / (w0 * std::sqrt(1 - zeta * zeta)) : upper;
  const double step = std::max(std::min(period / 64, upper / 256), 1e-5);
  for (double t = upper; t > 0; t -= step) {
    if (std::abs(displacement(t)) >= epsilon) {
      // Refine between t and t + step.
      double lo = t, hi = std::min(t + step, upper);
      for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (std::abs(displacement(mid)) >= epsilon ? lo : hi) = mid;
      }
      return hi;
    }
  }
  return 0;
}

}  // namespace platform::ui

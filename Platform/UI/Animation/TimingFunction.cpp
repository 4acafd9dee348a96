// Solving the Bézier's x(s) = t for the curve parameter s: Newton's method converges in a few steps
// where the slope is healthy; near flat spots (control points at x = 0 or 1) it can stall, so a
// bisection on the monotone x(s) finishes the job.
#include <Platform/UI/Animation/TimingFunction.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// One coordinate of the cubic Bézier with end points 0 and 1: 3(1-s)²s·p1 + 3(1-s)s²·p2 + s³.
double bezier(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

constexpr double kEpsilon = 1e-9;

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

bool TimingFunction::isLinear() const { return x1_ == y1_ && x2_ == y2_; }

double TimingFunction::value(double t) const {
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  if (isLinear()) return t;

  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double err = bezier(s, x1_, x2_) - t;
    if (std::abs(err) < kEpsilon) return bezier(s, y1_, y2_);
    const double slope = bezierSlope(s, x1_, x2_);
    if (std::abs(slope) < 1e-6) break;
    s -= err / slope;
    if (s < 0 || s > 1) break;
  }

  double lo = 0, hi = 1;
  s = t;
  for (int i = 0; i < 60; ++i) {
    const double x = bezier(s, x1_, x2_);
    if (std::abs(x - t) < kEpsilon) break;
    (x < t ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return bezier(s, y1_, y2_);
}

}  // namespace platform::ui

/*
 * Finds the phase move under way at a given time by wrapping the time into one cycle and walking
 * through the moves.
 */
#include <Overlay/PhaseCycle.h>

#include <cmath>

namespace dotwell {

PhaseCycleMoment PhaseCycle::at(double t) const {
  if (phases.empty()) return {};
  const std::size_t n = phases.size();
  const auto duration = [&](std::size_t into) { return secondsInto ? std::max(0.0, secondsInto(phases[into])) : 0.0; };
  double cycle = 0;
  for (std::size_t i = 0; i < n; ++i) cycle += duration((i + 1) % n);
  if (!(t > 0) || !std::isfinite(t) || !(cycle > 0)) return {phases[0], phases[0], 0};
  double within = std::fmod(t, cycle);
  // With phases {0, 10}, one second each and a linear curve, t = 1.5 leaves 0.5 in the second
  // move: from 10 to 0, value 5. A zero-length move is passed over, so `d` is never zero in the
  // division.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t next = (i + 1) % n;
    const double d = duration(next);
    if (within < d) return {phases[i], phases[next], curve.value(within / d)};
    within -= d;
  }
  return {phases[0], phases[0], 0};
}

}  // namespace dotwell

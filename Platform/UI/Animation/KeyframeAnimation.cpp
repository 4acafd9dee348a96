/*
 * Finds the value between keyframes, taken either from a list of values or from the end points of
 * a path's segments; a path, when set, takes precedence. valueAt bends the pass time through the
 * animation's own curve, finds the segment whose key times enclose the result, rescales to a
 * fraction of that segment and bends it again if segment curves are given. Its indexing relies on
 * the counts that validate checks, so validate must pass first, as it does when the call comes
 * through Animation::position.
 */
#include <Platform/UI/Animation/KeyframeAnimation.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

// The straight-line or curved segments of a path, each from the previous end point.
struct KeyframeSegment {
  Path::Op op;
  Point start;
  // A line uses one entry, a quad two and a cubic three; the last one used is the segment's end
  // point.
  Point points[3];
};

std::vector<KeyframeSegment> segmentsOf(const Path& path) {
  std::vector<KeyframeSegment> out;
  const auto& els = path.elements();
  if (els.empty()) return out;
  Point current = els.front().points[0], subpathStart = current;
  bool first = true;
  for (const auto& e : els) {
    // An opening Move only sets the starting point and yields no segment. A path that opens with
    // another element starts at the origin instead.
    if (first) {
      first = false;
      if (e.op == Path::Op::Move) continue;
      current = subpathStart = Point{};
    }
    switch (e.op) {
      case Path::Op::Move:
        // A jump to a new subpath becomes a straight line, so the motion stays continuous and the
        // jump takes up a segment in the key times.
        out.push_back({Path::Op::Line, current, {e.points[0]}});
        current = subpathStart = e.points[0];
        break;
      case Path::Op::Line:
        out.push_back({Path::Op::Line, current, {e.points[0]}});
        current = e.points[0];
        break;
      case Path::Op::Quad:
        out.push_back({Path::Op::Quad, current, {e.points[0], e.points[1]}});
        current = e.points[1];
        break;
      case Path::Op::Cubic:
        out.push_back({Path::Op::Cubic, current, {e.points[0], e.points[1], e.points[2]}});
        current = e.points[2];
        break;
      case Path::Op::Close:
        // Closing counts as a segment even when the current point is already at the subpath's
        // start.
        out.push_back({Path::Op::Line, current, {subpathStart}});
        current = subpathStart;
        break;
    }
  }
  return out;
}

Point pointOn(const KeyframeSegment& s, double u) {
  const double v = 1 - u;
  switch (s.op) {
    case Path::Op::Quad:
      return s.start * (v * v) + s.points[0] * (2 * v * u) + s.points[1] * (u * u);
    case Path::Op::Cubic:
      return s.start * (v * v * v) + s.points[0] * (3 * v * v * u) + s.points[1] * (3 * v * u * u) +
             s.points[2] * (u * u * u);
    default:
      return s.start * v + s.points[0] * u;
  }
}

Point endOf(const KeyframeSegment& s) {
  switch (s.op) {
    case Path::Op::Quad:
      return s.points[1];
    case Path::Op::Cubic:
      return s.points[2];
    default:
      return s.points[0];
  }
}

}  // namespace

KeyframeAnimation::KeyframeAnimation(std::string path, std::vector<AnimatableValue> frames, double seconds)
    : values(std::move(frames)) {
  keyPath = std::move(path);
  duration = seconds;
}

std::size_t KeyframeAnimation::keyframeCount() const {
  // Each segment adds its end point to the one starting point, so 3 segments make 4 keyframes.
  if (path) return segmentsOf(*path).size() + 1;
  return values.size();
}

void KeyframeAnimation::validate() const {
  Animation::validate();
  const std::string what = "keyframe animation of \"" + keyPath + "\": ";
  const std::size_t n = keyframeCount();
  if (path) {
    if (n < 2) throw std::invalid_argument(what + "the path has no segment");
  } else {
    if (n == 0) throw std::invalid_argument(what + "no values");
    for (const auto& v : values) {
      if (v.index() != values.front().index()) {
        throw std::invalid_argument(what + "mixes a " + kindName(values.front()) + " and a " + kindName(v));
      }
    }
  }
  // Discrete values may have one key time more than there are values: 3 values accept 3 or 4, of
  // which valueAt reads the first 3.
  const bool discrete = calculationMode == CalculationMode::Discrete && !path;
  if (!keyTimes.empty() && keyTimes.size() != n && !(discrete && keyTimes.size() == n + 1)) {
    throw std::invalid_argument(what + std::to_string(keyTimes.size()) + " key times for " + std::to_string(n) +
                                " keyframes");
  }
  for (std::size_t i = 0; i < keyTimes.size(); ++i) {
    // The range test is negated so that a NaN fails it too. Equal neighbours are allowed.
    if (!(keyTimes[i] >= 0 && keyTimes[i] <= 1) || (i > 0 && keyTimes[i] < keyTimes[i - 1])) {
      throw std::invalid_argument(what + "key times must be ordered fractions of 0…1");
    }
  }
  // The checks above leave n at 1 or more, so n − 1 cannot wrap around.
  if (!timingFunctions.empty() && timingFunctions.size() != n - 1) {
    throw std::invalid_argument(what + std::to_string(timingFunctions.size()) + " timing functions for " +
                                std::to_string(n - 1) + " segments");
  }
}

double KeyframeAnimation::keyTime(std::size_t i, std::size_t count) const {
  if (!keyTimes.empty()) return keyTimes[std::min(i, keyTimes.size() - 1)];
  // Discrete values share the time in equal slots, so 4 of them start at 0, 0.25, 0.5 and 0.75.
  // Otherwise the last keyframe falls at 1, and 4 of them lie at 0, 1/3, 2/3 and 1.
  if (calculationMode == CalculationMode::Discrete && !path) return static_cast<double>(i) / static_cast<double>(count);
  return count <= 1 ? 0 : static_cast<double>(i) / static_cast<double>(count - 1);
}

AnimatableValue KeyframeAnimation::valueAt(double passTime) const {
  const double progress = timingFunction.value(duration > 0 ? passTime / duration : 1);
  const std::size_t n = keyframeCount();

  if (calculationMode == CalculationMode::Discrete && !path) {
    // The last keyframe whose time has been reached is shown; before the first key time that is
    // still the first value.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (progress >= keyTime(i, n)) shown = i;
    }
    return values[shown];
  }

  // A single value has no segment to search, and n − 2 below would wrap around.
  if (n == 1) return values.front();
  // The segment whose key times hold the progress; before the first or after the last key time
  // the end values hold.
  std::size_t seg = 0;
  double u;
  if (progress <= keyTime(0, n)) {
    u = 0;
  } else if (progress >= keyTime(n - 1, n)) {
    seg = n - 2;
    u = 1;
  } else {
    while (seg + 2 < n && progress >= keyTime(seg + 1, n)) ++seg;
    const double t0 = keyTime(seg, n), t1 = keyTime(seg + 1, n);
    // With key times 0, 0.5 and 1, a progress of 0.75 lands in segment 1 with u = (0.75 − 0.5) /
    // 0.5 = 0.5.
    u = t1 > t0 ? (progress - t0) / (t1 - t0) : 1;
    if (!timingFunctions.empty()) u = timingFunctions[seg].value(u);
  }
  if (path) return pathValue(seg, u);
  return interpolate(values[seg], values[seg + 1], u);
}

AnimatableValue KeyframeAnimation::pathValue(std::size_t segment, double u) const {
  const auto segments = segmentsOf(*path);
  const KeyframeSegment& s = segments[segment];
  // A u of 1 or more stops at the segment's end point, so a segment curve that overshoots does not
  // carry the motion past it, whereas listed values extrapolate.
  return u >= 1 ? endOf(s) : pointOn(s, u);
}

}  // namespace platform::ui

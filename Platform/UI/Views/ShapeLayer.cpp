/*
 * Draws a path in a layer's content pass, filled first and then stroked, with the stroke cut to a
 * range of the path's length. Colors, line width, stroke range and dash phase are stored by key
 * through setValue and read back from the LayerState that drawContent receives; the path and the
 * other stroke settings come straight from the members. Trimming turns curves into short lines,
 * measures them and rebuilds the part between two distances.
 */
#include <Platform/UI/Views/ShapeLayer.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

void ShapeLayer::setFillColor(const Color& c) { setValue("fillColor", c); }
void ShapeLayer::setStrokeColor(const Color& c) { setValue("strokeColor", c); }
void ShapeLayer::setLineWidth(double w) { setValue("lineWidth", std::max(0.0, w)); }
void ShapeLayer::setStrokeStart(double s) { setValue("strokeStart", std::clamp(s, 0.0, 1.0)); }
void ShapeLayer::setStrokeEnd(double e) { setValue("strokeEnd", std::clamp(e, 0.0, 1.0)); }
void ShapeLayer::setLineDashPhase(double phase) { setValue("lineDashPhase", phase); }

void ShapeLayer::drawContent(Canvas& canvas, const LayerState& s) const {
  Layer::drawContent(canvas, s);
  if (path_.isEmpty()) return;
  if (s.fillColor.alpha > 0) canvas.fillPath(path_, s.fillColor, fillRule_ == FillRule::EvenOdd);
  // The state passed in need not have come through the clamping setters, so the range is limited
  // again here.
  const double start = std::clamp(s.strokeStart, 0.0, 1.0);
  const double end = std::clamp(s.strokeEnd, 0.0, 1.0);
  // An empty or reversed range, such as 0.7 to 0.3, draws no stroke and does not wrap around. The
  // fill is already drawn by now.
  if (s.strokeColor.alpha <= 0 || s.lineWidth <= 0 || end <= start) return;
  StrokeStyle style;
  style.width = s.lineWidth;
  style.cap = lineCap_;
  style.join = lineJoin_;
  style.miterLimit = miterLimit_;
  style.dashes = lineDashPattern_;
  style.dashPhase = s.lineDashPhase;
  canvas.strokePath(trimmed(path_, start, end), s.strokeColor, style);
}

namespace {

constexpr int kCurveSteps = 24;

struct PathSegment {
  Point a, b;
  bool startsSubpath;  // the first segment after a move
};

// Each segment carries both of its ends, so the jump made by a move adds no length.
std::vector<PathSegment> flatten(const Path& path) {
  std::vector<PathSegment> out;
  Point current, subpathStart;
  bool fresh = true;
  auto line = [&](Point to) {
    out.push_back({current, to, fresh});
    fresh = false;
    current = to;
  };
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case Path::Op::Move:
        current = subpathStart = e.points[0];
        fresh = true;
        break;
      case Path::Op::Line:
        line(e.points[0]);
        break;
      case Path::Op::Quad: {
        // The curve's start is copied because line() advances `current` at every step.
        const Point p0 = current;
        for (int i = 1; i <= kCurveSteps; ++i) {
          const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          line(p0 * (u * u) + e.points[0] * (2 * u * t) + e.points[1] * (t * t));
        }
        break;
      }
      case Path::Op::Cubic: {
        const Point p0 = current;
        for (int i = 1; i <= kCurveSteps; ++i) {
          const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          line(p0 * (u * u * u) + e.points[0] * (3 * u * u * t) + e.points[1] * (3 * u * t * t) +
               e.points[2] * (t * t * t));
        }
        break;
      }
      case Path::Op::Close:
        // The closing side counts towards the length, but is left out when the path has already
        // returned to its start.
        if (current != subpathStart) line(subpathStart);
        current = subpathStart;
        fresh = true;
        break;
    }
  }
  return out;
}

}  // namespace

Path ShapeLayer::trimmed(const Path& path, double start, double end) {
  // The full range keeps the original curves and closes; a trimmed result is made of open lines.
  if (start <= 0 && end >= 1) return path;
  const auto segments = flatten(path);
  double total = 0;
  for (const auto& s : segments) total += s.a.distanceTo(s.b);
  Path out;
  if (total <= 0) return out;
  // For a 10 by 10 closed square the total is 40, so 0.125 to 0.5 becomes 5 to 20: the second half
  // of the first side and the whole second side, joined as one piece.
  const double from = start * total, to = end * total;
  double at = 0;
  bool drawing = false;
  for (const auto& s : segments) {
    const double len = s.a.distanceTo(s.b);
    const double s0 = at, s1 = at + len;
    at = s1;
    if (s.startsSubpath) drawing = false;
    // Skipping empty segments also keeps pointAt from dividing by zero.
    if (len <= 0 || s1 <= from || s0 >= to) {
      drawing = false;
      continue;
    }
    auto pointAt = [&](double d) { return s.a + (s.b - s.a) * ((d - s0) / len); };
    const Point p0 = s0 < from ? pointAt(from) : s.a;
    const Point p1 = s1 > to ? pointAt(to) : s.b;
    if (!drawing) out.moveTo(p0);
    out.lineTo(p1);
    drawing = true;
  }
  return out;
}

}  // namespace platform::ui

// Path construction, bounds and containment.
//
// Arcs are stored as cubic Béziers (at most a quarter turn each, control length 4/3·tan(θ/4)·r),
// so every consumer (Cairo, containment, transforms) only ever sees lines and curves.
//
// Continuous corners. A circular corner of radius r bends exactly over r along each edge and
// its curvature jumps from 0 to 1/r where the straight edge ends. The continuous corner starts
// bending earlier, 1.528·r from the corner, its curvature grows from 0 at that point to a peak
// at the corner's diagonal, and it passes the diagonal closer to the corner than the circle does,
// so the edge flows into a fuller corner without a visible kink. In a corner frame whose p axis
// runs back along the incoming edge and whose q axis runs along the outgoing edge (the corner
// itself at the origin), each corner is two cubics mirrored about the diagonal p = q. The first
// runs from P0 = (1.528r, 0) to the diagonal point M = (0.25r, 0.25r) (the circle crosses the
// diagonal at 0.2929r) with P1 = (0.845r, 0) and P2 = (0.5r, 0):
//   - P0, P1 and P2 all lie on the edge, so the curve leaves the edge with zero curvature;
//   - P2 − M is perpendicular to the diagonal, so the two halves meet tangentially at M, and by
//     symmetry with equal curvature (P1 sets it: about 1.3/r).
// When a side is too short for the 1.528·r run-in (a capsule, a nearly round tile), the control
// points slide linearly towards those of a circular quarter (two 45° cubics through the circle's
// diagonal point), so the shape degrades smoothly into circular corners instead of overlapping.
#include <Platform/UI/Graphics/Path.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {
namespace {

constexpr double kPathPi = std::numbers::pi;
constexpr double kContinuousExtent = 1.528;  // run-in of a continuous corner, in radii

// One half of a corner (from the incoming edge to the diagonal) in corner-frame units of r.
struct HalfCorner {
  Point p0, p1, p2, m;
};

HalfCorner halfCorner(double smoothness) {
  const double diag = 1 - std::numbers::sqrt2 / 2;  // 0.2929: the circle's crossing of p = q
  // Circular quarter split at 45°: control length 4/3·tan(π/16).
  const double k = 4.0 / 3.0 * std::tan(kPathPi / 16);
  const double d = k / std::numbers::sqrt2;
  const HalfCorner circle{{1, 0}, {1 - k, 0}, {diag + d, diag - d}, {diag, diag}};
  const HalfCorner smooth{{kContinuousExtent, 0}, {0.845, 0}, {0.5, 0}, {0.25, 0.25}};
  const auto mix = [&](Point a, Point b) { return a + (b - a) * smoothness; };
  return {mix(circle.p0, smooth.p0), mix(circle.p1, smooth.p1), mix(circle.p2, smooth.p2), mix(circle.m, smooth.m)};
}

// Flattening tolerance for containment: curves become lines about this many per curve.
constexpr int kCurveSegments = 24;

Point cubicAt(Point a, Point b, Point c, Point d, double t) {
  const double u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

Point quadAt(Point a, Point b, Point c, double t) {
  const double u = 1 - t;
  return a * (u * u) + b * (2 * u * t) + c * (t * t);
}

}  // namespace

void Path::moveTo(Point p) {
  elements_.push_back({Op::Move, {p, {}, {}}});
  current_ = subpathStart_ = p;
}

void Path::lineTo(Point p) {
  if (elements_.empty()) return moveTo(p);
  elements_.push_back({Op::Line, {p, {}, {}}});
  current_ = p;
}

void Path::quadTo(Point control, Point end) {
  if (elements_.empty()) moveTo(current_);
  elements_.push_back({Op::Quad, {control, end, {}}});
  current_ = end;
}

void Path::cubicTo(Point c1, Point c2, Point end) {
  if (elements_.empty()) moveTo(current_);
  elements_.push_back({Op::Cubic, {c1, c2, end}});
  current_ = end;
}

void Path::close() {
  if (elements_.empty() || elements_.back().op == Op::Close) return;
  elements_.push_back({Op::Close, {}});
  current_ = subpathStart_;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  if (!(radius >= 0) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  double sweep = endAngle - startAngle;
  if (clockwise && sweep < 0) sweep = std::fmod(sweep, 2 * kPathPi) + 2 * kPathPi;
  if (!clockwise && sweep > 0) sweep = std::fmod(sweep, 2 * kPathPi) - 2 * kPathPi;
  sweep = std::clamp(sweep, -2 * kPathPi, 2 * kPathPi);

  const auto at = [&](double a) { return Point{center.x + radius * std::cos(a), center.y + radius * std::sin(a)}; };
  const Point start = at(startAngle);
  if (elements_.empty() || elements_.back().op == Op::Close)
    moveTo(start);
  else
    lineTo(start);

  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPathPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
  double a = startAngle;
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    const Point p0 = at(a), p3 = at(b);
    const Point c1{p0.x - k * std::sin(a), p0.y + k * std::cos(a)};
    const Point c2{p3.x + k * std::sin(b), p3.y - k * std::cos(b)};
    cubicTo(c1, c2, p3);
    a = b;
  }
}

void Path::addRect(const Rect& r) {
  moveTo({r.minX(), r.minY()});
  lineTo({r.maxX(), r.minY()});
  lineTo({r.maxX(), r.maxY()});
  lineTo({r.minX(), r.maxY()});
  close();
}

void Path::addEllipse(const Rect& r) {
  const double k = 4.0 / 3.0 * (std::numbers::sqrt2 - 1);  // quarter-circle control length
  const double cx = r.midX(), cy = r.midY(), rx = std::abs(r.width()) / 2, ry = std::abs(r.height()) / 2;
  moveTo({cx + rx, cy});
  cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
  cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
  cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
  cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
  close();
}

void Path::addRoundedRect(const Rect& r, double radius, CornerCurve curve) {
  addRoundedRect(r, radius, radius, radius, radius, curve);
}

void Path::addRoundedRect(const Rect& rect, double topLeft, double topRight, double bottomRight, double bottomLeft,
                          CornerCurve curve) {
  const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  const double w = x1 - x0, h = y1 - y0;
  const double limit = std::min(w, h) / 2;
  const auto clampRadius = [&](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, std::max(0.0, limit)) : 0.0; };
  double radii[4] = {clampRadius(topLeft), clampRadius(topRight), clampRadius(bottomRight), clampRadius(bottomLeft)};
  if (radii[0] + radii[1] + radii[2] + radii[3] <= 0) return addRect(rect);

  // Each corner may run in along an edge up to its share of that edge (in proportion to the two
  // radii at its ends), never less than its radius, so neighbouring corners never overlap.
  const auto share = [](double length, double mine, double other) {
    return mine + other > 0 ? length * mine / (mine + other) : 0.0;
  };
  // Corners in drawing order with their frames: corner point, direction back along the incoming
  // edge (u) and along the outgoing edge (v).
  struct Corner {
    Point c;
    Point u, v;
    double r;
    double room;  // how far the corner may run in along both edges
  };
  const Corner corners[4] = {
      {{x1, y0}, {-1, 0}, {0, 1}, radii[1], std::min(share(w, radii[1], radii[0]), share(h, radii[1], radii[2]))},
      {{x1, y1}, {0, -1}, {-1, 0}, radii[2], std::min(share(h, radii[2], radii[1]), share(w, radii[2], radii[3]))},
      {{x0, y1}, {1, 0}, {0, -1}, radii[3], std::min(share(w, radii[3], radii[2]), share(h, radii[3], radii[0]))},
      {{x0, y0}, {0, 1}, {1, 0}, radii[0], std::min(share(h, radii[0], radii[3]), share(w, radii[0], radii[1]))},
  };

  const auto smoothnessOf = [&](const Corner& k) {
    if (curve == CornerCurve::Circular || k.r <= 0) return 0.0;
    return std::clamp((k.room / k.r - 1) / (kContinuousExtent - 1), 0.0, 1.0);
  };
  const auto runIn = [&](const Corner& k) {
    if (k.r <= 0) return 0.0;
    return curve == CornerCurve::Circular ? k.r : halfCorner(smoothnessOf(k)).p0.x * k.r;
  };

  // Start on the top edge, just after the top-left corner's run-in; go clockwise on screen.
  moveTo({x0 + runIn(corners[3]), y0});
  for (const Corner& k : corners) {
    const auto map = [&](Point pq) { return k.c + k.u * (pq.x * k.r) + k.v * (pq.y * k.r); };
    const auto mirrored = [&](Point pq) { return map({pq.y, pq.x}); };
    if (k.r <= 0) {
      lineTo(k.c);
      continue;
    }
    if (curve == CornerCurve::Circular) {
      const double kappa = 4.0 / 3.0 * (std::numbers::sqrt2 - 1);
      lineTo(map({1, 0}));
      cubicTo(map({1 - kappa, 0}), map({0, 1 - kappa}), map({0, 1}));
      continue;
    }
    const HalfCorner hc = halfCorner(smoothnessOf(k));
    lineTo(map(hc.p0));
    cubicTo(map(hc.p1), map(hc.p2), map(hc.m));
    cubicTo(mirrored(hc.p2), mirrored(hc.p1), mirrored(hc.p0));
  }
  close();
}

void Path::addPath(const Path& other, const AffineTransform& t) {
  for (const Element& e : other.elements_) {
    switch (e.op) {
      case Op::Move:
        moveTo(t.apply(e.points[0]));
        break;
      case Op::Line:
        lineTo(t.apply(e.points[0]));
        break;
      case Op::Quad:
        quadTo(t.apply(e.points[0]), t.apply(e.points[1]));
        break;
      case Op::Cubic:
        cubicTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
        break;
      case Op::Close:
        close();
        break;
    }
  }
}

Path Path::rect(const Rect& r) {
  Path p;
  p.addRect(r);
  return p;
}

Path Path::ellipse(const Rect& r) {
  Path p;
  p.addEllipse(r);
  return p;
}

Path Path::roundedRect(const Rect& r, double radius, CornerCurve curve) {
  Path p;
  p.addRoundedRect(r, radius, curve);
  return p;
}

Path Path::transformed(const AffineTransform& t) const {
  Path p;
  p.addPath(*this, t);
  return p;
}

Rect Path::bounds() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const auto add = [&](Point p) {
    if (!any) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      any = true;
      return;
    }
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  };
  for (const Element& e : elements_) {
    const int n = e.op == Op::Cubic ? 3 : e.op == Op::Quad ? 2 : e.op == Op::Close ? 0 : 1;
    for (int i = 0; i < n; ++i) add(e.points[i]);
  }
  return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

template <typename Edge>
void Path::forEachEdge(bool closeOpenSubpaths, Edge&& edge) const {
  Point start{}, cur{};
  bool open = false;
  for (const Element& e : elements_) {
    switch (e.op) {
      case Op::Move:
        if (open && closeOpenSubpaths) edge(cur, start);
        start = cur = e.points[0];
        open = true;
        break;
      case Op::Line:
        edge(cur, e.points[0]);
        cur = e.points[0];
        open = true;
        break;
      case Op::Quad: {
        Point prev = cur;
        for (int i = 1; i <= kCurveSegments; ++i) {
          const Point q = quadAt(cur, e.points[0], e.points[1], static_cast<double>(i) / kCurveSegments);
          edge(prev, q);
          prev = q;
        }
        cur = e.points[1];
        open = true;
        break;
      }
      case Op::Cubic: {
        Point prev = cur;
        for (int i = 1; i <= kCurveSegments; ++i) {
          const Point q = cubicAt(cur, e.points[0], e.points[1], e.points[2], static_cast<double>(i) / kCurveSegments);
          edge(prev, q);
          prev = q;
        }
        cur = e.points[2];
        open = true;
        break;
      }
      case Op::Close:
        edge(cur, start);
        cur = start;
        open = false;
        break;
    }
  }
  if (open && closeOpenSubpaths) edge(cur, start);
}

bool Path::contains(Point p, bool evenOdd) const {
  // Winding number over the flattened outline; every subpath counts as closed, as for a fill.
  int winding = 0;
  forEachEdge(true, [&](Point a, Point b) {
    if (a.y <= p.y) {
      if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
    } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
      --winding;
    }
  });
  return evenOdd ? (winding % 2 != 0) : winding != 0;
}

bool Path::strokeContains(Point p, double lineWidth) const {
  // Within half the line's width of the flattened outline; open subpaths stay open, as a stroke
  // draws them. Caps, joins and dashes are not told apart: a touch near the line is on it.
  const double reach = std::max(lineWidth, 0.0) / 2;
  bool hit = false;
  forEachEdge(false, [&](Point a, Point b) {
    if (hit) return;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    hit = ex * ex + ey * ey <= reach * reach;
  });
  return hit;
}

}  // namespace platform::ui

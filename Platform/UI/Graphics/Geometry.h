/*
 * Computes layout geometry with small structs of doubles that share no state and check no input.
 * Rect's min and max accessors straighten out negative sizes, and hit testing, overlap, union and
 * transforming build on them, whereas insets, offsets and midpoints work from the raw origin and
 * size. AffineTransform composes by matrix product, and its translated, scaled and rotated forms
 * put the new step before the existing ones.
 */
#pragma once
// Geometry in points (the device profile's scale turns points into pixels): points, sizes,
// rectangles, edge insets and affine transforms, with the conventions of the phone's UI: the
// origin is the top-left corner and y grows downwards. Plain values; any thread.
#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::ui {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  Point operator*(double s) const { return {x * s, y * s}; }
  double distanceTo(const Point& o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
  // A negative side counts as empty too, although Rect's min and max accessors can still span it.
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  friend bool operator==(const Rect&, const Rect&) = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // With a negative width the origin is the right edge: x 10 and width -4 give minX 6 and maxX 10.
  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.isEmpty(); }

  /// Half-open on the far edges, as hit testing expects.
  bool contains(const Point& p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  bool intersects(const Rect& o) const {
    // The comparisons are strict, so rectangles that only share an edge do not intersect: 0…10 and
    // 10…20 fail on 10 < 10.
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
  }
  Rect intersection(const Rect& o) const {
    const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Without an overlap of some area the result is the default rectangle, zero-sized at (0, 0),
    // and says nothing about where the two touched.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  Rect unionWith(const Rect& o) const {
    // An empty rectangle adds nothing, not even its origin; otherwise a default Rect would stretch
    // every union to (0, 0).
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    const double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
  }
  Rect insetBy(double dx, double dy) const {
    // Negative amounts grow the rectangle. The size is not clamped: width 10 inset by 6 gives -2,
    // which isEmpty reports as empty.
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
  }
  Rect inset(const EdgeInsets& i) const {
    return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom};
  }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
};

/// A 2-D affine transform [a b 0; c d 0; tx ty 1] applied to row vectors, as the phone's
/// transforms are: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    // As y grows downwards, a positive angle turns clockwise on screen: a quarter turn takes (1,
    // 0) to (0, 1), up to rounding.
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Exact comparison: a rotation by a full turn leaves a tiny sine behind and is not the identity.
  bool isIdentity() const { return *this == AffineTransform{}; }

  /// This transform followed by `then`.
  AffineTransform concatenating(const AffineTransform& then) const {
    // The translation passes through the linear part of `then` before its own is added: moving by
    // 10 and then scaling by 2 gives tx 20, the other order 10.
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
  }
  // The new step acts on points first, in the existing transform's coordinates: on a scale of 2,
  // translatedBy(5, 0) moves the result by 10.
  AffineTransform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
  AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
  AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }

  std::optional<AffineTransform> inverted() const {
    const double det = a * d - b * c;
    // A determinant near zero means the plane collapses to a line or point. The limit is absolute,
    // so a uniform scale of 1e-7 has no inverse here either.
    if (std::abs(det) < 1e-12) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part: scale 2 with tx 10 inverts to
    // scale 0.5 with tx -5.
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
  }

  Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const {
    // All four corners are needed, since rotation or skew can put any of them at an extreme. A 10
    // by 4 rectangle turned a quarter becomes 4 by 10.
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace platform::ui

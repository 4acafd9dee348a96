#pragma once
// A vector path in points: lines, quadratic and cubic curves, arcs, and the shapes built from them
// (rectangles, ellipses, rounded rectangles with circular or continuous corners). Plain value.
#include <Platform/UI/Graphics/Geometry.h>

#include <vector>

namespace platform::ui {

enum class CornerCurve { Circular, Continuous };

class Path {
 public:
  enum class Op { Move, Line, Quad, Cubic, Close };
  struct Element {
    Op op;
    Point points[3];  // Move/Line: [0]; Quad: control [0], end [1]; Cubic: c1 [0], c2 [1], end [2]
  };

  void moveTo(Point p);
  void lineTo(Point p);
  void quadTo(Point control, Point end);
  void cubicTo(Point c1, Point c2, Point end);
  /// An arc of the circle around `center`, from `startAngle` to `endAngle` (radians, 0 along +x,
  /// growing clockwise on screen since y grows downwards); joined to the current point by a line.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
  void close();

  void addRect(const Rect& r);
  void addEllipse(const Rect& r);
  /// Corner radii are clamped to half the shorter side. Continuous corners follow the phone's
  /// squircle-like curve, which starts bending earlier than a circular arc.
  void addRoundedRect(const Rect& r, double radius, CornerCurve curve = CornerCurve::Circular);
  /// Separate radii per corner (top-left, top-right, bottom-right, bottom-left).
  void addRoundedRect(const Rect& r, double topLeft, double topRight, double bottomRight, double bottomLeft,
                      CornerCurve curve = CornerCurve::Circular);
  void addPath(const Path& other, const AffineTransform& t = {});

  static Path rect(const Rect& r);
  static Path ellipse(const Rect& r);
  static Path roundedRect(const Rect& r, double radius, CornerCurve curve = CornerCurve::Circular);

  Path transformed(const AffineTransform& t) const;
  /// Bounds of all points including control points (a fast, slightly loose box).
  Rect bounds() const;
  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  /// Even-odd or non-zero containment of `p`, flattening curves.
  bool contains(Point p, bool evenOdd = false) const;
  /// Whether `p` lies on the line a stroke of `lineWidth` draws along the outline.
  bool strokeContains(Point p, double lineWidth) const;

 private:
  template <typename Edge>
  void forEachEdge(bool closeOpenSubpaths, Edge&& edge) const;
  std::vector<Element> elements_;
  Point current_;
  Point subpathStart_;
};

}  // namespace platform::ui

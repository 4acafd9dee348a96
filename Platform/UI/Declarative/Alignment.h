#pragma once
// Small layout values of the declarative level: alignments, unit points, edges and the size a
// parent proposes to a child. Plain values; any thread.
#include <Platform/UI/Graphics/Geometry.h>

#include <limits>
#include <optional>

namespace platform::ui::decl {

/// Stands for "as much as there is" in frames and proposals.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlignment { Leading, Center, Trailing };
enum class VerticalAlignment { Top, Center, Bottom };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::Center;
  VerticalAlignment vertical = VerticalAlignment::Center;
  friend bool operator==(const Alignment&, const Alignment&) = default;

  static constexpr Alignment center() { return {}; }
  static constexpr Alignment top() { return {HorizontalAlignment::Center, VerticalAlignment::Top}; }
  static constexpr Alignment bottom() { return {HorizontalAlignment::Center, VerticalAlignment::Bottom}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::Leading, VerticalAlignment::Center}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Center}; }
  static constexpr Alignment topLeading() { return {HorizontalAlignment::Leading, VerticalAlignment::Top}; }
  static constexpr Alignment topTrailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Top}; }
  static constexpr Alignment bottomLeading() { return {HorizontalAlignment::Leading, VerticalAlignment::Bottom}; }
  static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Bottom}; }
};

/// A point in unit coordinates of a rectangle (0, 0 top-left; 1, 1 bottom-right).
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;
  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
  Point in(const Rect& r) const { return {r.x() + r.width() * x, r.y() + r.height() * y}; }
};

enum class Edge { Top, Leading, Bottom, Trailing };

/// A set of edges for padding.
struct Edges {
  bool top = false, leading = false, bottom = false, trailing = false;
  static constexpr Edges all() { return {true, true, true, true}; }
  static constexpr Edges horizontal() { return {false, true, false, true}; }
  static constexpr Edges vertical() { return {true, false, true, false}; }
  static constexpr Edges only(Edge e) {
    return {e == Edge::Top, e == Edge::Leading, e == Edge::Bottom, e == Edge::Trailing};
  }
};

enum class VerticalEdge { Top, Bottom };

enum class Axis { Horizontal, Vertical };

/// What a parent offers a child: a missing dimension asks for the child's ideal size, infinity
/// for its largest.
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;
  friend bool operator==(const ProposedSize&, const ProposedSize&) = default;

  static ProposedSize unspecified() { return {}; }
  static ProposedSize infinity() { return {kInfinity, kInfinity}; }
  static ProposedSize zero() { return {0.0, 0.0}; }
  static ProposedSize of(Size s) { return {s.width, s.height}; }
  Size replacingUnspecified(Size fallback) const {
    return {width.value_or(fallback.width), height.value_or(fallback.height)};
  }
};

/// Where a child of `size` sits inside `bounds` under `alignment`.
inline Point alignedOrigin(const Rect& bounds, Size size, Alignment alignment) {
  double x = bounds.x(), y = bounds.y();
  switch (alignment.horizontal) {
    case HorizontalAlignment::Leading:
      break;
    case HorizontalAlignment::Center:
      x += (bounds.width() - size.width) / 2;
      break;
    case HorizontalAlignment::Trailing:
      x += bounds.width() - size.width;
      break;
  }
  switch (alignment.vertical) {
    case VerticalAlignment::Top:
      break;
    case VerticalAlignment::Center:
      y += (bounds.height() - size.height) / 2;
      break;
    case VerticalAlignment::Bottom:
      y += bounds.height() - size.height;
      break;
  }
  return {x, y};
}

}  // namespace platform::ui::decl

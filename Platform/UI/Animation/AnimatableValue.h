#pragma once
// The values an animation can carry (a number, point, size, rectangle, colour or affine transform)
// and how to interpolate between two of them. Numbers and geometry interpolate linearly, colours
// component by component, and transforms through their parts (translation, scale, rotation, shear)
// so that a rotation turns through the angles between instead of shrinking through a mix of
// matrix entries. A fraction outside 0…1 extrapolates (a spring's overshoot); colours stay in 0…1.
// Plain values; any thread.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <optional>
#include <variant>

namespace platform::ui {

using AnimatableValue = std::variant<double, Point, Size, Rect, Color, AffineTransform>;

/// An affine transform split as translate · rotate · shear · scale (applied to a point in the
/// opposite order: scale first). `scaleY` carries the sign of a reflection.
struct TransformComponents {
  double translationX = 0, translationY = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;  // radians, in (−π, π]
  double shear = 0;     // x' = x + shear·y, before the rotation
  friend bool operator==(const TransformComponents&, const TransformComponents&) = default;

  /// nullopt for a transform whose first column is zero (nothing to take a rotation from).
  static std::optional<TransformComponents> decompose(const AffineTransform& t);
  AffineTransform compose() const;
};

double interpolate(double from, double to, double t);
Point interpolate(const Point& from, const Point& to, double t);
Size interpolate(const Size& from, const Size& to, double t);
Rect interpolate(const Rect& from, const Rect& to, double t);
Color interpolate(const Color& from, const Color& to, double t);
/// Rotation takes the shorter way round. A transform that cannot be decomposed falls back to
/// interpolating the matrix entries.
AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double t);
/// Throws std::invalid_argument when the two hold different kinds of value.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

/// "double", "Point", "Size", "Rect", "Color" or "AffineTransform": for error messages.
const char* kindName(const AnimatableValue& v);

}  // namespace platform::ui

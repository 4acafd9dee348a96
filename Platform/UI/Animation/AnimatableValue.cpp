/*
 * Blends two values of the same kind at a fraction t, and splits an affine transform into parts
 * that can be blended one by one. The variant overload checks that both sides hold the same
 * alternative, then visits the first and calls the overload for its type. Points, sizes and
 * rectangles come down to lerp on their numbers, while transforms go through decompose, a blend of
 * the parts and compose. The fraction itself is not clamped here; only colour results are.
 */
#include <Platform/UI/Animation/AnimatableValue.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Into (−π, π].
double normalizedAngle(double a) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  // The remainder lies in [−π, π], and the next line moves the lower end to π so that a half turn
  // has one form. An angle of 3π/2 becomes −π/2.
  a = std::remainder(a, kTwoPi);
  if (a <= -std::numbers::pi) a += kTwoPi;
  return a;
}

}  // namespace

std::optional<TransformComponents> TransformComponents::decompose(const AffineTransform& m) {
  // In column form the linear part is [a c; b d] = R(θ) · [1 k; 0 1] · [sx 0; 0 sy]
  //                                              = R(θ) · [sx  k·sy; 0  sy].
  const double sx = std::hypot(m.a, m.b);
  // The angle and both divisions by sx below need a first column with a usable length.
  if (sx < 1e-12) return std::nullopt;
  TransformComponents out;
  out.translationX = m.tx;
  out.translationY = m.ty;
  out.rotation = normalizedAngle(std::atan2(m.b, m.a));
  out.scaleX = sx;
  // Rotation and shear leave the determinant unchanged, so it equals sx·sy and keeps the sign of a
  // reflection: a = 2, b = c = 0, d = −3 gives −6 / 2 = −3.
  out.scaleY = (m.a * m.d - m.b * m.c) / sx;
  const double along = (m.a * m.c + m.b * m.d) / sx;  // k·sy
  out.shear = std::abs(out.scaleY) < 1e-12 ? 0 : along / out.scaleY;
  return out;
}

AffineTransform TransformComponents::compose() const {
  const double cs = std::cos(rotation), sn = std::sin(rotation);
  // Columns: R·(sx, 0) and R·(k·sy, sy).
  const double a = cs * scaleX, b = sn * scaleX;
  const double c = cs * shear * scaleY - sn * scaleY, d = sn * shear * scaleY + cs * scaleY;
  return {a, b, c, d, translationX, translationY};
}

double interpolate(double from, double to, double t) { return lerp(from, to, t); }

Point interpolate(const Point& from, const Point& to, double t) {
  return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

Size interpolate(const Size& from, const Size& to, double t) {
  return {lerp(from.width, to.width, t), lerp(from.height, to.height, t)};
}

Rect interpolate(const Rect& from, const Rect& to, double t) {
  return {interpolate(from.origin, to.origin, t), interpolate(from.size, to.size, t)};
}

Color interpolate(const Color& from, const Color& to, double t) {
  const Color c = from.mixed(to, t);
  return {std::clamp(c.red, 0.0, 1.0), std::clamp(c.green, 0.0, 1.0), std::clamp(c.blue, 0.0, 1.0),
          std::clamp(c.alpha, 0.0, 1.0)};
}

AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double t) {
  const auto a = TransformComponents::decompose(from);
  const auto b = TransformComponents::decompose(to);
  if (!a || !b) {
    return {lerp(from.a, to.a, t), lerp(from.b, to.b, t),   lerp(from.c, to.c, t),
            lerp(from.d, to.d, t), lerp(from.tx, to.tx, t), lerp(from.ty, to.ty, t)};
  }
  TransformComponents mid;
  mid.translationX = lerp(a->translationX, b->translationX, t);
  mid.translationY = lerp(a->translationY, b->translationY, t);
  mid.scaleX = lerp(a->scaleX, b->scaleX, t);
  mid.scaleY = lerp(a->scaleY, b->scaleY, t);
  mid.shear = lerp(a->shear, b->shear, t);
  // The difference is wrapped before it is scaled: from 170° to −170° it is −340°, which becomes
  // 20°, so the midpoint is 180°. The sum needs no wrapping because compose only takes its sine
  // and cosine.
  mid.rotation = a->rotation + normalizedAngle(b->rotation - a->rotation) * t;
  return mid.compose();
}

const char* kindName(const AnimatableValue& v) {
  // Indexed by the variant's index(), so the order must match the alternatives of AnimatableValue.
  static constexpr const char* kNames[] = {"double", "Point", "Size", "Rect", "Color", "AffineTransform"};
  return kNames[v.index()];
}

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t) {
  if (from.index() != to.index()) {
    throw std::invalid_argument(std::string("cannot interpolate from a ") + kindName(from) + " to a " + kindName(to));
  }
  return std::visit(
      [&](const auto& a) -> AnimatableValue {
        using T = std::decay_t<decltype(a)>;
        return interpolate(a, std::get<T>(to), t);
      },
      from);
}

}  // namespace platform::ui

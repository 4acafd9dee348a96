#pragma once
// Shapes: outlines that fill the frame they are offered. A shape is any type with
// `Path path(const Rect&) const`; one that also has `std::vector<double> animatableData() const`
// and `void setAnimatableData(const std::vector<double>&)` animates its own parameters (a
// corner radius, a progress …). Shapes are views (filled with the foreground colour) and can be
// filled, stroked (centred on the outline, or inside it with `strokeBorder`), trimmed and
// inset. Plain values; descriptions used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <variant>
#include <vector>

namespace platform::ui::decl {

template <typename S>
concept ShapeLike = requires(const S& s, const Rect& r) {
  { s.path(r) } -> std::same_as<Path>;
};
template <typename S>
concept AnimatableShape = ShapeLike<S> && requires(S& s, const S& cs, const std::vector<double>& v) {
  { cs.animatableData() } -> std::same_as<std::vector<double>>;
  s.setAnimatableData(v);
};

class ShapeBase {
 public:
  virtual ~ShapeBase() = default;
  virtual Path path(const Rect& rect) const = 0;
  virtual std::vector<double> animatableData() const { return {}; }
  virtual std::shared_ptr<const ShapeBase> withAnimatableData(const std::vector<double>&) const { return nullptr; }
  virtual std::type_index type() const = 0;
};

class AnyShape {
 public:
  template <ShapeLike S>
  AnyShape(S shape);  // NOLINT(google-explicit-constructor)
  explicit AnyShape(std::shared_ptr<const ShapeBase> impl) : impl_(std::move(impl)) {}

  Path path(const Rect& rect) const { return impl_->path(rect); }
  std::vector<double> animatableData() const { return impl_->animatableData(); }
  /// This shape with other animatable data (itself when it has none).
  AnyShape withAnimatableData(const std::vector<double>& data) const;
  std::type_index type() const { return impl_->type(); }

 private:
  std::shared_ptr<const ShapeBase> impl_;
};

namespace detail {
template <typename S>
class ShapeBox final : public ShapeBase {
 public:
  explicit ShapeBox(S s) : shape_(std::move(s)) {}
  Path path(const Rect& rect) const override { return shape_.path(rect); }
  std::vector<double> animatableData() const override {
    if constexpr (AnimatableShape<S>)
      return shape_.animatableData();
    else
      return {};
  }
  std::shared_ptr<const ShapeBase> withAnimatableData(const std::vector<double>& d) const override {
    if constexpr (AnimatableShape<S>) {
      S copy = shape_;
      copy.setAnimatableData(d);
      return std::make_shared<ShapeBox>(std::move(copy));
    } else {
      return nullptr;
    }
  }
  std::type_index type() const override { return typeid(S); }

 private:
  S shape_;
};
}  // namespace detail

template <ShapeLike S>
AnyShape::AnyShape(S shape) : impl_(std::make_shared<detail::ShapeBox<S>>(std::move(shape))) {}

struct GradientStops {
  std::vector<GradientStop> stops;
  /// Evenly spaced colours.
  static GradientStops of(const std::vector<Color>& colors);
};

struct LinearGradient {
  GradientStops gradient;
  UnitPoint startPoint = UnitPoint::top();
  UnitPoint endPoint = UnitPoint::bottom();
  Gradient in(const Rect& r) const;
  AnyView toView() const;
};

struct RadialGradient {
  GradientStops gradient;
  UnitPoint center;
  double startRadius = 0;
  double endRadius = 100;
  Gradient in(const Rect& r) const;
  AnyView toView() const;
};

using ShapeFill = std::variant<Color, LinearGradient, RadialGradient>;

/// A shape drawn: filled (with the foreground colour when no fill is given) or stroked.
struct ShapeStyleSpec {
  std::optional<ShapeFill> fill;
  std::optional<StrokeStyle> stroke;
  bool strokeInside = false;
  bool evenOdd = false;
};

AnyView makeShapeView(const AnyShape& shape, ShapeStyleSpec style);
/// A colour as a view: a filled rectangle that, as a background or overlay, reaches into the
/// safe area along the edges its view touches.
AnyView makeColourView(const Color& colour);
/// The part of `path` from `from` to `to` (fractions of its length, 0 … 1).
Path trimmedPath(const Path& path, double from, double to);

template <typename Self>
class ShapeMethods : public ViewModifiers<Self> {
 public:
  AnyView fill(const ShapeFill& f, bool evenOdd = false) const {
    return makeShapeView(shape(), ShapeStyleSpec{f, std::nullopt, false, evenOdd});
  }
  AnyView stroke(const ShapeFill& f, double lineWidth = 1) const {
    StrokeStyle s;
    s.width = lineWidth;
    return stroke(f, s);
  }
  AnyView stroke(const ShapeFill& f, const StrokeStyle& style) const {
    return makeShapeView(shape(), ShapeStyleSpec{f, style, false, false});
  }
  /// Stroked inside the outline (the outline inset by half the line width), so the stroke never
  /// spills over the frame.
  AnyView strokeBorder(const ShapeFill& f, double lineWidth = 1) const {
    StrokeStyle s;
    s.width = lineWidth;
    return makeShapeView(shape(), ShapeStyleSpec{f, s, true, false});
  }
  AnyView toView() const { return makeShapeView(shape(), ShapeStyleSpec{}); }
  AnyShape shape() const { return AnyShape(static_cast<const Self&>(*this)); }
};

struct Rectangle : ShapeMethods<Rectangle> {
  Path path(const Rect& r) const { return Path::rect(r); }
};

struct RoundedRectangle : ShapeMethods<RoundedRectangle> {
  double cornerRadius = 0;
  CornerCurve style = CornerCurve::Continuous;
  RoundedRectangle(double radius = 0, CornerCurve s = CornerCurve::Continuous) : cornerRadius(radius), style(s) {}
  Path path(const Rect& r) const { return Path::roundedRect(r, cornerRadius, style); }
  std::vector<double> animatableData() const { return {cornerRadius}; }
  void setAnimatableData(const std::vector<double>& d) { cornerRadius = d.at(0); }
};

struct UnevenRoundedRectangle : ShapeMethods<UnevenRoundedRectangle> {
  double topLeading = 0, bottomLeading = 0, bottomTrailing = 0, topTrailing = 0;
  CornerCurve style = CornerCurve::Continuous;
  UnevenRoundedRectangle(double tl = 0, double bl = 0, double br = 0, double tr = 0,
                         CornerCurve s = CornerCurve::Continuous)
      : topLeading(tl), bottomLeading(bl), bottomTrailing(br), topTrailing(tr), style(s) {}
  Path path(const Rect& r) const {
    Path p;
    p.addRoundedRect(r, topLeading, topTrailing, bottomTrailing, bottomLeading, style);
    return p;
  }
  std::vector<double> animatableData() const { return {topLeading, bottomLeading, bottomTrailing, topTrailing}; }
  void setAnimatableData(const std::vector<double>& d) {
    topLeading = d.at(0);
    bottomLeading = d.at(1);
    bottomTrailing = d.at(2);
    topTrailing = d.at(3);
  }
};

struct Capsule : ShapeMethods<Capsule> {
  CornerCurve style = CornerCurve::Circular;
  Path path(const Rect& r) const { return Path::roundedRect(r, std::min(r.width(), r.height()) / 2, style); }
};

/// The largest circle centred in the frame.
struct Circle : ShapeMethods<Circle> {
  Path path(const Rect& r) const;
};

struct Ellipse : ShapeMethods<Ellipse> {
  Path path(const Rect& r) const { return Path::ellipse(r); }
};

/// A shape drawn by a function of the frame.
struct PathShape : ShapeMethods<PathShape> {
  std::function<Path(const Rect&)> build;
  explicit PathShape(std::function<Path(const Rect&)> b) : build(std::move(b)) {}
  Path path(const Rect& r) const { return build ? build(r) : Path(); }
};

/// `inner` from `from` to `to` of its length; both animate.
struct TrimmedShape : ShapeMethods<TrimmedShape> {
  AnyShape inner;
  double from = 0, to = 1;
  TrimmedShape(AnyShape s, double f, double t) : inner(std::move(s)), from(f), to(t) {}
  Path path(const Rect& r) const { return trimmedPath(inner.path(r), from, to); }
  std::vector<double> animatableData() const;
  void setAnimatableData(const std::vector<double>& d);
};

/// `inner` drawn in the frame inset by `amount` on every side.
struct InsetShape : ShapeMethods<InsetShape> {
  AnyShape inner;
  double amount = 0;
  InsetShape(AnyShape s, double a) : inner(std::move(s)), amount(a) {}
  Path path(const Rect& r) const { return inner.path(r.insetBy(amount, amount)); }
};

template <ShapeLike S>
TrimmedShape trim(const S& shape, double from, double to) {
  return TrimmedShape(AnyShape(shape), from, to);
}
template <ShapeLike S>
InsetShape inset(const S& shape, double amount) {
  return InsetShape(AnyShape(shape), amount);
}

}  // namespace platform::ui::decl

// Shapes, gradients, trimming and the view that draws a shape.
#include <Platform/UI/Declarative/Shape.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::decl {

// Turns shape descriptions into paths and gradients and draws them as views whose values can
// animate. A shape exposes its parameters as a flat list of numbers; the view model appends the
// fill colour and stroke width, hands the list to an animated vector on update, and at each draw
// splits the interpolated list up again in the same order. Writer and reader must therefore agree
// on that order. A shape that returns null for new data is kept as it was. Trimming flattens a
// path into polylines and keeps a stretch of their total length.
AnyShape AnyShape::withAnimatableData(const std::vector<double>& data) const {
  if (auto s = impl_->withAnimatableData(data)) return AnyShape(std::move(s));
  return *this;
}

// The circle takes the shorter side as its diameter and is centred: in a rectangle of 100 × 40 at
// the origin it is 40 across and starts at x = 30.
Path Circle::path(const Rect& r) const {
  const double d = std::min(r.width(), r.height());
  return Path::ellipse(Rect{r.midX() - d / 2, r.midY() - d / 2, d, d});
}

GradientStops GradientStops::of(const std::vector<Color>& colors) {
  GradientStops g;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Spreads the colours evenly from 0 to 1, so three land at 0, 0.5 and 1. A single colour is
    // set at 0 apart, since the division would be 0 / 0.
    const double at = colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
    g.stops.push_back({at, colors[i]});
  }
  return g;
}

Gradient LinearGradient::in(const Rect& r) const {
  Gradient g;
  g.kind = Gradient::Kind::Linear;
  g.stops = gradient.stops;
  g.start = startPoint.in(r);
  g.end = endPoint.in(r);
  return g;
}

Gradient RadialGradient::in(const Rect& r) const {
  Gradient g;
  g.kind = Gradient::Kind::Radial;
  g.stops = gradient.stops;
  // Both circles share one centre, which follows the rectangle; the radii are passed on unscaled.
  g.start = g.end = center.in(r);
  g.startRadius = startRadius;
  g.endRadius = endRadius;
  return g;
}

AnyView LinearGradient::toView() const { return Rectangle().fill(*this); }
AnyView RadialGradient::toView() const { return Rectangle().fill(*this); }

// The trim goes after the inner shape's own values, so their number need not be known: the setter
// takes the last two and gives the rest back to the inner shape.
std::vector<double> TrimmedShape::animatableData() const {
  auto d = inner.animatableData();
  d.push_back(from);
  d.push_back(to);
  return d;
}

void TrimmedShape::setAnimatableData(const std::vector<double>& d) {
  if (d.size() < 2) return;
  from = d[d.size() - 2];
  to = d[d.size() - 1];
  inner = inner.withAnimatableData(std::vector<double>(d.begin(), d.end() - 2));
}

// Works in lengths along the whole path, all subpaths together. On a square of side 100, 0.25 to
// 0.5 becomes a = 100 and b = 200 of 400: the first edge ends at a and is skipped, the second is
// kept whole, and the rest start at or after b. An empty or reversed range gives an empty path.
Path trimmedPath(const Path& path, double from, double to) {
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  Path out;
  if (to <= from) return out;
  // Flatten into polylines; curves become 24 segments, enough for a smooth stroke end.
  std::vector<std::vector<Point>> lines;
  Point current, start;
  constexpr int kSegments = 24;
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case Path::Op::Move:
        lines.push_back({e.points[0]});
        current = start = e.points[0];
        break;
      case Path::Op::Line:
        if (lines.empty()) lines.push_back({current});
        lines.back().push_back(e.points[0]);
        current = e.points[0];
        break;
      case Path::Op::Quad:
        if (lines.empty()) lines.push_back({current});
        for (int i = 1; i <= kSegments; ++i) {
          const double t = static_cast<double>(i) / kSegments, u = 1 - t;
          lines.back().push_back({u * u * current.x + 2 * u * t * e.points[0].x + t * t * e.points[1].x,
                                  u * u * current.y + 2 * u * t * e.points[0].y + t * t * e.points[1].y});
        }
        current = e.points[1];
        break;
      case Path::Op::Cubic:
        if (lines.empty()) lines.push_back({current});
        for (int i = 1; i <= kSegments; ++i) {
          const double t = static_cast<double>(i) / kSegments, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          lines.back().push_back({a * current.x + b * e.points[0].x + c * e.points[1].x + d * e.points[2].x,
                                  a * current.y + b * e.points[0].y + c * e.points[1].y + d * e.points[2].y});
        }
        current = e.points[2];
        break;
      case Path::Op::Close:
        // The closing edge becomes a real segment, so it counts towards the length and can be
        // trimmed like the others.
        if (!lines.empty()) lines.back().push_back(start);
        current = start;
        break;
    }
  }
  double total = 0;
  for (const auto& l : lines) {
    for (std::size_t i = 1; i < l.size(); ++i) total += l[i - 1].distanceTo(l[i]);
  }
  if (total <= 0) return out;
  const double a = from * total, b = to * total;
  double walked = 0;
  for (const auto& l : lines) {
    // Reset for each subpath, so a kept stretch that spans two of them starts the second with its
    // own move and no line joins them.
    bool open = false;
    for (std::size_t i = 1; i < l.size(); ++i) {
      const double len = l[i - 1].distanceTo(l[i]);
      const double s0 = walked, s1 = walked + len;
      walked = s1;
      // Skipping zero-length segments also keeps the division by len below from dividing by zero.
      if (s1 <= a || s0 >= b || len <= 0) continue;
      const auto at = [&](double s) {
        const double t = (s - s0) / len;
        return Point{l[i - 1].x + (l[i].x - l[i - 1].x) * t, l[i - 1].y + (l[i].y - l[i - 1].y) * t};
      };
      if (!open) {
        out.moveTo(at(std::max(a, s0)));
        open = true;
      }
      out.lineTo(at(std::min(b, s1)));
    }
  }
  return out;
}

namespace {

// Kept on the node, so a running interpolation carries on when a rebuild brings a new view model.
struct ShapeData : NodeData {
  AnimatedVector values;
};

class ShapeViewModel final : public ViewModel {
 public:
  ShapeViewModel(AnyShape shape, ShapeStyleSpec style, bool colour = false)
      : shape_(std::move(shape)), style_(std::move(style)), colour_(colour) {}
  std::type_index type() const override { return typeid(ShapeViewModel); }
  bool fillsSafeArea() const override { return colour_; }

  // The order is shape values, then four colour components if the fill is a plain colour, then the
  // stroke width. With two shape values, a colour and a stroke, the width is at index 6; with a
  // gradient fill it is at index 2, as gradients are not interpolated.
  std::vector<double> animatable() const {
    auto v = shape_.animatableData();
    if (style_.fill && std::holds_alternative<Color>(*style_.fill)) {
      const Color c = std::get<Color>(*style_.fill);
      v.insert(v.end(), {c.red, c.green, c.blue, c.alpha});
    }
    if (style_.stroke) v.push_back(style_.stroke->width);
    return v;
  }

  void update(Node& node) const override {
    auto& d = node.data<ShapeData>();
    const double now = node.host().now();
    const auto anim = node.animation();
    d.values.set(animatable(), anim, now);
    // Asked after the new values are set, so frames are requested only when an animation is
    // actually running.
    if (anim && d.values.isAnimating(now)) node.keepDrawingUntil(now + anim->totalDuration());
  }

  // A shape has no size of its own: it takes what is proposed, and 10 points along an axis left
  // unspecified.
  Size sizeThatFits(Node&, ProposedSize p) const override { return p.replacingUnspecified({10, 10}); }

  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect f = node.presentedFrame(ctx.now);
    auto values = node.data<ShapeData>().values.value(ctx.now);
    const std::size_t n = shape_.animatableData().size();
    // The read position in the list; it moves past the colour only when one was read, which leaves
    // it on the stroke width.
    std::size_t at = n;
    AnyShape shape = n > 0 && values.size() >= n ? shape_.withAnimatableData({values.begin(), values.begin() + n})
                                                 : shape_;
    ShapeFill fill = style_.fill ? *style_.fill : ShapeFill(resolvedForeground(node.environment()));
    if (style_.fill && std::holds_alternative<Color>(*style_.fill) && values.size() >= at + 4) {
      fill = Color{values[at], values[at + 1], values[at + 2], values[at + 3]};
      at += 4;
    }
    // A colour that has faded out (a burst at its end, a view drawn on its way out) paints
    // nothing over what lies beneath: its path is not even built.
    if (const auto* c = std::get_if<Color>(&fill); c && c->alpha * ctx.alpha <= 0) return;
    std::optional<StrokeStyle> stroke = style_.stroke;
    if (stroke && values.size() > at) stroke->width = values[at];
    Rect box = f;
    // Insetting by half the width keeps the line's outer edge on the frame: a 4 point stroke runs
    // 2 points inside it.
    if (stroke && style_.strokeInside) box = f.insetBy(stroke->width / 2, stroke->width / 2);
    const Path path = shape.path(box);
    const auto paint = [&](auto&& withFill) { std::visit(withFill, fill); };
    paint([&](const auto& style) {
      using T = std::decay_t<decltype(style)>;
      if constexpr (std::is_same_v<T, Color>) {
        const Color c = style.withAlpha(style.alpha * ctx.alpha);
        if (stroke)
          canvas.strokePath(path, c, *stroke);
        else
          canvas.fillPath(path, c, style_.evenOdd);
      } else {
        // The gradient is laid out in the full frame, not the inset box, so stroking inside does
        // not shift its colours.
        Gradient g = style.in(f);
        for (auto& s : g.stops) s.color.alpha *= ctx.alpha;
        if (stroke)
          canvas.strokePath(path, g, *stroke);
        else
          canvas.fillPath(path, g, style_.evenOdd);
      }
    });
  }

  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const Rect f = node.presentedFrame(now);
    // A plain colour is a rectangle filling exactly its frame, so no path has to be built to
    // measure it.
    if (colour_) return f.unionWith(children);
    // A path may reach past the frame (a shape of the caller's own), and a stroke past the path
    // by half its width, more at a mitred corner.
    Rect ink = shape_.path(f).bounds();
    if (style_.stroke) ink = ink.insetBy(-style_.stroke->width, -style_.stroke->width);
    return f.unionWith(ink).unionWith(children);
  }

  // Tests the laid-out frame and the style's own stroke width, not the values in mid-animation
  // that drawing uses.
  Node* hitTest(Node& node, Point p) const override {
    const Rect f = node.frame();
    // A stroked shape takes touches on its line only: an outline laid over a card leaves the
    // card's controls their taps.
    if (const auto& stroke = style_.stroke) {
      const Rect box = style_.strokeInside ? f.insetBy(stroke->width / 2, stroke->width / 2) : f;
      return shape_.path(box).strokeContains(p, stroke->width) ? &node : nullptr;
    }
    return shape_.path(f).contains(p, style_.evenOdd) ? &node : nullptr;
  }

 private:
  AnyShape shape_;
  ShapeStyleSpec style_;
  // Set only for views made from a bare colour; it makes them fill the safe area.
  bool colour_;
};

}  // namespace

AnyView makeShapeView(const AnyShape& shape, ShapeStyleSpec style) {
  return AnyView(std::make_shared<ShapeViewModel>(shape, std::move(style)));
}

AnyView makeColourView(const Color& colour) {
  return AnyView(std::make_shared<ShapeViewModel>(AnyShape(Rectangle()),
                                                  ShapeStyleSpec{ShapeFill(colour), {}, false, false}, true));
}

}  // namespace platform::ui::decl

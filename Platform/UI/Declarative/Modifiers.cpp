// The modifiers: each wraps one view (or a view and a decoration) and changes how it is laid
// out, drawn, identified, animated or touched.
#include <Platform/UI/Declarative/AnyView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::decl {

// ---- AnyView -----------------------------------------------------------------------------------

namespace {

class EmptyModel final : public ViewModel {
 public:
  std::type_index type() const override { return typeid(EmptyModel); }
  Kind kind() const override { return Kind::Empty; }
  void update(Node&) const override {}
  Size sizeThatFits(Node&, ProposedSize) const override { return {}; }
};

// One shared instance serves all empty views. Being a function's static, it is made on first use,
// so it is ready even for an AnyView built while other globals are still being initialised.
const std::shared_ptr<const ViewModel>& emptyModel() {
  static const std::shared_ptr<const ViewModel> m = std::make_shared<EmptyModel>();
  return m;
}

}  // namespace

AnyView::AnyView() : model_(emptyModel()) {}
// A null model is swapped for the empty one, so code that reads the model need not test for null.
AnyView::AnyView(std::shared_ptr<const ViewModel> model) : model_(model ? std::move(model) : emptyModel()) {}
AnyView::AnyView(const Color& color) : AnyView(makeColourView(color)) {}

// Sets the id on a copy that shares the same model, so the view it is called on keeps its own
// identity.
AnyView AnyView::withExplicitId(std::string id) const {
  AnyView v = *this;
  v.id_ = std::move(id);
  return v;
}

AnyView EmptyView() { return AnyView(); }

namespace {

/// Starts (or retargets) an animated value and keeps frames coming while it moves.
void animateTo(Node& node, AnimatedVector& value, const std::vector<double>& target) {
  const double now = node.host().now();
  const auto anim = node.animation();
  value.set(target, anim, now);
  // With no animation the value is simply set and needs no further frames. With one, drawing is
  // requested for its total duration, counted from this update.
  if (anim && value.isAnimating(now)) node.keepDrawingUntil(now + anim->totalDuration());
}

// The animated value lives in the node's data, not in the model: models are const descriptions
// that get replaced, while a value in motion has to carry on from one update to the next.
struct AnimatedData : NodeData {
  AnimatedVector value;
};

/// One wrapped view; traits (z-index, transition, priority) pass through.
template <typename Derived>
class Wrapper : public ViewModel {
 public:
  explicit Wrapper(AnyView content) : content_(std::move(content)) {}
  // Reports the concrete modifier's type, which is why the class takes Derived as a parameter. Two
  // different modifiers therefore have different types though they share this base.
  std::type_index type() const override { return typeid(Derived); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override { node.reconcileOne(content_); }

 protected:
  AnyView content_;
};

// Empty types used just for their type_index. They let one model class report a separate type for
// each role or effect.
struct OverlayTag {};
struct BackgroundTag {};
struct MaskTag {};
struct OffsetTag {};
struct ScaleTag {};
struct RotationTag {};

// Takes w and h off a size and stops each side at zero, so the result can be used as a size even
// when more is taken off than there is.
Size sub(Size s, double w, double h) { return {std::max(0.0, s.width - w), std::max(0.0, s.height - h)}; }

// ---- Safe area -----------------------------------------------------------------------------------

/// `f` grown by the safe area's inset along each of `edges` where it reaches the safe rectangle's
/// edge (a view placed short of that edge gets nothing there). Growing by the inset rather than to
/// the bounds keeps a view of the whole screen's size, centred in the safe area, on the screen.
Rect extendIntoSafeArea(const Rect& f, const Rect& safe, const Rect& full, Edges edges) {
  // Slack for rounding in the layout arithmetic: a top at 47.0005 still counts as touching a safe
  // top of 47.
  constexpr double kTouch = 1e-3;
  double x0 = f.minX(), y0 = f.minY(), x1 = f.maxX(), y1 = f.maxY();
  // With the safe top at 47 and the full top at 0, a frame starting at 47 moves to 0, one starting
  // at 10 moves to -37, and one starting at 60 stays. The max keeps a safe edge lying outside the
  // full rectangle from shrinking the frame.
  if (edges.top && y0 <= safe.minY() + kTouch) y0 -= std::max(0.0, safe.minY() - full.minY());
  if (edges.leading && x0 <= safe.minX() + kTouch) x0 -= std::max(0.0, safe.minX() - full.minX());
  if (edges.bottom && y1 >= safe.maxY() - kTouch) y1 += std::max(0.0, full.maxY() - safe.maxY());
  if (edges.trailing && x1 >= safe.maxX() - kTouch) x1 += std::max(0.0, full.maxX() - safe.maxX());
  return {x0, y0, x1 - x0, y1 - y0};
}

/// Places `child` in `f` extended into the safe area along `edges`, its subtree with those edges
/// of the safe rectangle moved out to the full rectangle; returns the extended frame.
Rect placeIgnoringSafeArea(Node& child, const Rect& f, Edges edges) {
  // The host holds one current safe rectangle for the layout under way. This changes it for the
  // child's subtree and puts it back afterwards.
  HostingView& host = child.host();
  const Rect safe = host.layoutSafeRect();
  const Rect full = host.layoutFullRect();
  const Rect out = extendIntoSafeArea(f, safe, full, edges);
  // The safe rectangle touches itself on all four sides, so extending it moves exactly the edges
  // asked for out to the full rectangle and leaves the others.
  Rect inner = extendIntoSafeArea(safe, safe, full, edges);
  // Has to be set before the child is measured and placed, so that views below which read it, such
  // as a nested safe area bar, see the widened one.
  host.setLayoutSafeRect(inner);
  // The child is offered the extended size but keeps the size it answers with, centred in the
  // extended frame. The caller gets the extended frame, not the child's.
  const Size cs = child.sizeThatFits(ProposedSize::of(out.size));
  child.place(Rect{alignedOrigin(out, cs, Alignment::center()), cs});
  // Views placed after this one must see the rectangle their own parent set.
  host.setLayoutSafeRect(safe);
  return out;
}

// ---- Layout --------------------------------------------------------------------------------------

class PaddingModel final : public Wrapper<PaddingModel> {
 public:
  PaddingModel(AnyView c, EdgeInsets i) : Wrapper(std::move(c)), insets_(i) {}
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const double h = insets_.left + insets_.right, v = insets_.top + insets_.bottom;
    // An axis with no proposal stays without one, so the child picks its own size there. A width
    // of 20 with insets of 15 on both sides proposes 0 rather than -10, and the result is still
    // the child's width plus 30.
    ProposedSize inner;
    if (p.width) inner.width = std::max(0.0, *p.width - h);
    if (p.height) inner.height = std::max(0.0, *p.height - v);
    const Size s = node.child()->sizeThatFits(inner);
    return {s.width + h, s.height + v};
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    const Rect in = f.inset(insets_);
    // Taking off zero changes nothing by itself; the call is there for its clamp, which stops the
    // size going negative when the insets are larger than the frame.
    node.child()->place(Rect{in.origin, sub(in.size, 0, 0)});
  }

 private:
  EdgeInsets insets_;
};

// Fixes one or both sides. The fixed side is what the parent sees, whatever the child answers, and
// the child is then aligned within it.
class FrameModel final : public Wrapper<FrameModel> {
 public:
  FrameModel(AnyView c, std::optional<double> w, std::optional<double> h, Alignment a)
      : Wrapper(std::move(c)), w_(w), h_(h), a_(a) {}
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    // A fixed side replaces the parent's proposal; a side that is not fixed passes the proposal
    // on.
    const ProposedSize cp{w_ ? w_ : p.width, h_ ? h_ : p.height};
    // With both sides fixed the child's size cannot change the answer, so it is not measured until
    // place().
    if (w_ && h_) return {*w_, *h_};
    const Size cs = node.child()->sizeThatFits(cp);
    return {w_.value_or(cs.width), h_.value_or(cs.height)};
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    // The child keeps its own answer and may be larger than the frame. A child 60 wide centred in
    // a frame 40 wide hangs over by 10 on both sides, and nothing here clips it.
    const Size cs = node.child()->sizeThatFits(ProposedSize::of(f.size));
    node.child()->place(Rect{alignedOrigin(f, cs, a_), cs});
  }

 private:
  std::optional<double> w_, h_;
  Alignment a_;
};

// A frame with limits instead of fixed sides. proposeAxis decides what the child is offered and
// resolveAxis what the parent is told, one axis at a time, from the same limits.
class FlexFrameModel final : public Wrapper<FlexFrameModel> {
 public:
  FlexFrameModel(AnyView c, FrameBounds b) : Wrapper(std::move(c)), b_(b) {}

  // With no proposal the ideal is offered, which may itself be missing. Otherwise the proposal is
  // held within the limits: with a maximum of 200, an offer of 300 becomes 200.
  static std::optional<double> proposeAxis(std::optional<double> p, std::optional<double> lo,
                                           std::optional<double> ideal, std::optional<double> hi) {
    if (!p) return ideal;
    double v = *p;
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return v;
  }
  static double resolveAxis(std::optional<double> p, std::optional<double> lo, std::optional<double> ideal,
                            std::optional<double> hi, double child) {
    // With neither limit the frame takes the child's size. The ideal replaces it when nothing was
    // proposed.
    if (!lo && !hi) return (!p && ideal) ? *ideal : child;
    double target = p ? *p : (ideal ? *ideal : child);
    // Infinity cannot be reported as a size. It becomes the maximum when that is finite, else the
    // child's own size, so an infinite maximum under an infinite offer wraps the child.
    if (!std::isfinite(target)) target = hi && std::isfinite(*hi) ? *hi : child;
    // A missing limit is taken from the child. With a maximum of 200 and a child of 40, an offer
    // of 120 gives 120 and one of 300 gives 200. With a minimum of 100 alone, the same child gives
    // 100 whatever is offered, since the upper limit is then also 100.
    const double l = lo.value_or(child);
    const double h = hi.value_or(std::max(child, l));
    // std::clamp needs a lower bound no greater than the upper one. A child of 80 under a maximum
    // of 50 would break that, so the lower bound drops to 50 as well.
    return std::clamp(target, std::min(l, h), h);
  }
  ProposedSize childProposal(ProposedSize p) const {
    return {proposeAxis(p.width, b_.minWidth, b_.idealWidth, b_.maxWidth),
            proposeAxis(p.height, b_.minHeight, b_.idealHeight, b_.maxHeight)};
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const Size cs = node.child()->sizeThatFits(childProposal(p));
    return {resolveAxis(p.width, b_.minWidth, b_.idealWidth, b_.maxWidth, cs.width),
            resolveAxis(p.height, b_.minHeight, b_.idealHeight, b_.maxHeight, cs.height)};
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    // The limits are applied again to the final frame. In a frame 300 wide with a maximum of 200
    // the child is offered 200 and aligned in the space left.
    const Size cs = node.child()->sizeThatFits(childProposal(ProposedSize::of(f.size)));
    node.child()->place(Rect{alignedOrigin(f, cs, b_.alignment), cs});
  }

 private:
  FrameBounds b_;
};

class FixedSizeModel final : public Wrapper<FixedSizeModel> {
 public:
  FixedSizeModel(AnyView c, bool h, bool v) : Wrapper(std::move(c)), h_(h), v_(v) {}
  // A fixed axis proposes nothing, so the child answers with its own preferred size there. place()
  // asks the same way, so the child can be larger than the frame it is centred in.
  ProposedSize inner(ProposedSize p) const { return {h_ ? std::nullopt : p.width, v_ ? std::nullopt : p.height}; }
  Size sizeThatFits(Node& node, ProposedSize p) const override { return node.child()->sizeThatFits(inner(p)); }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    const Size cs = node.child()->sizeThatFits(inner(ProposedSize::of(f.size)));
    node.child()->place(Rect{alignedOrigin(f, cs, Alignment::center()), cs});
  }

 private:
  bool h_, v_;
};

class LayoutPriorityModel final : public Wrapper<LayoutPriorityModel> {
 public:
  LayoutPriorityModel(AnyView c, double p) : Wrapper(std::move(c)), p_(p) {}
  void update(Node& node) const override {
    // Written on the node at each update, so a changed priority reaches a node that is kept.
    // Sizing and placing are left as they are.
    node.ownLayoutPriority = p_;
    node.reconcileOne(content_);
  }

 private:
  double p_;
};

// Works out a box of the wanted ratio, offers it to the child and takes whatever size the child
// answers with, so a child that does not fill its offer can end up with another ratio.
class AspectRatioModel final : public Wrapper<AspectRatioModel> {
 public:
  AspectRatioModel(AnyView c, std::optional<double> r, AspectMode m) : Wrapper(std::move(c)), ratio_(r), mode_(m) {}
  Size target(Node& node, ProposedSize p) const {
    const Size ideal = node.child()->sizeThatFits(ProposedSize::unspecified());
    // With no ratio given, the child's ideal size supplies one. A child whose ideal height is zero
    // counts as square, which avoids the division.
    const double r = ratio_.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
    // Written as a negated test so that NaN is caught along with zero and negative ratios, none of
    // which can be divided by below.
    if (!(r > 0)) return ideal;
    // An infinite side counts as not proposed, since a box derived from it would be infinite too.
    const bool w = p.width && std::isfinite(*p.width), h = p.height && std::isfinite(*p.height);
    if (w && h) {
      const double W = *p.width, H = *p.height;
      const bool wider = W / H > r;
      // Fit is bound by the tighter side and Fill by the other. For a ratio of 2 in 300 by 100,
      // 300 / 100 is 3, which is wider, so Fit gives 200 by 100 and Fill gives 300 by 150.
      if ((mode_ == AspectMode::Fit) == wider) return {H * r, H};
      return {W, W / r};
    }
    // With one usable side the other follows from the ratio, and the mode plays no part. With
    // neither, the ideal width is kept and the height derived from it.
    if (w) return {*p.width, *p.width / r};
    if (h) return {*p.height * r, *p.height};
    return {ideal.width, ideal.width / r};
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    return node.child()->sizeThatFits(ProposedSize::of(target(node, p)));
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    // Uses the same target as measuring, now from the final frame. The child is centred, so a Fill
    // box hangs over the frame evenly on both ends.
    const Size t = target(node, ProposedSize::of(f.size));
    const Size cs = node.child()->sizeThatFits(ProposedSize::of(t));
    node.child()->place(Rect{alignedOrigin(f, cs, Alignment::center()), cs});
  }

 private:
  std::optional<double> ratio_;
  AspectMode mode_;
};

class PositionModel final : public Wrapper<PositionModel> {
 public:
  PositionModel(AnyView c, double x, double y) : Wrapper(std::move(c)), x_(x), y_(y) {}
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    // Takes all the space offered and asks the child just for the sides that were not proposed, so
    // x and y are measured in the parent's space rather than in the child's own size.
    return p.replacingUnspecified(node.child()->sizeThatFits(p));
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    const Size cs = node.child()->sizeThatFits(ProposedSize::of(f.size));
    // The point is the child's centre, counted from the frame's corner. In a frame at x 100, a
    // child 20 wide at x 50 starts at 100 + 50 - 10 = 140.
    node.child()->place(Rect{{f.x() + x_ - cs.width / 2, f.y() + y_ - cs.height / 2}, cs});
  }

 private:
  double x_, y_;
};

class ZIndexModel final : public Wrapper<ZIndexModel> {
 public:
  ZIndexModel(AnyView c, double z) : Wrapper(std::move(c)), z_(z) {}
  void update(Node& node) const override {
    // Stored on this node at each update. Nothing about the view's own layout or drawing changes
    // here.
    node.ownZIndex = z_;
    node.reconcileOne(content_);
  }

 private:
  double z_;
};

/// A view and a decoration sized to it (overlay above, background below, or a mask).
class DecorationModel : public ViewModel {
 public:
  enum class Role { Overlay, Background, Mask };
  DecorationModel(AnyView main, AnyView decoration, Alignment a, Role role)
      : main_(std::move(main)), decoration_(std::move(decoration)), a_(a), role_(role) {}
  std::type_index type() const override {
    // The role decides the reported type, so an overlay and a background do not count as the same
    // kind of view although one class serves both.
    switch (role_) {
      case Role::Overlay:
        return typeid(OverlayTag);
      case Role::Background:
        return typeid(BackgroundTag);
      case Role::Mask:
        return typeid(MaskTag);
    }
    return typeid(DecorationModel);
  }
  bool isModifier() const override { return true; }
  // A background is child 0, to lie below the view, which then becomes child 1. For the other
  // roles the view is child 0. Code that wants the main view has to ask here, and update() must
  // keep the same order.
  std::size_t mainIndex() const { return role_ == Role::Background ? 1 : 0; }
  void update(Node& node) const override {
    if (role_ == Role::Background)
      node.reconcile({decoration_, main_});
    else
      node.reconcile({main_, decoration_});
  }
  // The decoration is not asked, so adding or changing one cannot alter the size the parent sees.
  Size sizeThatFits(Node& node, ProposedSize p) const override { return node.child(mainIndex())->sizeThatFits(p); }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    node.child(mainIndex())->place(f);
    Node* d = node.child(1 - mainIndex());
    // A decoration that fills the safe area is spread past the view's frame, centred, without
    // using the alignment. A mask stays out of this because draw() renders it into a bitmap of
    // just the frame's size.
    if (role_ != Role::Mask && d->model().fillsSafeArea()) {
      placeIgnoringSafeArea(*d, f, Edges::all());
      return;
    }
    // The decoration is offered the view's size but keeps its own answer: a small badge stays
    // small and is aligned, and a large one may reach outside the view.
    const Size ds = d->sizeThatFits(ProposedSize::of(f.size));
    d->place(Rect{alignedOrigin(f, ds, a_), ds});
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    if (role_ != Role::Mask) {
      ViewModel::draw(node, canvas, ctx);
      return;
    }
    // Uses the presented frame so that the mask follows the view while it moves.
    const Rect f = node.presentedFrame(ctx.now);
    // An empty frame would need a bitmap with no pixels, and nothing of it would show.
    if (f.isEmpty()) return;
    const double s = ctx.pixelScale;
    // Rounded up so a fractional edge keeps its pixels: 100.4 points at scale 2 is 200.8, which
    // gives 201 pixels.
    Bitmap pixels(static_cast<int>(std::ceil(f.width() * s)), static_cast<int>(std::ceil(f.height() * s)));
    {
      // The scope ends the offscreen canvas before its pixels are used as a mask.
      Canvas offscreen(pixels, s);
      // Brings the frame's corner to the bitmap's origin, since the mask child draws at its place
      // in the whole tree.
      offscreen.translate(-f.x(), -f.y());
      DrawContext inner = ctx;
      // The mask is drawn at full strength. The surrounding alpha is applied when the content is
      // drawn with ctx below; using it here as well would fade the view twice.
      inner.alpha = 1;
      node.child(1)->draw(offscreen, inner);
    }
    canvas.save();
    // The target is sized from the whole pixels, not from the frame, so the mask is not squeezed:
    // 201 pixels at scale 2 cover 100.5 points for a frame of 100.4.
    canvas.clipToMask(pixels, Rect{f.origin, {pixels.width() / s, pixels.height() / s}});
    node.child(0)->draw(canvas, ctx);
    canvas.restore();
  }
  Node* hitTest(Node& node, Point p) const override {
    // The mask child takes no touches, and its shape does not limit those of the view: the point
    // goes straight to the content.
    if (role_ == Role::Mask) return node.child(0)->hitTest(p);
    return ViewModel::hitTest(node, p);
  }
  Node* insetScroller(Node& node) const override {
    // Looks past the decoration to the view itself, so a scroll view with a background or overlay
    // is still found by a safe area bar around it.
    Node* main = node.child(mainIndex());
    return main ? main->model().insetScroller(*main) : nullptr;
  }

 private:
  AnyView main_, decoration_;
  Alignment a_;
  Role role_;
};

class IgnoresSafeAreaModel final : public Wrapper<IgnoresSafeAreaModel> {
 public:
  IgnoresSafeAreaModel(AnyView c, Edges e) : Wrapper(std::move(c)), edges_(e) {}
  void place(Node& node, const Rect& f) const override {
    // The node stores the extended frame, which can be larger than the one its parent gave. Sizing
    // is not overridden, so the parent is not told about the growth.
    node.setFrame(placeIgnoringSafeArea(*node.child(), f, edges_));
  }

 private:
  Edges edges_;
};

// Stands for SafeAreaInsetModel in type(), like the tags above.
struct SafeAreaInsetTag {};

/// A view (child 0) with a bar (child 1, drawn and touched above it) laid along one edge of the
/// safe area within the view's frame. Sizes never depend on the safe area, so the bar takes the
/// room it asks for at the frame's width and the view is measured short of it.
class SafeAreaInsetModel final : public ViewModel {
 public:
  SafeAreaInsetModel(AnyView main, AnyView bar, VerticalEdge edge, HorizontalAlignment alignment, double spacing)
      : main_(std::move(main)), bar_(std::move(bar)), edge_(edge), alignment_(alignment), spacing_(spacing) {}
  std::type_index type() const override { return typeid(SafeAreaInsetTag); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override { node.reconcile({main_, bar_}); }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    // The bar is offered the width and no height, so it chooses its own height.
    const Size bar = node.child(1)->sizeThatFits({p.width, std::nullopt});
    const double taken = bar.height + spacing_;
    // A scroll view runs under the bar, so the two heights overlap instead of adding up. Offered
    // 300 with a bar of 50, a scroll view is measured at 300, while other content is measured at
    // 250 and the bar's 50 added.
    if (insetScroller(node)) {
      const Size s = node.child()->sizeThatFits(p);
      return {std::max(s.width, bar.width), std::max(s.height, taken)};
    }
    ProposedSize inner = p;
    // A bar taller than the offer leaves the view zero, not a negative height.
    if (p.height) inner.height = std::max(0.0, *p.height - taken);
    const Size s = node.child()->sizeThatFits(inner);
    return {std::max(s.width, bar.width), s.height + taken};
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    HostingView& host = node.host();
    const Rect safe = host.layoutSafeRect();
    const bool top = edge_ == VerticalEdge::Top;
    // The bar lies on the safe area's edge where the frame reaches past it, else on the frame's.
    const double edgeY = top ? std::clamp(safe.minY(), f.minY(), f.maxY())
                             : std::clamp(safe.maxY(), f.minY(), f.maxY());
    Node* bar = node.child(1);
    const Size bs = bar->sizeThatFits({f.width(), std::nullopt});
    // The bar gets no more height than the whole frame has.
    const double barH = std::min(bs.height, f.height());
    // For a bottom bar the edge is its lower side. With the edge at 766 and a bar of 50, the bar
    // covers 716 to 766 and the strip below it stays free.
    const Rect across{f.x(), top ? edgeY : edgeY - barH, f.width(), barH};
    bar->place(Rect{alignedOrigin(across, {bs.width, barH}, Alignment{alignment_, VerticalAlignment::Center}),
                    {bs.width, barH}});

    // The line where the main view's room begins for a top bar, or ends for a bottom one, kept
    // from running past the frame's far side. With the bottom edge at 766, a bar of 50 and a
    // spacing of 8 it is 708.
    const double inner = top ? std::min(f.maxY(), edgeY + barH + spacing_)
                             : std::max(f.minY(), edgeY - barH - spacing_);
    // The safe rectangle the main view will see stops at that line. The max and min let an edge
    // move inwards but not back out, and the height is held at zero when the bar leaves nothing.
    Rect moved = safe;
    if (top)
      moved = Rect{safe.x(), std::max(safe.minY(), inner), safe.width(),
                   std::max(0.0, safe.maxY() - std::max(safe.minY(), inner))};
    else
      moved = Rect{safe.x(), safe.y(), safe.width(), std::max(0.0, std::min(safe.maxY(), inner) - safe.minY())};
    // Comes after the bar was placed, so the bar's own subtree still saw the outer safe rectangle,
    // and before the main view is measured.
    host.setLayoutSafeRect(moved);
    Node* main = node.child();
    // For a frame starting at 0 with the safe top at 47, a bar of 44 and no spacing, the scroll
    // content is held 91 from the frame's top.
    if (Node* scroller = insetScroller(node)) {
      // The scroll view spans the bar's place; its content is held clear of the bar instead.
      detail::setScrollContentInsets(*scroller, top ? inner - f.minY() : 0, top ? 0 : f.maxY() - inner);
      const Size ms = main->sizeThatFits(ProposedSize::of(f.size));
      main->place(Rect{alignedOrigin(f, ms, Alignment::center()), ms});
    } else {
      // Content that does not scroll gets just the part of the frame the bar leaves, and is
      // centred there if it is smaller.
      const Rect rest = top ? Rect{f.x(), inner, f.width(), f.maxY() - inner}
                            : Rect{f.x(), f.y(), f.width(), inner - f.minY()};
      const Size ms = main->sizeThatFits(ProposedSize::of(rest.size));
      main->place(Rect{alignedOrigin(rest, ms, Alignment::center()), ms});
    }
    // Undoes the change above, so views placed later do not keep clear of this bar.
    host.setLayoutSafeRect(safe);
  }

 private:
  AnyView main_, bar_;
  VerticalEdge edge_;
  HorizontalAlignment alignment_;
  double spacing_;
};

class CoordinateSpaceModel final : public Wrapper<CoordinateSpaceModel> {
 public:
  CoordinateSpaceModel(AnyView c, std::string n) : Wrapper(std::move(c)), name_(std::move(n)) {}
  void update(Node& node) const override {
    // The name is put on the node itself; layout and drawing are unchanged.
    node.coordinateSpaceName = name_;
    node.reconcileOne(content_);
  }

 private:
  std::string name_;
};

// ---- Drawing -------------------------------------------------------------------------------------

class ClipShapeModel final : public Wrapper<ClipShapeModel> {
 public:
  ClipShapeModel(AnyView c, AnyShape s) : Wrapper(std::move(c)), shape_(std::move(s)) {}
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    canvas.save();
    // Clips to the presented frame, so the shape travels with a moving view. hitTest() below uses
    // the laid out frame, so touches go by where the view ends up.
    canvas.clipPath(shape_.path(node.presentedFrame(ctx.now)));
    ViewModel::draw(node, canvas, ctx);
    canvas.restore();
  }
  Node* hitTest(Node& node, Point p) const override {
    // A point outside the shape ends the search here, even over a child that reaches past it,
    // which matches what is drawn.
    if (!shape_.path(node.frame()).contains(p)) return nullptr;
    return ViewModel::hitTest(node, p);
  }

 private:
  AnyShape shape_;
};

class CompositingGroupModel final : public Wrapper<CompositingGroupModel> {
 public:
  using Wrapper::Wrapper;
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    // With nothing to fade, the cost of a layer is saved.
    if (ctx.alpha >= 1) {
      ViewModel::draw(node, canvas, ctx);
      return;
    }
    const double saved = ctx.alpha;
    // The group is drawn at full strength and faded once as a whole. Two overlapping children
    // drawn one by one at 0.5 would cover 0.75 where they meet; in the layer they give 0.5
    // throughout.
    canvas.beginTransparencyLayer(saved);
    ctx.alpha = 1;
    ViewModel::draw(node, canvas, ctx);
    // The context is shared with the views drawn after this one, so its alpha has to be put back.
    ctx.alpha = saved;
    canvas.endTransparencyLayer();
  }
};

class OpacityModel final : public Wrapper<OpacityModel> {
 public:
  OpacityModel(AnyView c, double v) : Wrapper(std::move(c)), v_(std::clamp(v, 0.0, 1.0)) {}
  void update(Node& node) const override {
    // The new opacity becomes a target in the node's data. draw() reads the value on its way
    // there, while v_ is where it ends.
    animateTo(node, node.data<AnimatedData>().value, {v_});
    node.reconcileOne(content_);
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    // Clamped again, since a curve that overshoots would carry the value outside 0 to 1.
    const double v = std::clamp(node.data<AnimatedData>().value.value(ctx.now)[0], 0.0, 1.0);
    if (v <= 0) return;
    const double saved = ctx.alpha;
    // Opacities multiply down the tree: 0.5 inside 0.5 draws at 0.25.
    ctx.alpha *= v;
    ViewModel::draw(node, canvas, ctx);
    ctx.alpha = saved;
  }
  // Touches go by the target, not by what is on screen. A view fading out to 0 stops taking them
  // at once, and one fading in takes them from the start.
  Node* hitTest(Node& node, Point p) const override { return v_ < 0.01 ? nullptr : ViewModel::hitTest(node, p); }

 private:
  double v_;
};

/// Offsets, scales and rotations: drawn moved, laid out where they were.
class EffectModel final : public ViewModel {
 public:
  enum class Kind { Offset, Scale, Rotation };
  EffectModel(AnyView c, Kind k, std::vector<double> values, UnitPoint anchor)
      : content_(std::move(c)), kind_(k), values_(std::move(values)), anchor_(anchor) {}
  std::type_index type() const override {
    // Each kind reports its own type, because the number and meaning of its values differ: x and y
    // for an offset or a scale, one angle for a rotation.
    switch (kind_) {
      case Kind::Offset:
        return typeid(OffsetTag);
      case Kind::Scale:
        return typeid(ScaleTag);
      case Kind::Rotation:
        return typeid(RotationTag);
    }
    return typeid(EffectModel);
  }
  bool isModifier() const override { return true; }
  void update(Node& node) const override {
    // Sets the target of the animated copy. values_ keeps the end state, which hit testing uses.
    animateTo(node, node.data<AnimatedData>().value, values_);
    node.reconcileOne(content_);
  }
  // Builds the matrix from the given values and frame, so drawing can pass the animated ones and
  // hit testing the final ones. v must hold two numbers for an offset or a scale and one for a
  // rotation.
  AffineTransform transform(Node& node, const std::vector<double>& v, const Rect& f) const {
    const Point a = anchor_.in(f);
    switch (kind_) {
      case Kind::Offset:
        return AffineTransform::translation(v[0], v[1]);
      case Kind::Scale:
        // Moves the anchor to zero, scales, and moves it back, so the anchor stays where it was.
        // With the anchor at x 50 and a scale of 2, the point 60 becomes 10, then 20, then 70.
        return AffineTransform::translation(-a.x, -a.y)
            .concatenating(AffineTransform::scale(v[0], v[1]))
            .concatenating(AffineTransform::translation(a.x, a.y));
      case Kind::Rotation:
        // Turns about the anchor in the same three steps. The angle is in radians.
        return AffineTransform::translation(-a.x, -a.y)
            .concatenating(AffineTransform::rotation(v[0]))
            .concatenating(AffineTransform::translation(a.x, a.y));
    }
    (void)node;
    return {};
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const auto v = node.data<AnimatedData>().value.value(ctx.now);
    canvas.save();
    // The canvas is transformed rather than the nodes, so frames stay as laid out and neighbours
    // do not move.
    canvas.concat(transform(node, v, node.presentedFrame(ctx.now)));
    ViewModel::draw(node, canvas, ctx);
    canvas.restore();
  }
  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const Rect f = node.presentedFrame(now);
    // The children's bounds are joined in before the transform, because the effect moves them
    // together with the frame.
    return transform(node, node.data<AnimatedData>().value.value(now), f).apply(f.unionWith(children));
  }
  Node* hitTest(Node& node, Point p) const override {
    // Takes the effect off the point instead of moving the views: under an offset of 30, a touch
    // at x 130 is looked up at x 100 in the laid out tree. A scale of 0 has no inverse, so nothing
    // can be hit.
    const auto inverse = childTransform(node)->inverted();
    if (!inverse) return nullptr;
    return ViewModel::hitTest(node, inverse->apply(p));
  }
  std::optional<AffineTransform> childTransform(Node& node) const override {
    // Final values and the laid out frame, so during an animation this gives where the effect
    // ends, not where it is being drawn.
    return transform(node, values_, node.frame());
  }

 private:
  AnyView content_;
  Kind kind_;
  std::vector<double> values_;
  UnitPoint anchor_;
};

class ShadowModel final : public Wrapper<ShadowModel> {
 public:
  ShadowModel(AnyView c, Shadow s) : Wrapper(std::move(c)), shadow_(s) {}
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    Shadow s = shadow_;
    s.color.alpha *= ctx.alpha;
    // The content is drawn within its ink bounds and composed once, casting the shadow: a layer
    // the size of the whole clip, cleared and scanned for each view with a shadow, cost more than
    // the view. A content reaching past those bounds is drawn in such a layer instead.
    const auto content = canvas.record([&](Canvas& offscreen) { ViewModel::draw(node, offscreen, ctx); },
                                       node.recordingExtent(ctx.now, false));
    canvas.save();
    canvas.setShadow(s);
    // Falls back to a layer when there is no recording, when the recording does not hold the whole
    // content, or when the canvas cannot draw it with a shadow. The content is then drawn again.
    if (!content || !content->isWhole() || !canvas.drawCachedCastingShadow(*content)) {
      // The layer makes the content cast one shadow as a whole, instead of one from each piece
      // drawn.
      canvas.beginTransparencyLayer(1);
      ViewModel::draw(node, canvas, ctx);
      canvas.endTransparencyLayer();
    }
    canvas.restore();
  }
  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const Rect content = node.presentedFrame(now).unionWith(children);
    // The blur spreads a shadow by about its radius; twice that leaves room for any falloff.
    const double spread = 2 * std::max(0.0, shadow_.blurRadius);
    // A copy of the content's bounds is moved by the offset and grown by the spread, then joined
    // with the content. A radius of 4 and a y offset of 2 add 10 below and 6 above.
    Rect cast = content;
    cast.origin = cast.origin + Point{shadow_.offset.width, shadow_.offset.height};
    return content.unionWith(cast.insetBy(-spread, -spread));
  }

 private:
  Shadow shadow_;
};

// ---- Environment, identity, lifecycle --------------------------------------------------------------

/// The values an environment modifier last handed down: values made anew but equal to them are
/// handed down as these, so the views below that are described as before are left as they are.
struct EnvironmentData : NodeData {
  EnvironmentValues handed;
};

class EnvironmentModel final : public Wrapper<EnvironmentModel> {
 public:
  EnvironmentModel(AnyView c, std::function<void(EnvironmentValues&)> f)
      : Wrapper(std::move(c)), change_(std::move(f)) {}
  void update(Node& node) const override {
    // Works on a copy, so the change reaches the content and not this node's own environment or
    // its siblings.
    EnvironmentValues env = node.environment();
    change_(env);
    auto& d = node.data<EnvironmentData>();
    // Compares with what was handed down last time and stores the result for the next update, so
    // this must run before the content is reconciled with it.
    d.handed = env.sharedWith(d.handed);
    node.reconcileOne(content_, d.handed);
  }
  // These two let mod::environment merge a second change into this one without adding a node.
  const AnyView& content() const { return content_; }
  const std::function<void(EnvironmentValues&)>& change() const { return change_; }

 private:
  std::function<void(EnvironmentValues&)> change_;
};

class IdentifierModel final : public Wrapper<IdentifierModel> {
 public:
  IdentifierModel(AnyView c, std::string id) : Wrapper(std::move(c)), id_(std::move(id)) {}
  void update(Node& node) const override {
    // Set again at each update, so a new identifier replaces the old one on a node that is kept.
    node.accessibilityIdentifier = id_;
    node.reconcileOne(content_);
  }

 private:
  std::string id_;
};

class LabelModel final : public Wrapper<LabelModel> {
 public:
  LabelModel(AnyView c, std::string label) : Wrapper(std::move(c)), label_(std::move(label)) {}
  void update(Node& node) const override {
    // Kept apart from the identifier above; both can be set by wrapping a view in both modifiers.
    node.accessibilityLabel = label_;
    node.reconcileOne(content_);
  }

 private:
  std::string label_;
};

// The flag is kept with the node, so it lasts through updates and starts afresh for a new node.
struct AppearData : NodeData {
  bool appeared = false;
};

class OnAppearModel final : public Wrapper<OnAppearModel> {
 public:
  OnAppearModel(AnyView c, std::function<void()> a) : Wrapper(std::move(c)), action_(std::move(a)) {}
  void update(Node& node) const override {
    node.reconcileOne(content_);
    auto& d = node.data<AppearData>();
    // The flag is set just when there is an action to run, so an action first given in a later
    // update still runs once.
    if (!d.appeared && action_) {
      d.appeared = true;
      // Queued until the update is over, so the action can change state without disturbing the
      // tree while it is being reconciled.
      node.host().afterUpdate(action_);
    }
  }

 private:
  std::function<void()> action_;
};

class OnDisappearModel final : public Wrapper<OnDisappearModel> {
 public:
  OnDisappearModel(AnyView c, std::function<void()> a) : Wrapper(std::move(c)), action_(std::move(a)) {}
  void update(Node& node) const override {
    // The list is emptied first, so repeated updates leave one action, the latest, instead of a
    // pile of older ones.
    node.disappearActions.clear();
    if (action_) node.disappearActions.push_back(action_);
    node.reconcileOne(content_);
  }

 private:
  std::function<void()> action_;
};

// The value seen at the last update, null before the first. Used by both OnChangeModel and
// AnimationModel, each with the data of its own node.
struct ChangeData : NodeData {
  std::shared_ptr<const ErasedValue> last;
};

class OnChangeModel final : public Wrapper<OnChangeModel> {
 public:
  OnChangeModel(AnyView c, std::shared_ptr<const ErasedValue> v, mod::ChangeAction a)
      : Wrapper(std::move(c)), value_(std::move(v)), action_(std::move(a)) {}
  void update(Node& node) const override {
    auto& d = node.data<ChangeData>();
    // The first update just records the value. For values 1, 1 and 2 over three updates the action
    // runs once, with 1 and 2.
    if (d.last && !d.last->equals(*value_)) {
      // Both values are captured as shared pointers, so they stay alive until the action runs,
      // although last is replaced straight after.
      node.host().afterUpdate([action = action_, old = d.last, now = value_] { action(*old, *now); });
    }
    d.last = value_;
    node.reconcileOne(content_);
  }

 private:
  std::shared_ptr<const ErasedValue> value_;
  mod::ChangeAction action_;
};

struct ReceiveData : NodeData {
  // A box shared with the subscription. Each update puts its newest action into the box, so a
  // running subscription can reach the current one without subscribing again.
  std::shared_ptr<std::shared_ptr<const void>> current = std::make_shared<std::shared_ptr<const void>>();
  bool subscribed = false;
};

class OnReceiveModel final : public Wrapper<OnReceiveModel> {
 public:
  OnReceiveModel(AnyView c, mod::ReceiveSubscribe s, std::shared_ptr<const void> a)
      : Wrapper(std::move(c)), subscribe_(std::move(s)), action_(std::move(a)) {}
  void update(Node& node) const override {
    auto& d = node.data<ReceiveData>();
    *d.current = action_;
    // Subscribes once for a node. A later update that brings a different subscribe function does
    // not replace the first subscription.
    if (!d.subscribed) {
      d.subscribed = true;
      // After the pass, so that a value delivered at once may set state safely.
      node.host().afterUpdate([h = node.handle(), subscribe = subscribe_, current = d.current] {
        // The node may be gone by the time this runs, so it is reached through its handle. The
        // subscription is stored with the node's other cancellables, which ties it to that node.
        if (h->node) h->node->cancellables.push_back(subscribe(current));
      });
    }
    node.reconcileOne(content_);
  }

 private:
  mod::ReceiveSubscribe subscribe_;
  std::shared_ptr<const void> action_;
};

/// Keeps the job (and a closure's captures, which its coroutine reads) alive while it runs.
Task<void> runJob(std::function<Task<void>()> job) {
  Task<void> running = job();
  co_await std::move(running);
}

struct TaskData : NodeData {
  std::shared_ptr<const ErasedValue> id;
  // Shared so that the cancel closure and the queued start below work on the same handle,
  // whichever run it holds at that moment.
  std::shared_ptr<TaskHandle<void>> handle = std::make_shared<TaskHandle<void>>();
  bool started = false;
};

class TaskModel final : public Wrapper<TaskModel> {
 public:
  TaskModel(AnyView c, std::shared_ptr<const ErasedValue> id, std::function<Task<void>()> job)
      : Wrapper(std::move(c)), id_(std::move(id)), job_(std::move(job)) {}
  void update(Node& node) const override {
    node.reconcileOne(content_);
    auto& d = node.data<TaskData>();
    // A restart needs an id both before and now, and the two must differ. A job without an id is
    // started once and is not restarted by updates.
    const bool restart = d.started && id_ && d.id && !d.id->equals(*id_);
    // Recorded before the early return, so the next update compares with the newest id.
    d.id = id_;
    if (d.started && !restart) return;
    if (!d.started) {
      d.started = true;
      // Registered on the first start alone. The closure reads the shared handle when it is
      // called, so it cancels the current run even after restarts.
      node.cancellables.emplace_back([handle = d.handle] { handle->cancel(); });
    }
    // Stops the run for the older id before the new one is queued. On the first start the handle
    // does not hold a run yet.
    d.handle->cancel();
    node.host().afterUpdate([handle = d.handle, job = job_, h = node.handle()] {
      // The node may have been removed between the update and this call; the job is then not
      // started at all.
      if (!h->node) return;
      *handle = spawn(RunLoop::main().executor(), runJob(job));
    });
  }

 private:
  std::shared_ptr<const ErasedValue> id_;
  std::function<Task<void>()> job_;
};

class AnimationModel final : public Wrapper<AnimationModel> {
 public:
  AnimationModel(AnyView c, std::optional<Animation> a, std::shared_ptr<const ErasedValue> v)
      : Wrapper(std::move(c)), animation_(std::move(a)), value_(std::move(v)) {}
  void update(Node& node) const override {
    auto& d = node.data<ChangeData>();
    // The first update has nothing to compare with, so a view does not animate just because it was
    // added.
    const bool changed = d.last && !d.last->equals(*value_);
    d.last = value_;
    if (changed && !node.host().animationsDisabled()) {
      // In force only while the content is reconciled, so changes made below pick up this
      // animation and views outside do not. The pop has to match the push, or later updates would
      // inherit it. An empty animation_ is pushed like any other.
      node.host().pushAnimation(animation_);
      node.setAnimation(animation_);
      node.reconcileOne(content_);
      node.host().popAnimation();
    } else {
      node.reconcileOne(content_);
    }
  }

 private:
  std::optional<Animation> animation_;
  std::shared_ptr<const ErasedValue> value_;
};

class TransitionModel final : public Wrapper<TransitionModel> {
 public:
  TransitionModel(AnyView c, Transition t) : Wrapper(std::move(c)), t_(std::move(t)) {}
  void update(Node& node) const override {
    // Set before the content is reconciled, and again at each update, so the node carries the
    // latest transition.
    node.setOwnTransition(t_);
    node.reconcileOne(content_);
  }

 private:
  Transition t_;
};

class PreferenceModel final : public Wrapper<PreferenceModel> {
 public:
  PreferenceModel(AnyView c, std::type_index key, std::shared_ptr<const void> value)
      : Wrapper(std::move(c)), key_(key), value_(std::move(value)) {}
  void update(Node& node) const override {
    // Replaces the whole list, so an older value or key does not stay behind on a node that is
    // kept.
    node.preferences = {{key_, value_}};
    node.reconcileOne(content_);
  }

 private:
  std::type_index key_;
  std::shared_ptr<const void> value_;
};

class AnchorPreferenceModel final : public Wrapper<AnchorPreferenceModel> {
 public:
  AnchorPreferenceModel(AnyView c, std::type_index key, mod::AnchorTransform transform)
      : Wrapper(std::move(c)), key_(key), transform_(std::move(transform)) {}
  void update(Node& node) const override {
    // Keeps a transform rather than a value, because the frame it works on is not known until
    // layout has run.
    node.framePreferences = {{key_, transform_}};
    node.reconcileOne(content_);
  }

 private:
  std::type_index key_;
  mod::AnchorTransform transform_;
};

struct PreferenceData : NodeData {
  // What the observer keeps between calls. The box is shared, so a callback installed by a later
  // update goes on from the same value.
  std::shared_ptr<std::shared_ptr<void>> last = std::make_shared<std::shared_ptr<void>>();
};

class OnPreferenceChangeModel final : public Wrapper<OnPreferenceChangeModel> {
 public:
  OnPreferenceChangeModel(AnyView c, mod::PreferenceObserver o) : Wrapper(std::move(c)), observer_(std::move(o)) {}
  void update(Node& node) const override {
    // Installed anew at each update to use the latest observer. It runs after layout, when frames
    // are known, and gets the kept value by reference so that it can replace it.
    node.afterLayout = [observer = observer_, last = node.data<PreferenceData>().last](Node& n) { observer(n, *last); };
    node.reconcileOne(content_);
  }

 private:
  mod::PreferenceObserver observer_;
};

// ---- Input ----------------------------------------------------------------------------------------

class HitTestingModel final : public Wrapper<HitTestingModel> {
 public:
  HitTestingModel(AnyView c, bool e) : Wrapper(std::move(c)), enabled_(e) {}
  // When disabled, the whole subtree is passed over, so the search can go on to views behind it.
  // Drawing does not change.
  Node* hitTest(Node& node, Point p) const override { return enabled_ ? ViewModel::hitTest(node, p) : nullptr; }

 private:
  bool enabled_;
};

class TouchesThroughModel final : public Wrapper<TouchesThroughModel> {
 public:
  using Wrapper::Wrapper;
  void update(Node& node) const override {
    // The hit test is not changed here, unlike in HitTestingModel; the node just carries a flag.
    node.passesTouches = true;
    node.reconcileOne(content_);
  }
};

class ContentShapeModel final : public Wrapper<ContentShapeModel> {
 public:
  ContentShapeModel(AnyView c, AnyShape s) : Wrapper(std::move(c)), shape_(std::move(s)) {}
  Node* hitTest(Node& node, Point p) const override {
    // The shape decides both ways: a point outside it misses even the children, and a point inside
    // hits this node when no child takes it, so gaps between children can be touched.
    if (!shape_.path(node.frame()).contains(p)) return nullptr;
    if (Node* n = ViewModel::hitTest(node, p)) return n;
    return &node;
  }

 private:
  AnyShape shape_;
};

class GestureModel final : public Wrapper<GestureModel> {
 public:
  GestureModel(AnyView c, AnyGesture g, GesturePriority p)
      : Wrapper(std::move(c)), gesture_(std::move(g)), priority_(p) {}
  void update(Node& node) const override {
    // Replaces the attachments of the last update, so a closure from an older description is not
    // kept next to the new one.
    node.gestures = {GestureAttachment{gesture_.spec(), priority_}};
    node.reconcileOne(content_);
  }

 private:
  AnyGesture gesture_;
  GesturePriority priority_;
};

// Makes the model M and wraps it in a view. The arguments are passed straight to M's constructor,
// so they must follow its order.
template <typename M, typename... Args>
AnyView wrap(Args&&... args) {
  return AnyView(std::make_shared<M>(std::forward<Args>(args)...));
}

}  // namespace

namespace mod {

AnyView padding(const AnyView& v, EdgeInsets insets) { return wrap<PaddingModel>(v, insets); }
AnyView frame(const AnyView& v, std::optional<double> w, std::optional<double> h, Alignment a) {
  return wrap<FrameModel>(v, w, h, a);
}
AnyView flexFrame(const AnyView& v, const FrameBounds& b) { return wrap<FlexFrameModel>(v, b); }
AnyView fixedSize(const AnyView& v, bool h, bool vertical) { return wrap<FixedSizeModel>(v, h, vertical); }
AnyView layoutPriority(const AnyView& v, double p) { return wrap<LayoutPriorityModel>(v, p); }
AnyView aspectRatio(const AnyView& v, std::optional<double> ratio, AspectMode mode) {
  return wrap<AspectRatioModel>(v, ratio, mode);
}
// Offset, scale and rotation share one model. An offset does not use the anchor, so the centre
// passed here has no effect.
AnyView offset(const AnyView& v, double x, double y) {
  return wrap<EffectModel>(v, EffectModel::Kind::Offset, std::vector<double>{x, y}, UnitPoint::center());
}
AnyView position(const AnyView& v, double x, double y) { return wrap<PositionModel>(v, x, y); }
AnyView zIndex(const AnyView& v, double z) { return wrap<ZIndexModel>(v, z); }
AnyView overlay(const AnyView& v, const AnyView& content, Alignment a) {
  return wrap<DecorationModel>(v, content, a, DecorationModel::Role::Overlay);
}
AnyView background(const AnyView& v, const AnyView& content, Alignment a) {
  return wrap<DecorationModel>(v, content, a, DecorationModel::Role::Background);
}
AnyView mask(const AnyView& v, const AnyView& m, Alignment a) {
  return wrap<DecorationModel>(v, m, a, DecorationModel::Role::Mask);
}
AnyView ignoresSafeArea(const AnyView& v, Edges edges) { return wrap<IgnoresSafeAreaModel>(v, edges); }
AnyView safeAreaInset(const AnyView& v, VerticalEdge edge, HorizontalAlignment alignment, double spacing,
                      const AnyView& content) {
  // The content becomes the bar. The model takes it second, ahead of the edge, unlike this
  // function.
  return wrap<SafeAreaInsetModel>(v, content, edge, alignment, spacing);
}
AnyView coordinateSpace(const AnyView& v, std::string name) { return wrap<CoordinateSpaceModel>(v, std::move(name)); }
AnyView clipShape(const AnyView& v, const AnyShape& shape) { return wrap<ClipShapeModel>(v, shape); }
// Clips to the frame's own rectangle, which also limits touches to it, as ClipShapeModel tests
// both.
AnyView clipped(const AnyView& v) { return clipShape(v, Rectangle()); }
AnyView cornerRadius(const AnyView& v, double radius) { return clipShape(v, RoundedRectangle(radius)); }
AnyView compositingGroup(const AnyView& v) { return wrap<CompositingGroupModel>(v); }
AnyView opacity(const AnyView& v, double value) { return wrap<OpacityModel>(v, value); }
AnyView scaleEffect(const AnyView& v, double x, double y, UnitPoint anchor) {
  return wrap<EffectModel>(v, EffectModel::Kind::Scale, std::vector<double>{x, y}, anchor);
}
AnyView rotationEffect(const AnyView& v, double radians, UnitPoint anchor) {
  return wrap<EffectModel>(v, EffectModel::Kind::Rotation, std::vector<double>{radians}, anchor);
}
AnyView shadow(const AnyView& v, Color color, double radius, double x, double y) {
  Shadow s;
  s.color = color;
  s.blurRadius = radius;
  // The offset moves the shadow alone, not the view: x is to the side and y along the height.
  s.offset = {x, y};
  return wrap<ShadowModel>(v, s);
}
AnyView environment(const AnyView& v, std::function<void(EnvironmentValues&)> change) {
  // A change laid straight round another (`.font(f).foregroundColor(c)`) is one node making both:
  // the outer change first, then the inner, which is nearer the content and wins where both set
  // a key. Chained modifiers otherwise add a node, and a copy of the environment, per key.
  const auto* inner = dynamic_cast<const EnvironmentModel*>(&v.model());
  // A view with an explicit id keeps its own node, since merging takes just its content and would
  // drop the id.
  if (inner && !v.explicitId()) {
    // The result is again an EnvironmentModel, so merging repeats: three changes in a row still
    // end up as one node, run from the outermost to the innermost.
    return wrap<EnvironmentModel>(inner->content(),
                                  [outer = std::move(change), then = inner->change()](EnvironmentValues& e) {
                                    outer(e);
                                    then(e);
                                  });
  }
  return wrap<EnvironmentModel>(v, std::move(change));
}
AnyView accessibilityIdentifier(const AnyView& v, std::string identifier) {
  return wrap<IdentifierModel>(v, std::move(identifier));
}
AnyView accessibilityLabel(const AnyView& v, std::string label) { return wrap<LabelModel>(v, std::move(label)); }
AnyView onAppear(const AnyView& v, std::function<void()> action) { return wrap<OnAppearModel>(v, std::move(action)); }
AnyView onDisappear(const AnyView& v, std::function<void()> action) {
  return wrap<OnDisappearModel>(v, std::move(action));
}
AnyView onChange(const AnyView& v, std::shared_ptr<const ErasedValue> value, ChangeAction action) {
  return wrap<OnChangeModel>(v, std::move(value), std::move(action));
}
AnyView onReceive(const AnyView& v, ReceiveSubscribe subscribe, std::shared_ptr<const void> action) {
  return wrap<OnReceiveModel>(v, std::move(subscribe), std::move(action));
}
AnyView task(const AnyView& v, std::shared_ptr<const ErasedValue> id, std::function<Task<void>()> job) {
  return wrap<TaskModel>(v, std::move(id), std::move(job));
}
AnyView animation(const AnyView& v, std::optional<Animation> animation, std::shared_ptr<const ErasedValue> value) {
  return wrap<AnimationModel>(v, std::move(animation), std::move(value));
}
AnyView transition(const AnyView& v, const Transition& t) { return wrap<TransitionModel>(v, t); }
AnyView preference(const AnyView& v, std::type_index key, std::shared_ptr<const void> value) {
  return wrap<PreferenceModel>(v, key, std::move(value));
}
AnyView anchorPreference(const AnyView& v, std::type_index key, AnchorTransform transform) {
  return wrap<AnchorPreferenceModel>(v, key, std::move(transform));
}
AnyView onPreferenceChange(const AnyView& v, PreferenceObserver observer) {
  return wrap<OnPreferenceChangeModel>(v, std::move(observer));
}
AnyView allowsHitTesting(const AnyView& v, bool enabled) { return wrap<HitTestingModel>(v, enabled); }
AnyView passesTouchesThrough(const AnyView& v) { return wrap<TouchesThroughModel>(v); }
AnyView contentShape(const AnyView& v, const AnyShape& shape) { return wrap<ContentShapeModel>(v, shape); }
AnyView gesture(const AnyView& v, const AnyGesture& g, GesturePriority priority) {
  return wrap<GestureModel>(v, g, priority);
}
// Adds an ordinary gesture at normal priority, so it goes through the same GestureModel as one
// attached directly.
AnyView onTapGesture(const AnyView& v, std::function<void()> action, int count) {
  return gesture(v, TapGesture{count, std::move(action)}, GesturePriority::Normal);
}
AnyView onLongPressGesture(const AnyView& v, std::function<void()> action, double minimumDuration) {
  // Sets the duration and the action; the gesture's other settings keep their defaults.
  LongPressGesture g;
  g.minimumDuration = minimumDuration;
  g.action = std::move(action);
  return gesture(v, g, GesturePriority::Normal);
}

}  // namespace mod

}  // namespace platform::ui::decl

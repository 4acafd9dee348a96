// The scroll view: offset, clipping, indicators and its drag.
#include <Platform/UI/Declarative/ScrollView.h>

#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::decl {

namespace {

constexpr double kMinimumDrag = 10;

struct ScrollData : NodeData {
  Point offset;
  Point dragStart;
  Size content;
  ScrollPhase phase = ScrollPhase::Idle;
  std::optional<Point> lastBound;  // the binding's value last seen
  ScrollOptions options;
};

Point clampOffset(const ScrollData& d, Size viewport) {
  return {std::clamp(d.offset.x, 0.0, std::max(0.0, d.content.width - viewport.width)),
          std::clamp(d.offset.y, 0.0, std::max(0.0, d.content.height - viewport.height))};
}

void setPhase(Node& node, ScrollPhase phase) {
  auto& d = node.data<ScrollData>();
  if (d.phase == phase) return;
  const ScrollPhase old = d.phase;
  d.phase = phase;
  if (d.options.onPhaseChange) d.options.onPhaseChange(old, phase);
}

class ScrollRun final : public GestureRun {
 public:
  explicit ScrollRun(std::weak_ptr<NodeHandle> node) : node_(std::move(node)) {}
  void down(const TouchSnapshot& s) override { start_ = last_ = s.touches.begin()->second; }
  void moved(const TouchSnapshot& s) override {
    last_ = s.touches.begin()->second;
    if (phase == Phase::Active) apply();
  }
  void up(const TouchSnapshot&) override {
    if (phase == Phase::Active) {
      phase = Phase::Done;
      if (Node* n = node()) setPhase(*n, ScrollPhase::Idle);
    } else {
      phase = Phase::Failed;
    }
  }
  bool wantsToActivate() const override { return last_.distanceTo(start_) >= kMinimumDrag; }
  void activate() override {
    phase = Phase::Active;
    if (Node* n = node()) {
      auto& d = n->data<ScrollData>();
      d.dragStart = d.offset;
      // Measured from where the drag took over, so the content does not jump by the slop.
      start_ = last_;
      setPhase(*n, ScrollPhase::Interacting);
    }
  }
  void fail() override {
    if (phase == Phase::Active) {
      if (Node* n = node()) setPhase(*n, ScrollPhase::Idle);
    }
    phase = Phase::Failed;
  }

 private:
  Node* node() const {
    auto h = node_.lock();
    return h ? h->node : nullptr;
  }
  void apply() {
    Node* n = node();
    if (!n) return;
    auto& d = n->data<ScrollData>();
    Point next = d.dragStart;
    if (d.options.horizontal) next.x -= last_.x - start_.x;
    if (d.options.vertical) next.y -= last_.y - start_.y;
    d.offset = next;
    d.offset = clampOffset(d, n->frame().size);
    if (d.options.offset && d.options.offset->get() != d.offset) {
      d.lastBound = d.offset;
      d.options.offset->set(d.offset);
    }
    n->invalidate();
  }
  std::weak_ptr<NodeHandle> node_;
  Point start_, last_;
};

class ScrollSpec final : public GestureSpec {
 public:
  explicit ScrollSpec(std::weak_ptr<NodeHandle> n) : node_(std::move(n)) {}
  std::shared_ptr<GestureRun> makeRun(GestureEngine&) const override { return std::make_shared<ScrollRun>(node_); }

 private:
  std::weak_ptr<NodeHandle> node_;
};

class ScrollModel final : public ViewModel {
 public:
  ScrollModel(AnyView content, ScrollOptions options) : content_(std::move(content)), options_(std::move(options)) {}
  std::type_index type() const override { return typeid(ScrollModel); }
  void update(Node& node) const override {
    auto& d = node.data<ScrollData>();
    d.options = options_;
    if (options_.offset) {
      const Point bound = options_.offset->get();
      if (!d.lastBound || *d.lastBound != bound) {
        // Set from outside: follow it (with the change's animation, through the content's frame).
        d.lastBound = bound;
        if (bound != d.offset) {
          d.offset = bound;
          if (node.animation()) setPhase(node, ScrollPhase::Animating);
        }
      }
    }
    node.gestures = {GestureAttachment{std::make_shared<ScrollSpec>(node.handle()), GesturePriority::Normal}};
    node.reconcileOne(content_);
  }
  ProposedSize contentProposal(Size viewport) const {
    return {options_.horizontal ? std::nullopt : std::optional<double>(viewport.width),
            options_.vertical ? std::nullopt : std::optional<double>(viewport.height)};
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const Size ideal = node.child()->sizeThatFits(contentProposal(p.replacingUnspecified({0, 0})));
    Size s = p.replacingUnspecified(ideal);
    if (!std::isfinite(s.width)) s.width = ideal.width;
    if (!std::isfinite(s.height)) s.height = ideal.height;
    return s;
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    auto& d = node.data<ScrollData>();
    Node* c = node.child();
    d.content = c->sizeThatFits(contentProposal(f.size));
    d.content = {std::max(d.content.width, options_.horizontal ? 0.0 : f.width()), d.content.height};
    d.offset = clampOffset(d, f.size);
    c->place(Rect{{f.x() - d.offset.x, f.y() - d.offset.y}, d.content});
    if (d.phase == ScrollPhase::Animating) {
      node.host().afterUpdate([h = node.handle()] {
        if (h->node) setPhase(*h->node, ScrollPhase::Idle);
      });
    }
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect f = node.presentedFrame(ctx.now);
    canvas.save();
    canvas.clipRect(f);
    ViewModel::draw(node, canvas, ctx);
    canvas.restore();
    const auto& d = node.data<ScrollData>();
    if (!options_.showsIndicators) return;
    const Color ink = Color::black().withAlpha(0.35 * ctx.alpha);
    if (options_.vertical && d.content.height > f.height() && f.height() > 0) {
      const double length = std::max(20.0, f.height() * f.height() / d.content.height);
      const double travel = f.height() - length;
      const double at = travel * d.offset.y / std::max(1.0, d.content.height - f.height());
      canvas.fillPath(Path::roundedRect(Rect{f.maxX() - 5, f.y() + at, 3, length}, 1.5), ink);
    }
    if (options_.horizontal && d.content.width > f.width() && f.width() > 0) {
      const double length = std::max(20.0, f.width() * f.width() / d.content.width);
      const double travel = f.width() - length;
      const double at = travel * d.offset.x / std::max(1.0, d.content.width - f.width());
      canvas.fillPath(Path::roundedRect(Rect{f.x() + at, f.maxY() - 5, length, 3}, 1.5), ink);
    }
  }
  Node* hitTest(Node& node, Point p) const override {
    if (!node.frame().contains(p)) return nullptr;
    if (Node* hit = ViewModel::hitTest(node, p)) return hit;
    return &node;
  }

 private:
  AnyView content_;
  ScrollOptions options_;
};

}  // namespace

AnyView ScrollView(AnyView content, ScrollOptions options) {
  return AnyView(std::make_shared<ScrollModel>(std::move(content), std::move(options)));
}

}  // namespace platform::ui::decl

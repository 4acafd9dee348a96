// The scroll view: offset, clipping, indicators and its drag.
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>

#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui::decl {

namespace {

constexpr double kMinimumDrag = 10;
// After a flick the content glides on, its speed falling by this factor every second (about
// 0.998 a millisecond), and stops once slower than kStopSpeed points a second.
constexpr double kDecelerationRate = 2.0;
constexpr double kStopSpeed = 8;
// A finger's speed is measured over its moves in this last stretch of time.
constexpr double kVelocityWindow = 0.1;
// The indicators show while the content moves (or a finger holds it), stay this long after it
// came to rest and then fade out over kIndicatorFade: at rest nothing is drawn over the content.
constexpr double kIndicatorHold = 0.5;
constexpr double kIndicatorFade = 0.3;

struct Glide {
  Point from;
  Point velocity;  // points a second, in offset space
  double start = 0;
};

struct ScrollData : NodeData {
  Point offset;
  Point placedOffset;  // the offset the content was last laid out at
  Point dragStart;
  Size content;
  double insetTop = 0, insetBottom = 0;  // kept clear of bars laid over the region
  ScrollPhase phase = ScrollPhase::Idle;
  double movedAt = -kIndicatorHold - kIndicatorFade;  // media time of the last move or phase change
  std::optional<Point> lastBound;                     // the binding's value last seen
  ScrollOptions options;
  std::optional<Glide> glide;
  std::unique_ptr<DisplayLink> frames;
};

Point clampOffset(const ScrollData& d, Size viewport) {
  return {std::clamp(d.offset.x, 0.0, std::max(0.0, d.content.width - viewport.width)),
          std::clamp(d.offset.y, 0.0, std::max(0.0, d.content.height + d.insetTop + d.insetBottom - viewport.height))};
}

/// The content moved (or the finger took or left it): the indicators show, and frames keep
/// coming until they have faded.
void showIndicators(Node& node) {
  auto& d = node.data<ScrollData>();
  if (!d.options.showsIndicators) return;
  d.movedAt = node.host().now();
  // A frame past the end of the fade, so the drawing kept afterwards has no indicator.
  node.keepDrawingUntil(d.movedAt + kIndicatorHold + kIndicatorFade + 0.05);
}

/// How opaque the indicators are at `now`: 1 while the content moves or is held, then fading.
double indicatorOpacity(const ScrollData& d, double now) {
  if (d.phase != ScrollPhase::Idle) return 1;
  const double rested = now - d.movedAt;
  if (rested <= kIndicatorHold) return 1;
  return std::clamp(1 - (rested - kIndicatorHold) / kIndicatorFade, 0.0, 1.0);
}

void setPhase(Node& node, ScrollPhase phase) {
  auto& d = node.data<ScrollData>();
  if (d.phase == phase) return;
  showIndicators(node);
  const ScrollPhase old = d.phase;
  d.phase = phase;
  if (d.options.onPhaseChange) d.options.onPhaseChange(old, phase);
}

/// Writes the offset (kept inside the content) to the node and its binding, and places the
/// content again. Nothing is rebuilt: the content only moves, and rebuilding it (a whole grid of
/// tiles) every frame of a glide cost more than placing it. A move the person sees (not one put
/// there at once by the program) shows the indicators.
void moveTo(Node& n, Point offset, bool seen = true) {
  auto& d = n.data<ScrollData>();
  const Point before = d.offset;
  d.offset = offset;
  d.offset = clampOffset(d, n.frame().size);
  if (seen && d.offset != before) showIndicators(n);
  if (d.options.offset && d.options.offset->get() != d.offset) {
    d.lastBound = d.offset;
    d.options.offset->set(d.offset);
  }
  n.host().scrolled(n);
}

void stopGlide(Node& n) {
  auto& d = n.data<ScrollData>();
  d.glide.reset();
  if (d.frames) d.frames->invalidate();
}

/// One display frame of a glide: where the content has got to, and whether it has stopped.
void glideFrame(Node& n) {
  auto& d = n.data<ScrollData>();
  if (!d.glide) return;
  const Glide g = *d.glide;
  const double t = std::max(0.0, n.host().now() - g.start);
  const double travelled = (1 - std::exp(-kDecelerationRate * t)) / kDecelerationRate;
  const Point target{g.from.x + g.velocity.x * travelled, g.from.y + g.velocity.y * travelled};
  moveTo(n, target);
  const double speed = std::hypot(g.velocity.x, g.velocity.y) * std::exp(-kDecelerationRate * t);
  // At an edge the content stops rather than pressing on.
  const bool pinned = d.offset != target;
  if (speed < kStopSpeed || pinned) {
    stopGlide(n);
    setPhase(n, ScrollPhase::Idle);
  }
}

void startGlide(Node& n, Point velocity) {
  auto& d = n.data<ScrollData>();
  d.glide = Glide{d.offset, velocity, n.host().now()};
  setPhase(n, ScrollPhase::Animating);
  d.frames = std::make_unique<DisplayLink>([h = std::weak_ptr<NodeHandle>(n.handle())](const DisplayLink&) {
    if (auto handle = h.lock(); handle && handle->node) glideFrame(*handle->node);
  });
  d.frames->start();
}

class ScrollRun final : public GestureRun {
 public:
  explicit ScrollRun(std::weak_ptr<NodeHandle> node) : node_(std::move(node)) {}
  void down(const TouchSnapshot& s) override {
    start_ = last_ = s.touches.begin()->second;
    samples_ = {{s.time, last_}};
    // A touch catches gliding content where it is.
    if (Node* n = node(); n && n->data<ScrollData>().glide) {
      stopGlide(*n);
      setPhase(*n, ScrollPhase::Idle);
    }
  }
  void moved(const TouchSnapshot& s) override {
    last_ = s.touches.begin()->second;
    samples_.emplace_back(s.time, last_);
    while (samples_.size() > 2 && samples_.front().first < s.time - kVelocityWindow) samples_.erase(samples_.begin());
    if (phase == Phase::Active) apply();
  }
  void up(const TouchSnapshot& s) override {
    if (phase == Phase::Active) {
      phase = Phase::Done;
      Node* n = node();
      if (!n) return;
      const Point v = fingerVelocity(s.time);
      const auto& d = n->data<ScrollData>();
      const Point glide{d.options.horizontal ? -v.x : 0, d.options.vertical ? -v.y : 0};
      if (std::hypot(glide.x, glide.y) > kStopSpeed) {
        startGlide(*n, glide);
      } else {
        setPhase(*n, ScrollPhase::Idle);
      }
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
    moveTo(*n, next);
  }
  /// Points a second over the last moves; none when the finger rested before lifting.
  Point fingerVelocity(double now) const {
    if (samples_.size() < 2 || now - samples_.back().first > kVelocityWindow) return {};
    const auto& [t0, p0] = samples_.front();
    const auto& [t1, p1] = samples_.back();
    const double dt = t1 - t0;
    if (dt <= 0) return {};
    return {(p1.x - p0.x) / dt, (p1.y - p0.y) / dt};
  }
  std::weak_ptr<NodeHandle> node_;
  Point start_, last_;
  std::vector<std::pair<double, Point>> samples_;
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
          stopGlide(node);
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
    // A strip that scrolls only sideways is as tall as its content (within what it is offered),
    // as a row of pills in a stack is; it does not take the height meant for its neighbours.
    if (options_.horizontal && !options_.vertical) s.height = std::min(s.height, ideal.height);
    return s;
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    node.visibleRegion = f;
    auto& d = node.data<ScrollData>();
    Node* c = node.child();
    d.content = c->sizeThatFits(contentProposal(f.size));
    d.content = {std::max(d.content.width, options_.horizontal ? 0.0 : f.width()), d.content.height};
    d.offset = clampOffset(d, f.size);
    d.placedOffset = d.offset;
    c->place(Rect{{f.x() - d.offset.x, f.y() + d.insetTop - d.offset.y}, d.content});
    if (d.phase == ScrollPhase::Animating && !d.glide) {
      node.host().afterUpdate([h = node.handle()] {
        if (h->node && !h->node->data<ScrollData>().glide) setPhase(*h->node, ScrollPhase::Idle);
      });
    }
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect f = node.presentedFrame(ctx.now);
    const auto& d = node.data<ScrollData>();
    canvas.save();
    canvas.clipRect(f);
    // The content is drawn at the offset rounded to whole pixels, so that from one frame of a
    // scroll to the next it moves by whole pixels and what it keeps of its drawing composes
    // again, unchanged (it is laid out, and touched, at the offset itself).
    const AffineTransform t = canvas.currentTransform();
    if (t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0) {
      const double kx = t.a * canvas.scale(), ky = t.d * canvas.scale();
      canvas.translate(d.placedOffset.x - std::round(d.placedOffset.x * kx) / kx,
                       d.placedOffset.y - std::round(d.placedOffset.y * ky) / ky);
    }
    const bool scrolled = std::exchange(ctx.scrolled, true);
    ViewModel::draw(node, canvas, ctx);
    ctx.scrolled = scrolled;
    canvas.restore();
    if (!options_.showsIndicators) return;
    const double shown = indicatorOpacity(d, ctx.now);
    if (shown <= 0) return;
    const Color ink = Color::black().withAlpha(0.35 * shown * ctx.alpha);
    // The indicator runs in the part of the region that no bar covers.
    const double track = f.height() - d.insetTop - d.insetBottom;
    if (options_.vertical && d.content.height > track && track > 0) {
      const double length = std::max(20.0, track * track / d.content.height);
      const double travel = track - length;
      const double at = travel * d.offset.y / std::max(1.0, d.content.height - track);
      canvas.fillPath(Path::roundedRect(Rect{f.maxX() - 5, f.y() + d.insetTop + at, 3, length}, 1.5), ink);
    }
    if (options_.horizontal && d.content.width > f.width() && f.width() > 0) {
      const double length = std::max(20.0, f.width() * f.width() / d.content.width);
      const double travel = f.width() - length;
      const double at = travel * d.offset.x / std::max(1.0, d.content.width - f.width());
      canvas.fillPath(Path::roundedRect(Rect{f.x() + at, f.maxY() - 5, length, 3}, 1.5), ink);
    }
  }
  Node* insetScroller(Node& node) const override { return options_.vertical ? &node : nullptr; }
  Node* hitTest(Node& node, Point p) const override {
    if (!node.frame().contains(p)) return nullptr;
    if (Node* hit = ViewModel::hitTest(node, p)) return hit;
    return &node;
  }

 private:
  AnyView content_;
  ScrollOptions options_;
};

class ReaderModel final : public ViewModel {
 public:
  explicit ReaderModel(std::function<AnyView(const ScrollViewProxy&)> content) : content_(std::move(content)) {}
  std::type_index type() const override { return typeid(ReaderModel); }
  void update(Node& node) const override { node.reconcileOne(content_(ScrollViewProxy(node.handle()))); }

 private:
  std::function<AnyView(const ScrollViewProxy&)> content_;
};

Node* findIdentity(Node& node, const std::string& id) {
  if (node.view().explicitId() == id) return &node;
  for (const auto& c : node.children()) {
    if (Node* found = findIdentity(*c, id)) return found;
  }
  return nullptr;
}

/// The offset along one axis that puts the target where the anchor says (or just in view).
double scrolledTo(double current, double targetStart, double targetLength, double viewport,
                  std::optional<double> anchor) {
  if (anchor) return targetStart + *anchor * targetLength - *anchor * viewport;
  if (targetStart < current) return targetStart;
  if (targetStart + targetLength > current + viewport)
    return std::min(targetStart, targetStart + targetLength - viewport);
  return current;
}

}  // namespace

void detail::setScrollContentInsets(Node& scroller, double top, double bottom) {
  auto& d = scroller.data<ScrollData>();
  d.insetTop = std::max(0.0, top);
  d.insetBottom = std::max(0.0, bottom);
}

AnyView ScrollView(AnyView content, ScrollOptions options) {
  return AnyView(std::make_shared<ScrollModel>(std::move(content), std::move(options)));
}

AnyView ScrollViewReader(std::function<AnyView(const ScrollViewProxy&)> content) {
  return AnyView(std::make_shared<ReaderModel>(std::move(content)));
}

void ScrollViewProxy::scrollToIdentity(const std::string& id, std::optional<UnitPoint> anchor) const {
  const auto reader = reader_.lock();
  if (!reader || !reader->node) return;
  Node* target = findIdentity(*reader->node, id);
  if (!target) return;
  Node* scroller = target->parent();
  while (scroller && scroller != reader->node && scroller->model().type() != typeid(ScrollModel))
    scroller = scroller->parent();
  if (!scroller || scroller->model().type() != typeid(ScrollModel)) return;
  auto& d = scroller->data<ScrollData>();
  const Rect f = scroller->frame();
  const Rect t = target->frame();
  // The target's place in the content: frames are in layout space, the content is drawn at
  // the scroller's origin minus the offset.
  const double inX = t.x() - (f.x() - d.offset.x);
  const double inY = t.y() - (f.y() + d.insetTop - d.offset.y);
  Point next = d.offset;
  if (d.options.horizontal) {
    next.x = scrolledTo(d.offset.x, inX, t.width(), f.width(),
                        anchor ? std::optional<double>(anchor->x) : std::nullopt);
  }
  if (d.options.vertical) {
    next.y = scrolledTo(d.offset.y, inY, t.height(), std::max(0.0, f.height() - d.insetTop - d.insetBottom),
                        anchor ? std::optional<double>(anchor->y) : std::nullopt);
  }
  stopGlide(*scroller);
  const bool animated = Transaction::current().animation.has_value();
  if (animated) setPhase(*scroller, ScrollPhase::Animating);
  moveTo(*scroller, next, animated);
}

namespace {

bool canScrollAlong(Node& n, Point delta) {
  const auto& d = n.data<ScrollData>();
  const Size viewport = n.frame().size;
  const bool alongX = d.options.horizontal && delta.x != 0 && d.content.width > viewport.width;
  const bool alongY = d.options.vertical && delta.y != 0 && d.content.height > viewport.height;
  return alongX || alongY;
}

}  // namespace

bool scrollByWheel(HostingView& host, Point point, Point delta) {
  Node* root = host.rootNode();
  if (!root) return false;
  // What a touch there would reach (pages hidden or not hit-testable are passed over), then
  // its innermost scroll view that can move that way: a list inside a page scrolls first.
  Node* n = root->hitTest(point);
  while (n && !(n->model().type() == typeid(ScrollModel) && canScrollAlong(*n, delta))) n = n->parent();
  if (!n) return false;
  auto& d = n->data<ScrollData>();
  stopGlide(*n);
  setPhase(*n, ScrollPhase::Idle);
  moveTo(*n, {d.offset.x + (d.options.horizontal ? delta.x : 0), d.offset.y + (d.options.vertical ? delta.y : 0)});
  return true;
}

}  // namespace platform::ui::decl

// The live node tree: reconciliation by identity, sizes cached per layout pass, animated frames
// and transitions, and the defaults every view model starts from.
#include <Platform/UI/Declarative/Node.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform::ui::decl {

// ---- Dynamic properties ------------------------------------------------------------------------

namespace {
thread_local std::vector<DynamicProperty*>* t_collector = nullptr;
}

DynamicProperty::DynamicProperty() {
  if (t_collector) t_collector->push_back(this);
}
DynamicProperty::DynamicProperty(const DynamicProperty&) : DynamicProperty() {}
DynamicProperty::DynamicProperty(DynamicProperty&&) noexcept : DynamicProperty() {}

namespace detail {

PropertyCollector::PropertyCollector(std::vector<DynamicProperty*>& out) : previous_(t_collector) {
  t_collector = &out;
}

void PropertyCollector::end() {
  if (!active_) return;
  active_ = false;
  t_collector = previous_;
}

void bindProperties(Node& node, const std::vector<DynamicProperty*>& properties) {
  for (std::size_t i = 0; i < properties.size(); ++i) properties[i]->bind(node, i);
}

void reconcileBody(Node& node, const AnyView& body) { node.reconcileOne(body); }

void forEachPreference(const Node& node, std::type_index key, const std::function<void(const void*)>& f) {
  for (const auto& [k, v] : node.preferences) {
    if (k == key) f(v.get());
  }
  for (const auto& [k, make] : node.framePreferences) {
    if (k != key) continue;
    const auto value = make(Anchor{node.frame()});
    f(value.get());
  }
  for (const auto& c : node.children()) forEachPreference(*c, key, f);
}

}  // namespace detail

// ---- Default model behaviour -------------------------------------------------------------------

Size ViewModel::sizeThatFits(Node& node, ProposedSize proposal) const {
  Node* c = node.child();
  return c ? c->sizeThatFits(proposal) : Size{};
}

void ViewModel::place(Node& node, const Rect& frame) const {
  node.setFrame(frame);
  for (const auto& c : node.children()) c->place(frame);
}

void ViewModel::draw(Node& node, Canvas& canvas, DrawContext& ctx) const {
  for (Node* c : node.drawingOrder()) c->draw(canvas, ctx);
}

Node* ViewModel::insetScroller(Node& node) const {
  Node* c = node.child();
  return isModifier() && c ? c->model().insetScroller(*c) : nullptr;
}

Rect ViewModel::inkBounds(Node& node, const Rect& children, double now) const {
  return node.presentedFrame(now).unionWith(children);
}

Node* ViewModel::hitTest(Node& node, Point point) const {
  const auto order = node.drawingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (Node* hit = (*it)->hitTest(point)) return hit;
  }
  return nullptr;
}

// ---- AnimatedVector ----------------------------------------------------------------------------

std::vector<double> AnimatedVector::value(double now) const {
  if (!animation_) return to_;
  const double elapsed = now - start_;
  if (animation_->isFinished(elapsed)) return to_;
  const double f = animation_->fraction(elapsed);
  std::vector<double> out(to_.size());
  for (std::size_t i = 0; i < to_.size(); ++i) out[i] = from_[i] + (to_[i] - from_[i]) * f;
  return out;
}

// `from_` is read only while an animation runs, so a jump leaves it as it is rather than
// copying the target into it: every node takes a frame at its first placement, and most never
// animate.
void AnimatedVector::set(const std::vector<double>& target, const std::optional<Animation>& animation, double now) {
  if (hasValue_ && target == to_) return;
  if (!hasValue_ || !animation || target.size() != to_.size()) {
    to_ = target;
    animation_.reset();
    hasValue_ = true;
    return;
  }
  from_ = value(now);
  to_ = target;
  animation_ = animation;
  start_ = now;
}

void AnimatedVector::jump(std::initializer_list<double> target) {
  to_.assign(target);
  animation_.reset();
  hasValue_ = true;
}

void AnimatedVector::animate(const std::vector<double>& from, const std::vector<double>& target,
                             const Animation& animation, double now) {
  from_ = from;
  to_ = target;
  animation_ = animation;
  start_ = now;
  hasValue_ = true;
}

bool AnimatedVector::isAnimating(double now) const { return animation_ && !animation_->isFinished(now - start_); }

// ---- Node --------------------------------------------------------------------------------------

struct Node::Motion {
  std::optional<Animation> animation;
  std::optional<Transition> transition;
  // Without a value the node shows its frame at once (it never moved under an animation).
  AnimatedVector frame;
  AnimatedVector entrance;  // 0 away … 1 in place
};

Node::Motion& Node::motion() {
  if (!motion_) motion_ = std::make_unique<Motion>();
  return *motion_;
}

void Node::setAnimationInForce(const std::optional<Animation>& a) {
  if (motion_)
    motion_->animation = a;
  else if (a)
    motion().animation = a;
}

const std::optional<Animation>& Node::animation() const {
  static const std::optional<Animation> kNone;
  return motion_ ? motion_->animation : kNone;
}

void Node::setAnimation(std::optional<Animation> a) { setAnimationInForce(a); }

void Node::setOwnTransition(const Transition& t) { motion().transition = t; }

struct Node::KeptDrawing {
  std::shared_ptr<const CachedDrawing> pixels;
  std::uint64_t stamp = 0;
  double alpha = 1;
  Point origin;  // the node's origin (layout space) when recorded
};

Node::Node(HostingView& host, Node* parent, AnyView view, std::string key)
    : host_(host), parent_(parent), view_(std::move(view)), key_(std::move(key)) {}

Node::~Node() {
  if (handle_) handle_->node = nullptr;
  for (auto& c : cancellables) c.cancel();
}

const std::shared_ptr<NodeHandle>& Node::handle() const {
  if (!handle_) handle_ = std::make_shared<NodeHandle>(NodeHandle{const_cast<Node*>(this)});
  return handle_;
}

void Node::update(const AnyView& view, const EnvironmentValues& env) {
  invalidated_ = false;
  noteChanged();
  view_ = view;
  env_ = env;
  setAnimationInForce(host_.currentAnimation());
  updatedPass_ = host_.pass();
  sizeCachePass_ = 0;
  model().update(*this);
  built_ = true;
}

std::optional<Animation> Node::layoutAnimation() const {
  if (!host_.isUpdating()) return std::nullopt;
  if (updatedPass_ == host_.pass()) return animation();
  return host_.currentAnimation();
}

std::unique_ptr<Node> Node::makeChild(const AnyView& view, std::string key, const EnvironmentValues& env) {
  auto child = std::make_unique<Node>(host_, this, view, std::move(key));
  if (restoring_) {
    for (const auto& [k, saved] : restoring_->children) {
      if (k != child->key_ || saved.type != view.type()) continue;
      child->slots_ = saved.slots;
      child->restoring_ = &saved;
      break;
    }
  }
  child->update(view, env);
  child->restoring_ = nullptr;
  // A view inserted into a container that was already on screen comes in by its transition.
  if (built_ && !host_.animationsDisabled()) {
    const Transition* t = child->transition();
    std::optional<Animation> anim = t && t->ownAnimation() ? t->ownAnimation() : host_.currentAnimation();
    if (anim && (!t || !(t->insertion() == Transition::Effect{}))) {
      const double now = host_.now();
      child->motion().entrance.animate({0}, {1}, *anim, now);
      child->keepDrawingUntil(now + anim->totalDuration());
    }
  }
  return child;
}

namespace {
std::string childKey(const AnyView& v, std::size_t index) {
  if (v.explicitId()) return "#" + *v.explicitId();
  return std::to_string(index);
}
}  // namespace

Node& Node::reconcileOne(const AnyView& child, const EnvironmentValues& env) {
  std::string key = childKey(child, 0);
  if (children_.size() == 1 && children_[0]->key_ == key && children_[0]->view_.type() == child.type()) {
    children_[0]->refresh(child, env);
    return *children_[0];
  }
  // The old view goes first, so its disappear actions run before the new one's appear.
  auto old = std::move(children_);
  children_.clear();
  for (auto& o : old) remove(std::move(o));
  children_.push_back(makeChild(child, std::move(key), env));
  return *children_[0];
}

void Node::reconcile(const std::vector<AnyView>& children, const EnvironmentValues& env, bool updatesKept) {
  auto old = std::move(children_);
  children_.clear();
  std::vector<std::unique_ptr<Node>> kept(children.size());
  std::vector<std::string> keys(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    keys[i] = childKey(children[i], i);
    auto it = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<Node>& n) {
      return n && n->key_ == keys[i] && n->view_.type() == children[i].type();
    });
    if (it != old.end()) kept[i] = std::move(*it);
  }
  // Leavers first, so disappear actions run before the appear actions of their replacements.
  for (auto& o : old) {
    if (o) remove(std::move(o));
  }
  children_.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (kept[i]) {
      children_.push_back(std::move(kept[i]));
      if (updatesKept) children_.back()->refresh(children[i], env);
    } else {
      children_.push_back(makeChild(children[i], std::move(keys[i]), env));
    }
  }
}

void Node::remove(std::unique_ptr<Node> node) {
  node->notifyDisappear();
  if (!node->placed_ || host_.animationsDisabled()) return;
  const Transition* t = node->transition();
  std::optional<Animation> anim = t && t->ownAnimation() ? t->ownAnimation() : host_.currentAnimation();
  if (!anim || (t && t->removal() == Transition::Effect{})) return;
  const double now = host_.now();
  node->isLeaving_ = true;
  node->motion().entrance.animate({1}, {0}, *anim, now);
  node->keepDrawingUntil(now + anim->totalDuration());
  leaving_.push_back(std::move(node));
  host_.noteLeaving();
}

void Node::notifyDisappear() {
  for (auto& c : children_) c->notifyDisappear();
  for (auto& a : disappearActions) host_.afterUpdate(a);
  disappearActions.clear();
  for (auto& c : cancellables) c.cancel();
  cancellables.clear();
}

bool Node::pruneLeaving(double now) {
  if (std::erase_if(leaving_, [&](const std::unique_ptr<Node>& n) {
        return !n->motion_ || !n->motion_->entrance.isAnimating(now);
      }) > 0)
    noteChanged();
  bool remain = !leaving_.empty();
  for (auto& c : children_) remain = c->pruneLeaving(now) || remain;
  return remain;
}

std::vector<Node*> Node::layoutChildren() {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (auto& c : children_) {
    switch (c->kind()) {
      case ViewModel::Kind::Empty:
        break;
      case ViewModel::Kind::List: {
        auto inner = c->layoutChildren();
        out.insert(out.end(), inner.begin(), inner.end());
        break;
      }
      default:
        out.push_back(c.get());
    }
  }
  return out;
}

void Node::invalidate() {
  invalidated_ = true;
  host_.markDirty(*this);
}

void Node::refresh(const AnyView& view, const EnvironmentValues& env) {
  // The very description it shows, in the same environment, builds what it built: the node is
  // left as it is, so what it keeps of its drawing stays. Its own changes (state, an observed
  // object) still rebuild it. So does a description equal to the one it shows.
  if (built_ && !invalidated_ &&
      (view.sharedModel() == view_.sharedModel() || view.model().describesAlike(view_.model())) &&
      env.sharesValuesWith(env_)) {
    setAnimationInForce(host_.currentAnimation());
    updatedPass_ = host_.pass();
    return;
  }
  update(view, env);
}

SavedState Node::saveState() const {
  SavedState out;
  out.type = view_.type();
  out.slots = slots_;
  out.children.reserve(children_.size());
  for (const auto& c : children_) out.children.push_back({c->key_, c->saveState()});
  return out;
}

ViewModel::Kind Node::kind() const {
  const ViewModel::Kind k = model().kind();
  if (k == ViewModel::Kind::Normal && model().isModifier() && child()) {
    const ViewModel::Kind inner = child()->kind();
    // A modified spacer still stretches; a modified list or empty view is one view.
    if (inner == ViewModel::Kind::Spacer) return inner;
  }
  return k;
}

double Node::layoutPriority() const {
  if (ownLayoutPriority) return *ownLayoutPriority;
  if (model().isModifier() && child()) return child()->layoutPriority();
  return 0;
}

double Node::zIndex() const {
  if (ownZIndex) return *ownZIndex;
  if (model().isModifier() && child()) return child()->zIndex();
  return 0;
}

const Transition* Node::transition() const {
  if (motion_ && motion_->transition) return &*motion_->transition;
  if (model().isModifier() && child()) return child()->transition();
  return nullptr;
}

std::vector<Node*> Node::drawingOrder() const {
  std::vector<Node*> out;
  out.reserve(children_.size() + leaving_.size());
  for (auto& c : children_) out.push_back(c.get());
  for (auto& c : leaving_) out.push_back(c.get());
  if (out.size() < 2) return out;
  // z-indices are rare: read each once (it walks the modifier chain) and sort only when set.
  std::vector<std::pair<double, Node*>> keyed;
  keyed.reserve(out.size());
  bool any = false;
  for (Node* n : out) {
    const double z = n->zIndex();
    any = any || z != 0;
    keyed.emplace_back(z, n);
  }
  if (!any) return out;
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return out;
}

Size Node::sizeThatFits(ProposedSize proposal) {
  if (sizeCachePass_ != host_.layoutPass()) {
    // Sizes measured in an earlier pass still hold while nothing below changed (a scroll's
    // frames move the content and change none of them), unless something below can change its
    // size without the tree knowing (a retained view).
    if (sizeCacheStamp_ != changeStamp_ || changeStamp_ == 0 || subtreeCounts().live > 0) sizeCache_.clear();
    sizeCachePass_ = host_.layoutPass();
    sizeCacheStamp_ = changeStamp_;
  }
  for (const auto& [p, s] : sizeCache_) {
    if (p == proposal) return s;
  }
  const Size s = model().sizeThatFits(*this, proposal);
  // A stack asks each child for its least, its largest and its share: room for those at once.
  if (sizeCache_.empty()) sizeCache_.reserve(4);
  sizeCache_.emplace_back(proposal, s);
  return s;
}

void Node::place(const Rect& frame) {
  // Known before the model places the children (some place them before taking a frame of their
  // own), so each can tell whether it moved with this node.
  moved_ = offered_ ? Point{frame.x() - offered_->x(), frame.y() - offered_->y()} : Point{};
  movedPass_ = offered_ ? host_.layoutPass() : 0;
  offered_ = frame;
  offeredSafe_ = host_.layoutSafeRect();
  placedPass_ = host_.layoutPass();
  model().place(*this, frame);
}

namespace {
std::vector<double> toVector(const Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool sameMove(Point a, Point b) {
  const auto same = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)); };
  return same(a.x, b.x) && same(a.y, b.y);
}
}  // namespace

std::optional<Point> Node::parentMove() const {
  if (!parent_ || parent_->movedPass_ != host_.layoutPass()) return std::nullopt;
  return parent_->moved_;
}

void Node::noteMovedInParent() {
  if (parent_) parent_->noteChanged();
}

void Node::setFrame(const Rect& frame) {
  const double now = host_.now();
  if (!placed_) {
    noteChanged();
    placed_ = true;
    frame_ = frame;
    if (motion_ && motion_->frame.hasValue())
      motion_->frame.jump({frame.x(), frame.y(), frame.width(), frame.height()});
    return;
  }
  // A node moved along with its parent (content scrolled, a column pushed down) shows what it
  // showed, moved: its drawing and its subtree's are kept and composed where they now lie. Only
  // a move that differs from the parent's changes what the parent shows.
  const Point moved{frame.x() - frame_.x(), frame.y() - frame_.y()};
  const std::optional<Point> withParent = parentMove();
  const bool movedAsParent = withParent ? sameMove(moved, *withParent) : moved == Point{};
  movedPass_ = host_.layoutPass();
  moved_ = moved;
  if (frame == frame_) {
    if (!movedAsParent) noteMovedInParent();
    return;
  }
  if (frame.size == frame_.size && !layoutAnimation()) {
    if (!movedAsParent) noteMovedInParent();
    frame_ = frame;
    if (motion_ && motion_->frame.hasValue())
      motion_->frame.jump({frame.x(), frame.y(), frame.width(), frame.height()});
    return;
  }
  noteChanged();
  const Rect was = frame_;
  frame_ = frame;
  const auto anim = layoutAnimation();
  if (motion_ && motion_->frame.hasValue()) {
    motion_->frame.set(toVector(frame), anim, now);
  } else if (anim) {
    // It moves for the first time: from where it stood, as if it had always been animated there.
    AnimatedVector& moving = motion().frame;
    moving.jump({was.x(), was.y(), was.width(), was.height()});
    moving.set(toVector(frame), anim, now);
  }
  if (anim) keepDrawingUntil(now + anim->totalDuration());
}

void Node::setFrameMovingFrom(const Rect& from, const Rect& frame) {
  const auto anim = layoutAnimation();
  if (!anim || from == frame) {
    setFrame(frame);
    return;
  }
  const double now = host_.now();
  noteChanged();
  placed_ = true;
  frame_ = frame;
  motion().frame.animate(toVector(from), toVector(frame), *anim, now);
  keepDrawingUntil(now + anim->totalDuration());
}

Rect Node::presentedFrame(double now) const {
  if (!motion_ || !motion_->frame.isAnimating(now)) return frame_;
  const auto v = motion_->frame.value(now);
  return {v[0], v[1], v[2], v[3]};
}

double Node::transitionProgress(double now) const {
  if (!motion_ || !motion_->entrance.hasValue()) return 1;
  return motion_->entrance.value(now)[0];
}

void Node::draw(Canvas& canvas, DrawContext& ctx) {
  if (host_.reusesDrawing() && (liesOutsideClip(canvas, ctx) || drawKept(canvas, ctx))) return;
  drawNow(canvas, ctx);
}

namespace {
// How far past its ink bounds a subtree is taken to reach at most: text and strokes spill a
// little past the frames they are laid out in.
constexpr double kCullMargin = 16;
}  // namespace

bool Node::liesOutsideClip(Canvas& canvas, DrawContext& ctx) {
  // A subtree holding a view that draws on its own is drawn as always.
  if (subtreeCounts().live > 0) return false;
  // Under a clip that lets nothing through (a tab page slid off the screen and clipped to its
  // frame, with all its masks, shadows and layers), nothing drawn can show, moving or not.
  const Rect clip = canvas.clipBounds();
  if (clip.isEmpty()) return true;
  // A scroll view's content is mostly out of sight: a still subtree whose ink lies wholly
  // outside the clip draws nothing that shows. One moving or coming in (its drawing may lie
  // away from its bounds) is drawn as always.
  if (!ctx.scrolled || movingUntil_ >= ctx.now || transitionProgress(ctx.now) != 1) return false;
  return !inkBounds(ctx.now).insetBy(-kCullMargin, -kCullMargin).intersects(clip);
}

void Node::drawNow(Canvas& canvas, DrawContext& ctx) {
  const double p = transitionProgress(ctx.now);
  if (p == 1) {
    model().draw(*this, canvas, ctx);
    return;
  }
  static const Transition kDefault = Transition::opacity();
  const Transition* t = transition();
  if (!t) t = &kDefault;
  const Transition::Effect& e = isLeaving() ? t->removal() : t->insertion();
  const Rect f = presentedFrame(ctx.now);
  const double away = 1 - p;
  double dx = e.offset.width * away, dy = e.offset.height * away;
  if (e.moveEdge) {
    switch (*e.moveEdge) {
      case Edge::Leading:
        dx -= f.width() * away;
        break;
      case Edge::Trailing:
        dx += f.width() * away;
        break;
      case Edge::Top:
        dy -= f.height() * away;
        break;
      case Edge::Bottom:
        dy += f.height() * away;
        break;
    }
  }
  canvas.save();
  canvas.translate(dx, dy);
  if (e.scale != 1) {
    const double s = e.scale + (1 - e.scale) * p;
    const Point a = e.anchor.in(f);
    canvas.translate(a.x, a.y);
    canvas.scaleBy(s, s);
    canvas.translate(-a.x, -a.y);
  }
  const double saved = ctx.alpha;
  ctx.alpha *= std::clamp(e.opacity + (1 - e.opacity) * p, 0.0, 1.0);
  if (ctx.alpha > 0.001) model().draw(*this, canvas, ctx);
  ctx.alpha = saved;
  canvas.restore();
}

// ---- Kept drawings --------------------------------------------------------------------------------

namespace {
// A subtree of fewer nodes is drawn afresh each time: composing its pixels would cost about as
// much as drawing it (a full-screen colour is one fill).
constexpr std::size_t kMinKeptNodes = 8;
std::uint64_t g_nodeChangeStamp = 0;  // main run loop only
}  // namespace

void Node::noteChanged() {
  const std::uint64_t stamp = ++g_nodeChangeStamp;
  for (Node* n = this; n; n = n->parent_) n->changeStamp_ = stamp;
}

void Node::keepDrawingUntil(double endTime) {
  for (Node* n = this; n; n = n->parent_) n->movingUntil_ = std::max(n->movingUntil_, endTime);
  host_.keepDrawingUntil(endTime);
}

Node::SubtreeCounts Node::subtreeCounts() {
  if (countsStamp_ == changeStamp_ && countsStamp_ != 0) return counts_;
  SubtreeCounts c{1, model().drawsLive() ? 1u : 0u};
  for (const auto* list : {&children_, &leaving_}) {
    for (const auto& child : *list) {
      const SubtreeCounts inner = child->subtreeCounts();
      c.nodes += inner.nodes;
      c.live += inner.live;
    }
  }
  counts_ = c;
  countsStamp_ = changeStamp_;
  return c;
}

namespace {
bool wholePixels(double v) { return std::abs(v - std::round(v)) <= 1e-6; }
// Room left around a subtree's ink bounds when it is recorded whole: text and strokes reach a
// little past the frames they are laid out in.
constexpr double kInkMargin = 2;
}  // namespace

Rect Node::inkBounds(double now) {
  // Unchanged and still, the subtree has only moved as a whole since it was last measured (a
  // part moving on its own changes the node): its bounds moved with it.
  const Point at = presentedFrame(now).origin;
  const bool still = changeStamp_ != 0 && movingUntil_ < now;
  if (still && inkStamp_ == changeStamp_) return {inkBounds_.origin + (at - inkAt_), inkBounds_.size};
  Rect children;
  for (const auto* list : {&children_, &leaving_}) {
    for (const auto& child : *list) children = children.unionWith(child->inkBounds(now));
  }
  const Rect ink = model().inkBounds(*this, children, now);
  inkStamp_ = still ? changeStamp_ : 0;
  inkAt_ = at;
  inkBounds_ = ink;
  return ink;
}

Rect Node::recordingExtent(double now, bool ownDrawing) {
  Rect ink = ownDrawing ? inkBounds(now) : presentedFrame(now);
  if (!ownDrawing) {
    for (const auto* list : {&children_, &leaving_}) {
      for (const auto& child : *list) ink = ink.unionWith(child->inkBounds(now));
    }
  }
  return ink.insetBy(-kInkMargin, -kInkMargin);
}

bool Node::drawKept(Canvas& canvas, DrawContext& ctx) {
  const std::uint64_t previous = std::exchange(drawnStamp_, changeStamp_);
  const AffineTransform placement = canvas.currentTransform();
  const Point origin = presentedFrame(ctx.now).origin;
  const Point at = placement.apply(origin);
  // Placed alike: the same scale, linear transform and opacity, its origin where it was or
  // moved by whole pixels (a drawing kept of it composes there unchanged).
  const bool sameLook = placement.a == drawnPlacement_.a && placement.b == drawnPlacement_.b &&
                        placement.c == drawnPlacement_.c && placement.d == drawnPlacement_.d &&
                        canvas.scale() == drawnScale_ && ctx.alpha == drawnAlpha_;
  const bool still = sameLook && at == drawnAt_;
  const bool placedAlike = sameLook && wholePixels((at.x - drawnAt_.x) * canvas.scale()) &&
                           wholePixels((at.y - drawnAt_.y) * canvas.scale());
  drawnPlacement_ = placement;
  drawnScale_ = canvas.scale();
  drawnAlpha_ = ctx.alpha;
  drawnAt_ = at;
  if (movingUntil_ >= ctx.now) {
    kept_.reset();
    return false;
  }
  if (kept_ && kept_->stamp != changeStamp_) kept_.reset();
  if (kept_ && kept_->alpha == ctx.alpha &&
      canvas.drawCached(*kept_->pixels, {origin.x - kept_->origin.x, origin.y - kept_->origin.y})) {
    host_.countDrawReuse(false);
    return true;
  }
  // Recorded once the subtree and its placement have held still for a frame, so that a subtree
  // changing every frame costs nothing extra; inside another recording the outer one serves. A
  // subtree drawn for the first time inside scrolled content (a row scrolled into a lazy stack) is
  // recorded at once when it can be recorded whole: it most often holds still from then on. Not
  // in the host's first frame, where nothing has scrolled in yet: a screen's first picture would
  // wait for recordings of rows that may never move.
  const bool firstInScrolled = previous == 0 && changeStamp_ != 0 && ctx.scrolled && !ctx.firstFrame;
  if (ctx.recording || (!firstInScrolled && (previous != changeStamp_ || !placedAlike))) return false;
  const SubtreeCounts counts = subtreeCounts();
  if (counts.live > 0 || counts.nodes < kMinKeptNodes) return false;
  // Inside scrolled content a subtree no larger than the canvas is recorded whole, hidden parts
  // too, so it composes wherever scrolling takes it; a larger one (the content itself) only as
  // seen, and only while it holds still, or it would be recorded again every frame it moves.
  std::optional<Rect> extent;
  if (ctx.scrolled && inkSpillStamp_ != changeStamp_) {
    const Rect ink = recordingExtent(ctx.now);
    const Size room = canvas.size();
    const double det = std::abs(placement.a * placement.d - placement.b * placement.c);
    if (!ink.isEmpty() && ink.width() * ink.height() * det <= room.width * room.height) extent = ink;
  }
  if ((!still || firstInScrolled) && !extent) return false;
  DrawContext inner = ctx;
  inner.recording = true;
  auto pixels = canvas.record([&](Canvas& offscreen) { drawNow(offscreen, inner); }, extent);
  if (!pixels) return false;
  if (extent && !pixels->isWhole()) inkSpillStamp_ = changeStamp_;
  kept_ = std::make_unique<KeptDrawing>(KeptDrawing{std::move(pixels), changeStamp_, ctx.alpha, origin});
  host_.countDrawReuse(true);
  if (canvas.drawCached(*kept_->pixels)) return true;
  kept_.reset();
  return false;
}

Node* Node::hitTest(Point point) {
  if (isLeaving() || hitTestPaused) return nullptr;
  return model().hitTest(*this, point);
}

std::shared_ptr<void>& Node::propertySlot(std::size_t index) {
  if (slots_.size() <= index) slots_.resize(index + 1);
  return slots_[index];
}

namespace {
void describeNode(const Node& n, int depth, std::ostringstream& out) {
  const Rect f = n.frame();
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n.view().type().name() << " key=" << n.key() << " ("
      << f.x() << ", " << f.y() << ", " << f.width() << ", " << f.height() << ")";
  if (!n.accessibilityIdentifier.empty()) out << " id=" << n.accessibilityIdentifier;
  if (!n.accessibilityLabel.empty()) out << " label=" << n.accessibilityLabel;
  out << "\n";
  for (const auto& c : n.children()) describeNode(*c, depth + 1, out);
}
}  // namespace

std::string describeTree(const Node& root) {
  std::ostringstream out;
  describeNode(root, 0, out);
  return out.str();
}

}  // namespace platform::ui::decl

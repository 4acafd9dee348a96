/*
 * Keeps a tree of views in step with the tree of their layers, and runs layout, conversion, hit
 * testing and animation over it. Geometry and appearance live in the layer, so their setters
 * mostly forward. Insertions and reorders go through attachSubview, removals through
 * detachFromSuperview; both change the two trees together. Layout runs from the top down, using
 * the flag that setNeedsLayout leaves on each view. Animation calls apply their changes first and
 * then animate from the old values to the new ones.
 */
#include <Platform/UI/Views/View.h>

#include <Platform/Core/Clock.h>
#include <Platform/UI/UILog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/BasicAnimation.h>
#include <Platform/UI/Animation/SpringAnimation.h>
#include <Platform/UI/Views/ViewAnimationContext.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::ui {

namespace {

// Stands for an edge with no limit. It is finite so that subtracting two edges or multiplying by a
// zero in a transform cannot give NaN, as infinity would.
constexpr double kUnbounded = 1e9;

}  // namespace

// The layer points back at its view without owning it, and the destructor has to clear that
// pointer because the layer is shared and can outlive the view.
View::View() : layer_(std::make_shared<Layer>()), safeAreaGuide_(this) { layer_->view_ = this; }

View::View(const Rect& frame) : View() { layer_->setFrame(frame); }

View::~View() {
  layer_->view_ = nullptr;
  for (auto& sub : subviews_) sub->superview_ = nullptr;
  // Constraints point at their views without owning them: let each one forget this view.
  auto constraints = std::move(constraints_);
  // The loop walks a local list, so a call back into unregisterConstraint during it would not
  // change the vector being iterated.
  for (auto& c : constraints) c->itemWillGoAway(this);
}

// ---- geometry --------------------------------------------------------------------------------

void View::setFrame(const Rect& r) {
  assertOnMainLoop();
  layer_->setFrame(r);
}

void View::setBounds(const Rect& r) {
  assertOnMainLoop();
  // A negative width or height becomes zero.
  layer_->setBounds({r.origin, {std::max(0.0, r.width()), std::max(0.0, r.height())}});
}

void View::setCenter(Point p) {
  assertOnMainLoop();
  layer_->setPosition(p);
}

void View::setTransform(const AffineTransform& t) {
  assertOnMainLoop();
  layer_->setTransform(t);
}

void View::setAnchorPoint(Point p) {
  assertOnMainLoop();
  layer_->setAnchorPoint(p);
}

void View::layerBoundsChanged(const Rect& old) {
  // A change of the bounds origin alone, as when scrolling, asks for no layout.
  if (old.size != layer_->bounds().size) {
    setNeedsLayout();
    // Siblings may be tied to this view's size; not while the superview is placing it.
    if (superview_ && !superview_->inLayout_) superview_->setNeedsLayout();
  }
}

// ---- appearance ------------------------------------------------------------------------------

void View::setAlpha(double a) {
  assertOnMainLoop();
  layer_->setOpacity(a);
}

void View::setBackgroundColor(const Color& c) {
  assertOnMainLoop();
  layer_->setBackgroundColor(c);
}

void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setHidden(bool hidden) {
  assertOnMainLoop();
  layer_->setHidden(hidden);
}

// The mask leaves its own superview first, since its layer is about to serve as this layer's mask.
// Passing null removes the mask.
void View::setMaskView(std::shared_ptr<View> mask) {
  assertOnMainLoop();
  if (mask.get() == this) return;
  if (mask) mask->removeFromSuperview();
  maskView_ = std::move(mask);
  layer_->setMask(maskView_ ? maskView_->layer_ : nullptr);
}

// Tags start at 0, so searching for 0 answers this view itself unless it was given another tag.
View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (auto& sub : subviews_) {
    if (View* found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// ---- hierarchy -------------------------------------------------------------------------------

Window* View::window() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  // The cast is unchecked, so isWindow_ may be true only in objects that really are a Window.
  return root->isWindow_ ? static_cast<Window*>(const_cast<View*>(root)) : nullptr;
}

bool View::isDescendantOf(const View* ancestor) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == ancestor) return true;
  }
  return false;
}

// Carries out every insertion and reorder. With a new parent the order is: willMoveToSuperview,
// willMoveToWindow down the subtree, willRemoveSubview on the old parent, the move itself,
// didMoveToWindow down the subtree, didMoveToSuperview, and didAddSubview on this view. The window
// calls are left out when the window stays the same.
void View::attachSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view || view.get() == this) return;
  // A cycle would make every walk up the superviews, such as window(), run forever.
  if (isDescendantOf(view.get())) {
    uiLog().error("a view cannot become a subview of its own descendant");
    return;
  }
  if (view->isWindow_) {
    uiLog().error("a window cannot become a subview");
    return;
  }
  View* child = view.get();
  // Both windows are read before the move; afterwards the child would already answer the new one.
  Window* oldWindow = child->window();
  Window* newWindow = window();
  const bool sameParent = child->superview_ == this;
  if (sameParent) {
    // A move among siblings: no superview or window notices.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    const auto at = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts positions before the removal. With A, B, C, moving A above B asks for index
    // 2; erasing A shifts B down, so the index becomes 1 and the result is B, A, C.
    if (at < index) --index;
  } else {
    child->willMoveToSuperview(this);
    if (oldWindow != newWindow) child->notifyWillMoveToWindow(newWindow);
    if (child->superview_) {
      child->superview_->willRemoveSubview(child);
      // Detaches without notifying, because the "will" calls were just made and the "did" calls
      // follow once the child is in place. The child therefore hears of one move, not of a removal
      // and then an insertion.
      child->detachFromSuperview(false);
    }
  }
  // Clamped only after the removals above, which may have shortened the list.
  index = std::min(index, subviews_.size());
  // The layer goes right below the layer of the subview it is inserted under, so plain
  // sublayers keep their places relative to the subviews.
  if (index < subviews_.size()) {
    layer_->insertSublayer(child->layer_, subviews_[index]->layer_.get(), false);
  } else {
    layer_->addSublayer(child->layer_);
  }
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
  // Set before the callbacks below, so that superview() and window() answer the new place inside
  // them.
  child->superview_ = this;
  if (!sameParent) {
    if (oldWindow != newWindow) child->notifyDidMoveToWindow();
    child->didMoveToSuperview();
    didAddSubview(child);
    child->setNeedsLayout();
  }
  setNeedsLayout();
}

void View::addSubview(std::shared_ptr<View> view) {
  assertOnMainLoop();
  attachSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  assertOnMainLoop();
  attachSubview(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  assertOnMainLoop();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
  // An unknown or null sibling puts the view at the front.
  const std::size_t at = it == subviews_.end() ? subviews_.size()
                                               : static_cast<std::size_t>(it - subviews_.begin()) + 1;
  attachSubview(std::move(view), at);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  assertOnMainLoop();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
  // An unknown or null sibling puts the view at the back.
  const std::size_t at = it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin());
  attachSubview(std::move(view), at);
}

void View::bringSubviewToFront(const View* view) {
  assertOnMainLoop();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // The parameter is taken by value, so it holds its own reference to the view while the list
  // entry is erased and inserted again.
  attachSubview(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
  assertOnMainLoop();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  attachSubview(*it, 0);
}

void View::detachFromSuperview(bool notify) {
  View* parent = superview_;
  if (!parent) return;
  // For a view that no shared_ptr owns, weak_from_this gives an empty pointer here, where
  // shared_from_this would throw.
  auto keep = weak_from_this().lock();  // the superview may hold the last reference
  Window* oldWindow = window();
  if (notify) {
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
  }
  layer_->removeFromSuperlayer();
  auto& subs = parent->subviews_;
  subs.erase(std::find_if(subs.begin(), subs.end(), [&](const auto& v) { return v.get() == this; }));
  superview_ = nullptr;
  // Goes through the saved parent, since superview_ is already cleared.
  parent->setNeedsLayout();
  if (notify) {
    if (oldWindow) notifyDidMoveToWindow();
    didMoveToSuperview();
  }
}

void View::removeFromSuperview() {
  assertOnMainLoop();
  detachFromSuperview(true);
}

void View::notifyWillMoveToWindow(Window* newWindow) {
  willMoveToWindow(newWindow);
  // Walks a copy of the list, because a callback may add or remove subviews; the copied pointers
  // also keep each child alive until its turn.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
  // An override of didMoveToWindow may drop the last outside reference, and members are still used
  // after it.
  auto keep = weak_from_this().lock();
  didMoveToWindow();
  if (viewController_) viewController_->viewDidMoveToWindow();
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyDidMoveToWindow();
  // A view marked while outside a window had nobody to schedule its pass, so the request is made
  // again now that there may be a window.
  if (needsLayout_) setNeedsLayout();
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

// ---- layout ----------------------------------------------------------------------------------

void View::setNeedsLayout() {
  needsLayout_ = true;
  // Without a window only the flag is left; notifyDidMoveToWindow picks it up later.
  if (Window* w = window()) w->scheduleLayoutPass();
}

void View::setSuperviewNeedsLayout() {
  if (superview_) superview_->setNeedsLayout();
}

void View::layoutIfNeeded() {
  assertOnMainLoop();
  View* top = this;
  for (View* v = superview_; v; v = v->superview_) {
    // Keeps the highest marked ancestor, not the nearest, since its layout may change the size of
    // everything below. Unmarked views in between do not stop the search, and with no marked
    // ancestor the pass starts at this view.
    if (v->needsLayout_) top = v;
  }
  auto keep = top->weak_from_this().lock();
  top->layoutSubtreeIfNeeded();
}

void View::layoutSubtreeIfNeeded() {
  // Comes before the flag is read, because a changed safe area sets it.
  updateSafeArea();
  if (needsLayout_) {
    // Cleared before the layout runs, so that a request made during layoutSubviews stays for a
    // later pass.
    needsLayout_ = false;
    if (viewController_) viewController_->viewWillLayoutSubviews();
    // While this is set, a subview whose size changes does not mark this view again, which would
    // ask for another pass after each layout. It is also reset when layoutSubviews throws;
    // otherwise later size changes of the subviews would go unnoticed.
    inLayout_ = true;
    try {
      layoutSubviews();
    } catch (...) {
      inLayout_ = false;
      throw;
    }
    inLayout_ = false;
    if (viewController_) viewController_->viewDidLayoutSubviews();
  }
  // Goes on below views that needed no layout, since setNeedsLayout marks a view without marking
  // its ancestors.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->layoutSubtreeIfNeeded();
}

void View::layoutSubviews() { Constraint::layoutSubviews(*this); }

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  const Size s = sizeThatFits(bounds().size);
  setBounds({bounds().origin, s});
}

Size View::intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }

void View::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
  if (t == translatesAutoresizingMask_) return;
  translatesAutoresizingMask_ = t;
  setSuperviewNeedsLayout();
}

EdgeInsets View::ownSafeAreaInsets() const { return {}; }

// Works down from the window's own insets, one superview at a time. Say the superview has a top
// inset of 50 and bounds starting at 0: an untransformed subview at y = 20 finds the safe edge at
// 30 in its own space and gets a top inset of 30, while one at y = 60 finds it at -10 and gets 0.
EdgeInsets View::safeAreaInsets() const {
  if (isWindow_) return ownSafeAreaInsets();
  if (!superview_) return {};
  const EdgeInsets pi = superview_->safeAreaInsets();
  if (pi == EdgeInsets{}) return {};
  // The superview's safe rectangle, unbounded on the edges that have no inset, in this view's space.
  const Rect pb = superview_->bounds();
  // An edge without an inset is left open, so a subview that sticks out past its superview there
  // gets no inset for the part outside.
  const double x0 = pi.left > 0 ? pb.minX() + pi.left : -kUnbounded;
  const double y0 = pi.top > 0 ? pb.minY() + pi.top : -kUnbounded;
  const double x1 = pi.right > 0 ? pb.maxX() - pi.right : kUnbounded;
  const double y1 = pi.bottom > 0 ? pb.maxY() - pi.bottom : kUnbounded;
  const auto toMe = transformToSuperview().inverted();
  // A transform that cannot be inverted, such as a scale of zero, gives no insets.
  if (!toMe) return {};
  const Rect safe = toMe->apply(Rect{x0, y0, x1 - x0, y1 - y0});
  const Rect b = bounds();
  EdgeInsets out;
  out.top = std::clamp(safe.minY() - b.minY(), 0.0, b.height());
  out.left = std::clamp(safe.minX() - b.minX(), 0.0, b.width());
  out.bottom = std::clamp(b.maxY() - safe.maxY(), 0.0, b.height());
  out.right = std::clamp(b.maxX() - safe.maxX(), 0.0, b.width());
  return out;
}

void View::safeAreaInsetsDidChange() {}

void View::updateSafeArea() {
  const EdgeInsets now = safeAreaInsets();
  if (now == lastSafeArea_) return;
  // Stored before the callback, so a nested update with the same insets returns early.
  lastSafeArea_ = now;
  // Sets the flag directly without scheduling a pass: layoutSubtreeIfNeeded reads it right after
  // this call.
  needsLayout_ = true;
  safeAreaInsetsDidChange();
}

void View::addConstraint(const std::shared_ptr<Constraint>& c) {
  // The view it is called on plays no part; the constraint is simply activated.
  if (c) c->setActive(true);
}

void View::removeConstraint(const std::shared_ptr<Constraint>& c) {
  if (c) c->setActive(false);
}

void View::registerConstraint(const std::shared_ptr<Constraint>& c) {
  // Registering twice keeps one entry, so a single unregister removes the constraint completely.
  if (std::find(constraints_.begin(), constraints_.end(), c) == constraints_.end()) constraints_.push_back(c);
}

void View::unregisterConstraint(const Constraint* c) {
  auto it = std::find_if(constraints_.begin(), constraints_.end(), [&](const auto& x) { return x.get() == c; });
  if (it != constraints_.end()) constraints_.erase(it);
}

// ---- conversion ------------------------------------------------------------------------------

AffineTransform View::transformToScreen() const {
  AffineTransform t = transformToSuperview();
  for (const View* v = superview_; v; v = v->superview_) t = t.concatenating(v->transformToSuperview());
  return t;
}

namespace {

// With no view given, the target is the window or, in a tree outside any window, its topmost view.
const View* conversionTarget(const View* self, const View* other) {
  if (other) return other;
  if (Window* w = self->window()) return w;
  const View* root = self;
  while (root->superview()) root = root->superview();
  return root;
}

}  // namespace

Point View::convert(Point p, const View* to) const {
  const View* target = conversionTarget(this, to);
  if (target == this) return p;
  const auto back = target->transformToScreen().inverted();
  // When the target's transform cannot be inverted, the point comes back unconverted.
  if (!back) return p;
  return back->apply(transformToScreen().apply(p));
}

Rect View::convert(const Rect& r, const View* to) const {
  const View* target = conversionTarget(this, to);
  if (target == this) return r;
  const auto back = target->transformToScreen().inverted();
  if (!back) return r;
  // The two transforms are joined before the rectangle is mapped, so its bounding box is taken
  // once. Between two siblings both turned by 45 degrees, a 10 by 10 square keeps its size;
  // mapping to the screen and back separately would box it at about 14 and then at 20.
  return transformToScreen().concatenating(*back).apply(r);
}

Point View::convertFrom(Point p, const View* from) const {
  const View* source = conversionTarget(this, from);
  return source->convert(p, this);
}

Rect View::convertFrom(const Rect& r, const View* from) const {
  const View* source = conversionTarget(this, from);
  return source->convert(r, this);
}

// ---- hit testing -----------------------------------------------------------------------------

View* View::hitTest(Point p, const Event* event) {
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
  if (!pointInside(p, event)) return nullptr;
  // Holds its own references, so an override of hitTest that changes the subviews cannot upset the
  // loop.
  const auto subs = subviews_;
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    const auto inverse = (*it)->transformToSuperview().inverted();
    // A subview scaled to nothing has no inverse and cannot be hit; the ones behind it are still
    // asked.
    if (!inverse) continue;
    if (View* hit = (*it)->hitTest(inverse->apply(p), event)) return hit;
  }
  return this;
}

bool View::pointInside(Point p, const Event*) const { return bounds().contains(p); }

// ---- drawing ---------------------------------------------------------------------------------

void View::draw(Canvas&, const Rect&) {}

void View::setNeedsDisplay() { WindowStack::shared().setNeedsDisplay(); }

// ---- animation -------------------------------------------------------------------------------

namespace {

TimingFunction curveFor(AnimationCurve c) {
  switch (c) {
    case AnimationCurve::EaseIn:
      return TimingFunction::easeIn();
    case AnimationCurve::EaseOut:
      return TimingFunction::easeOut();
    case AnimationCurve::Linear:
      return TimingFunction::linear();
    case AnimationCurve::EaseInOut:
      break;
  }
  return TimingFunction::easeInEaseOut();
}

// Collects the completions of one animate call and reports once when all have arrived.
struct CompletionGroup {
  View::Completion completion;
  std::size_t pending = 0;
  bool finished = true;
  void arrive(bool ok) {
    // One animation that did not finish makes the whole group report false.
    finished = finished && ok;
    if (--pending == 0 && completion) {
      // Moved out before the call, so the group no longer holds the completion while it runs.
      auto c = std::move(completion);
      completion = nullptr;
      c(finished);
    }
  }
};

Nanoseconds secondsToNanos(double s) {
  return std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(std::max(s, 0.0)));
}

// A spring of `dampingRatio` whose settling takes about `duration` (settling scales with the
// response for a fixed damping ratio).
Spring springSettlingIn(double duration, double dampingRatio, double initialVelocity) {
  // A ratio of zero would never settle, so it is kept at 0.01 or more.
  const double ratio = std::max(dampingRatio, 0.01);
  const double unit = Spring::fromResponse(1.0, ratio).settlingDuration();
  // If a spring with a response of 1 second settled in 2 seconds, a duration of 0.5 would give a
  // response of 0.25. The floor keeps the response above zero.
  const double response = unit > 0 ? std::max(duration / unit, 1e-3) : std::max(duration, 1e-3);
  return Spring::fromResponse(response, ratio, initialVelocity);
}

// Runs the changes with a context pushed, then compares each recorded old value with the value the
// layer's model holds now and builds one animation per difference. The animations are collected
// first and added at the end, when their number is known.
void runAnimation(double duration, double delay, AnimationOptions options, std::optional<Spring> spring,
                  const std::function<void()>& changes, View::Completion completion) {
  assertOnMainLoop();
  ViewAnimationContext context;
  context.duration = duration;
  context.delay = delay;
  context.timing = curveFor(options.curve);
  context.spring = spring;
  context.repeatCount = options.repeat ? Animation::kRepeatForever : 1;
  context.autoreverses = options.autoreverse;
  context.disabled = duration <= 0;
  // The pushed pointer refers to a local variable, so it has to be popped on every way out, an
  // exception included.
  ViewAnimationContext::push(&context);
  try {
    if (changes) changes();
  } catch (...) {
    ViewAnimationContext::pop();
    throw;
  }
  ViewAnimationContext::pop();

  auto group = std::make_shared<CompletionGroup>();
  group->completion = std::move(completion);
  std::vector<std::pair<std::shared_ptr<Layer>, std::shared_ptr<Animation>>> toAdd;
  for (auto& change : context.changes) {
    auto layer = change.layer.lock();
    if (!layer) continue;
    auto now = layer->model().value(change.keyPath);
    // A property that was changed and then set back to its old value needs no animation.
    if (!now || *now == change.from) continue;
    std::shared_ptr<Animation> anim;
    if (spring) {
      auto s = std::make_shared<SpringAnimation>(change.keyPath, change.from, *now, *spring);
      s->duration = duration;
      anim = s;
    } else {
      anim = std::make_shared<BasicAnimation>(change.keyPath, change.from, *now, duration, context.timing);
    }
    anim->beginTime = delay;
    anim->fillMode = FillMode::Backwards;  // the old value shows during the delay
    anim->repeatCount = context.repeatCount;
    anim->autoreverses = context.autoreverses;
    toAdd.emplace_back(std::move(layer), std::move(anim));
  }
  if (toAdd.empty()) {
    if (!group->completion) return;
    // Nothing to animate: complete when the animation would have ended, so callers that chain
    // animations in their completions never spin.
    auto c = std::move(group->completion);
    // With a delay of 0.2 and a duration of 0.3 the completion comes after 0.5 seconds. With a
    // zero duration the delay is dropped too.
    const double after = duration > 0 ? delay + duration : 0;
    Clock::shared().schedule(secondsToNanos(after), RunLoop::main().executor(), [c = std::move(c)] { c(true); });
    return;
  }
  // The full count is set before the first animation is added; counting up along the way could let
  // an early report reach zero and complete too soon.
  group->pending = toAdd.size();
  for (auto& [layer, anim] : toAdd) {
    // Copied out first, because the animation is moved in the call that also uses the key, and the
    // order in which arguments are evaluated is not fixed.
    const std::string key = anim->keyPath;
    layer->addAnimation(std::move(anim), key, [group](bool finished) { group->arrive(finished); });
  }
}

}  // namespace

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                   Completion completion) {
  runAnimation(duration, delay, options, std::nullopt, changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& changes, Completion completion) {
  runAnimation(duration, 0, {}, std::nullopt, changes, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                             AnimationOptions options, const std::function<void()>& changes, Completion completion) {
  runAnimation(duration, delay, options, springSettlingIn(duration, dampingRatio, initialVelocity), changes,
               std::move(completion));
}

// Pushes a disabled context of its own, so it can be used inside the changes of an animate call,
// whose context is back in place after the pop.
void View::performWithoutAnimation(const std::function<void()>& changes) {
  ViewAnimationContext context;
  context.disabled = true;
  ViewAnimationContext::push(&context);
  try {
    if (changes) changes();
  } catch (...) {
    ViewAnimationContext::pop();
    throw;
  }
  ViewAnimationContext::pop();
}

}  // namespace platform::ui

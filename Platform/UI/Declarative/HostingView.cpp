// The hosting view: coalesced rebuilds, layout, drawing, frames while animating, and touches.
#include <Platform/UI/Declarative/HostingView.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScenePhase.h>
#include <Platform/System/ApplicationStatePublisher.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/Layer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform::ui::decl {

namespace {
int depthOf(const Node* n) {
  int d = 0;
  for (; n->parent(); n = n->parent()) ++d;
  return d;
}
}  // namespace

HostingView::HostingView(AnyView root) : rootView_(std::move(root)), gestures_(std::make_unique<GestureEngine>(*this)) {
  setBackgroundColor(Color::clear());
  scheduleUpdate();
  // The first value is what the key's default already reads; every change rebuilds with the new
  // phase, on the main loop whichever thread reported it.
  scenePhase_ = system::applicationStatePublisher().dropFirst().sink(
      [this, alive = std::weak_ptr<bool>(alive_)](const system::ApplicationState& state) {
        auto apply = [this, alive, phase = scenePhase(state)] {
          if (auto a = alive.lock(); a && *a)
            transformEnvironment([phase](EnvironmentValues& e) { e.set<ScenePhaseKey>(phase); });
        };
        if (RunLoop::main().isCurrent())
          apply();
        else
          RunLoop::main().post(std::move(apply));
      });
}

HostingView::~HostingView() {
  *alive_ = false;
  if (frames_) frames_->invalidate();
  root_.reset();
}

void HostingView::setRootView(AnyView root) {
  assertOnMainLoop();
  rootView_ = std::move(root);
  rootChanged_ = true;
  takeTransaction();
  scheduleUpdate();
}

void HostingView::transformEnvironment(const std::function<void(EnvironmentValues&)>& change) {
  assertOnMainLoop();
  change(rootEnvironment_);
  rootChanged_ = true;
  takeTransaction();
  scheduleUpdate();
}

double HostingView::now() const { return Clock::shared().mediaTime(); }

void HostingView::markDirty(Node& node) {
  // Each change keeps its own transaction: fifty views each started with a different
  // animation in one turn of the loop must not all move with the last one's.
  const Transaction& t = Transaction::current();
  std::optional<Transaction> own;
  if (t.animation || t.disablesAnimations) own = t;
  dirty_.push_back({node.handle(), std::move(own)});
  takeTransaction();
  scheduleUpdate();
}

void HostingView::relayout() {
  layoutAll_ = true;
  takeTransaction();
  scheduleUpdate();
}

void HostingView::scrolled(Node& node) {
  scrolled_.push_back(node.handle());
  takeTransaction();
  scheduleUpdate();
}

void HostingView::takeTransaction() {
  // A change made inside withAnimation / withTransaction carries its transaction to the pass.
  const Transaction& t = Transaction::current();
  if (t.animation || t.disablesAnimations) pendingTransaction_ = t;
}

void HostingView::scheduleUpdate() {
  if (!scheduled_) scheduledAt_ = now();
  scheduled_ = true;
  if (updatePosted_) return;
  updatePosted_ = true;
  RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), this] {
    auto a = alive.lock();
    if (!a || !*a) return;
    updatePosted_ = false;
    // Run by a loop nested inside a pass (a blocking wait in something the pass let go of), the
    // update waits for that pass, which posts it again as it ends.
    if (scheduled_ && !updating_) updateNow();
  });
}

void HostingView::afterUpdate(std::function<void()> action) { afterUpdate_.push_back(std::move(action)); }

void HostingView::updateNow() {
  assertOnMainLoop();
  if (updating_) return;
  scheduled_ = false;
  updating_ = true;
  ++pass_;
  const Transaction transaction = std::exchange(pendingTransaction_, Transaction{});
  disablesAnimations_ = transaction.disablesAnimations;
  animations_ = {transaction.disablesAnimations ? std::nullopt : transaction.animation};

  const bool newRoot = !root_ || rootChanged_;
  if (newRoot) {
    rootChanged_ = false;
    if (root_ && root_->view().type() == rootView_.type() && root_->view().explicitId() == rootView_.explicitId()) {
      root_->update(rootView_, rootEnvironment_);
    } else {
      if (root_) root_->notifyDisappear();
      root_ = std::make_unique<Node>(*this, nullptr, rootView_, "root");
      root_->update(rootView_, rootEnvironment_);
    }
  }
  // Parents first, so a child rebuilt by its parent in this pass is not rebuilt again.
  auto dirty = std::exchange(dirty_, {});
  // One entry per node: its latest change that carried a transaction decides how it animates;
  // a node changed only outside any transaction shows its change at once.
  struct Pending {
    Node* node;
    std::optional<Transaction> transaction;
  };
  std::vector<Pending> nodes;
  std::unordered_map<Node*, std::size_t> pendingIndex;
  for (auto& d : dirty) {
    auto h = d.node.lock();
    if (!h || !h->node) continue;
    auto [at, fresh] = pendingIndex.try_emplace(h->node, nodes.size());
    if (fresh)
      nodes.push_back({h->node, std::move(d.transaction)});
    else if (d.transaction)
      nodes[at->second].transaction = std::move(d.transaction);
  }
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const Pending& a, const Pending& b) { return depthOf(a.node) < depthOf(b.node); });
  std::vector<std::pair<std::weak_ptr<NodeHandle>, Transaction>> handles;
  for (auto& p : nodes) handles.emplace_back(p.node->handle(), p.transaction.value_or(Transaction{}));
  std::vector<ChangedNode> changed;
  for (auto& [w, own] : handles) {
    auto h = w.lock();
    if (!h || !h->node || h->node->updatedPass_ == pass_) continue;
    Node* n = h->node;
    changed.push_back({h, true, n->sizeCache_, n->kind(), n->layoutPriority()});
    const bool passDisables = std::exchange(disablesAnimations_, own.disablesAnimations);
    animations_.push_back(own.disablesAnimations ? std::nullopt : own.animation);
    n->update(n->view(), n->environment());
    animations_.pop_back();
    disablesAnimations_ = passDisables;
  }
  for (auto& w : std::exchange(scrolled_, {})) changed.push_back({std::move(w), false, {}, ViewModel::Kind::Normal, 0});
  const bool whole = newRoot || std::exchange(layoutAll_, false) || bounds().size != lastLaidOut_ ||
                     safeAreaInsets() != lastInsets_ || changed.empty();
  std::vector<std::shared_ptr<NodeHandle>> placed;
  if (whole || !placeChanged(changed, placed)) {
    layoutTree();
    placed.clear();
  }
  notifyAfterLayout(placed.empty() ? nullptr : &placed);
  updating_ = false;
  animations_ = {std::nullopt};
  disablesAnimations_ = false;

  auto actions = std::exchange(afterUpdate_, {});
  for (auto& a : actions) a();
  setNeedsDisplay();
  // A change made during the pass whose posted update a nested loop already ran (and skipped)
  // would otherwise wait for ever: every later change finds the update scheduled.
  if (scheduled_) scheduleUpdate();
}

void HostingView::layoutTree() {
  if (!root_) return;
  const Size size = bounds().size;
  const EdgeInsets insets = safeAreaInsets();
  const Rect safe = Rect{{0, 0}, size}.inset(insets);
  const Rect safeArea{safe.origin, {std::max(0.0, safe.width()), std::max(0.0, safe.height())}};
  // Lazy containers measure what they build while placing; a few passes settle them (the
  // rows in range follow the lengths just measured), with a bound so nothing can loop.
  constexpr int kMaxPasses = 4;
  for (int i = 0; i < kMaxPasses; ++i) {
    layoutAgain_ = false;
    ++layoutPass_;
    layoutSafe_ = safeArea;
    const Size s = root_->sizeThatFits(ProposedSize::of(safeArea.size));
    root_->place(Rect{alignedOrigin(safeArea, s, Alignment::center()), s});
    if (!layoutAgain_) break;
  }
  layoutAgain_ = false;
  layoutAll_ = false;
  layoutSafe_ = safeArea;
  lastLaidOut_ = size;
  lastInsets_ = insets;
}

bool HostingView::placeChanged(const std::vector<ChangedNode>& changed,
                               std::vector<std::shared_ptr<NodeHandle>>& placed) {
  // A node whose parent's layout read nothing of it that changed (the sizes it answered, its
  // kind, its priority) gets the frame it had; only its subtree is placed again. A scroll view
  // whose content moved is one: the offset is not part of its size. So a frame of a glide, or a
  // rebuild that keeps its size, does not lay the whole tree out.
  ++layoutPass_;
  std::vector<Node*> nodes;
  for (const ChangedNode& c : changed) {
    const auto h = c.node.lock();
    // Gone: the rebuild of an ancestor removed it, and that ancestor is placed in its stead.
    if (!h || !h->node) continue;
    Node* n = h->node;
    if (!n->offered_ || (n->parent_ && n->placedPass_ < n->parent_->placedPass_)) return false;
    bool leaving = false;
    for (Node* a = n; a; a = a->parent_) leaving = leaving || a->isLeaving();
    if (leaving) continue;  // drawn on its way out, never laid out
    if (c.rebuilt) {
      if (c.kind != ViewModel::Kind::Normal || n->kind() != c.kind || n->layoutPriority() != c.priority) return false;
      for (const auto& [proposal, size] : c.sizes) {
        if (n->sizeThatFits(proposal) != size) return false;
      }
    }
    nodes.push_back(n);
  }
  // One inside another (or the same twice) is placed with it.
  std::vector<Node*> outermost;
  for (Node* n : nodes) {
    const auto among = [&](Node* x) { return std::find(nodes.begin(), nodes.end(), x) != nodes.end(); };
    bool inner = false;
    for (Node* a = n->parent_; a && !inner; a = a->parent_) inner = among(a);
    if (!inner && std::find(outermost.begin(), outermost.end(), n) == outermost.end()) outermost.push_back(n);
  }
  const Rect safe = layoutSafe_;
  layoutAgain_ = false;
  for (Node* n : outermost) {
    layoutSafe_ = n->offeredSafe_;
    n->place(*n->offered_);
    placed.push_back(n->handle());
  }
  layoutSafe_ = safe;
  // Lazy rows measured anew may change sizes the rest of the tree read: it is laid out whole.
  return !std::exchange(layoutAgain_, false);
}

void HostingView::safeAreaInsetsDidChange() { setNeedsLayout(); }

void HostingView::notifyAfterLayout(const std::vector<std::shared_ptr<NodeHandle>>* placed) {
  if (!root_) return;
  std::vector<std::weak_ptr<NodeHandle>> observers;
  std::vector<Node*> stack;
  if (!placed) {
    stack.push_back(root_.get());
  } else {
    // After a pass that placed only some subtrees, the preferences that can have changed are
    // theirs, and what they reach: the observers in them and above them.
    std::vector<Node*> above;
    for (const auto& h : *placed) {
      if (!h->node) continue;
      stack.push_back(h->node);
      for (Node* a = h->node->parent(); a; a = a->parent()) {
        if (a->afterLayout && std::find(above.begin(), above.end(), a) == above.end()) above.push_back(a);
      }
    }
    // Outer ones first, as a walk from the root meets them.
    std::stable_sort(above.begin(), above.end(), [](const Node* a, const Node* b) { return depthOf(a) < depthOf(b); });
    for (Node* a : above) observers.push_back(a->handle());
  }
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->afterLayout) observers.push_back(n->handle());
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  for (auto& w : observers) {
    if (auto h = w.lock(); h && h->node && h->node->afterLayout) h->node->afterLayout(*h->node);
  }
}

void HostingView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (scheduled_) {
    updateNow();
  } else if (bounds().size != lastLaidOut_ || safeAreaInsets() != lastInsets_) {
    layoutTree();
    notifyAfterLayout(nullptr);
    auto actions = std::exchange(afterUpdate_, {});
    for (auto& a : actions) a();
  }
}

ui::View* HostingView::hitTest(Point p, const Event* event) {
  ui::View* hit = ui::View::hitTest(p, event);
  if (!hit || !root_ || hit == this) return hit;
  // A retained subview answered; the tree decides whether something drawn above it is hit.
  Node* node = root_->hitTest(p);
  if (!node) return hit;
  ui::View* hosted = detail::hostedRetainedView(*node);
  if (!hosted) return this;
  const auto inverse = hosted->transformToSuperview().inverted();
  if (!inverse) return this;
  ui::View* inside = hosted->hitTest(inverse->apply(p), event);
  return inside ? inside : this;
}

Size HostingView::sizeThatFits(Size size) const {
  if (!root_) return {};
  return root_->sizeThatFits(ProposedSize::of(size));
}

Size HostingView::intrinsicContentSize() const {
  if (!root_) return {};
  return root_->sizeThatFits(ProposedSize::unspecified());
}

void HostingView::draw(Canvas& canvas, const Rect&) {
  if (!root_) return;
  DrawContext ctx;
  ctx.now = now();
  ctx.pixelScale = canvas.scale();
  ctx.firstFrame = !std::exchange(drawnOnce_, true);
  // A frame drawn between display-link ticks still shows hosted views where their neighbours are.
  moveHostedViews(ctx.now);
  root_->draw(canvas, ctx);
}

void HostingView::setReusesDrawing(bool on) {
  reusesDrawing_ = on;
  setNeedsDisplay();
}

void HostingView::keepDrawingUntil(double endTime) {
  drawUntil_ = std::max(drawUntil_, endTime);
  startFrames();
}

void HostingView::retainContinuousFrames(int delta) {
  continuous_ = std::max(0, continuous_ + delta);
  if (continuous_ > 0) startFrames();
}

void HostingView::startFrames() {
  if (frames_ && frames_->isValid()) return;
  frames_ = std::make_unique<DisplayLink>([alive = std::weak_ptr<bool>(alive_), this](const DisplayLink&) {
    if (auto a = alive.lock(); a && *a) tick();
  });
  frames_->start();
}

void HostingView::tick() {
  const double t = now();
  moveHostedViews(t);
  setNeedsDisplay();
  if (root_ && hasLeaving_) hasLeaving_ = root_->pruneLeaving(t);
  if (continuous_ == 0 && t > drawUntil_) {
    // One last frame shows the settled values; then the link stops until something animates.
    frames_->invalidate();
  }
}

Node* HostingView::findNode(std::string_view identifier) const {
  std::vector<Node*> stack;
  if (root_) stack.push_back(root_.get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->accessibilityIdentifier == identifier) return n;
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

Node* HostingView::findText(std::string_view text) const {
  std::vector<Node*> stack;
  if (root_) stack.push_back(root_.get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (const std::string* t = n->model().textContent(); t && *t == text) return n;
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

Rect HostingView::windowFrame(const Node& node) const { return convert(node.frame(), nullptr); }

std::optional<Rect> HostingView::namedSpace(const Node& node, std::string_view name) const {
  for (const Node* n = &node; n; n = n->parent()) {
    if (n->coordinateSpaceName == name) return n->frame();
  }
  return std::nullopt;
}

void HostingView::attachRetained(const std::shared_ptr<ui::View>& view) {
  // Drawn by its node, in tree order, so declarative content above it covers it; it stays a
  // subview for touches, focus and layout.
  view->layer().setDrawnByOwner(true);
  if (view->superview() != this) addSubview(view);
}

void HostingView::detachRetained(const std::shared_ptr<ui::View>& view) {
  if (view->superview() == this) {
    view->removeFromSuperview();
    view->layer().setDrawnByOwner(false);
  }
}

void HostingView::followPresentedFrame(Node& node, double endTime) {
  keepDrawingUntil(endTime);
  for (auto& f : followed_) {
    if (f.node.lock() == node.handle()) {
      f.until = std::max(f.until, endTime);
      return;
    }
  }
  followed_.push_back({node.handle(), endTime});
}

void HostingView::moveHostedViews(double now) {
  if (followed_.empty()) return;
  // Taken out while frames are set: a retained view reacting to its new size cannot disturb the
  // walk, and anything it makes follow meanwhile is kept.
  auto followed = std::exchange(followed_, {});
  std::erase_if(followed, [&](const FollowedFrame& f) {
    const auto h = f.node.lock();
    // A node that left no longer owns the view (a new node may show it already).
    if (!h || !h->node || h->node->isLeaving()) return true;
    ui::View* view = detail::hostedRetainedView(*h->node);
    if (!view) return true;
    // Once the animation is over the view lands exactly on the layout's frame, whatever rounding
    // the curve's last sample had.
    const bool done = now >= f.until;
    const Rect target = done ? h->node->frame() : h->node->presentedFrame(now);
    if (view->frame() != target) view->setFrame(target);
    return done;
  });
  followed.insert(followed.end(), followed_.begin(), followed_.end());
  followed_ = std::move(followed);
}

void HostingView::touchesBegan(const TouchSet& touches, const Event&) {
  if (scheduled_) updateNow();
  for (const auto& t : touches) gestures_->began(t->identifier(), t->locationIn(this), t->timestamp());
}

void HostingView::touchesMoved(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) gestures_->moved(t->identifier(), t->locationIn(this), t->timestamp());
}

void HostingView::touchesEnded(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) gestures_->ended(t->identifier(), t->locationIn(this), t->timestamp());
}

void HostingView::touchesCancelled(const TouchSet&, const Event&) { gestures_->cancelled(); }

}  // namespace platform::ui::decl

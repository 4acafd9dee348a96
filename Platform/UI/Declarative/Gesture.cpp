// Gesture runs and their arbitration.
#include <Platform/UI/Declarative/Gesture.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::ui::decl {

namespace {

constexpr double kGestureSlop = 10;

Point firstPoint(const TouchSnapshot& s) { return s.touches.empty() ? Point{} : s.touches.begin()->second; }

// Makes a fresh run of type R from a copy of the gesture for each touch sequence, so flags such as
// lifted_ and fired_ start unset.
template <typename G, typename R>
class Spec final : public GestureSpec {
 public:
  explicit Spec(G g) : gesture_(std::move(g)) {}
  std::shared_ptr<GestureRun> makeRun(GestureEngine& engine) const override {
    return std::make_shared<R>(gesture_, engine);
  }

 private:
  G gesture_;
};

}  // namespace

class TapRun final : public GestureRun {
 public:
  TapRun(TapGesture g, GestureEngine& e) : g_(std::move(g)), engine_(e) {}
  void down(const TouchSnapshot& s) override {
    if (s.touches.size() > 1) phase = Phase::Failed;
    start_ = firstPoint(s);
  }
  void moved(const TouchSnapshot& s) override {
    // Exactly 10 points still counts as a tap; 10.1 fails it, which lets a later drag through in
    // arbitrate().
    if (firstPoint(s).distanceTo(start_) > kGestureSlop) phase = Phase::Failed;
  }
  void up(const TouchSnapshot&) override {
    if (phase == Phase::Possible) lifted_ = true;
  }
  // The streak includes the current tap, so a count of 2 acts at streaks 2 and 4, not at 1 or 3.
  // The max keeps a count of 0 from dividing by zero.
  bool wantsToActivate() const override { return lifted_ && engine_.tapStreak_ % std::max(1, g_.count) == 0; }
  void activate() override {
    phase = Phase::Done;
    if (g_.action) g_.action();
  }
  bool yields() const override { return phase == Phase::Failed; }

 private:
  TapGesture g_;
  GestureEngine& engine_;
  Point start_;
  bool lifted_ = false;
};

// The hold timer sets fired_, and the arbitrate() call that follows it in after() lets the press
// act while the finger is still down. pressing_ keeps release() from sending false twice.
class LongPressRun final : public GestureRun, public std::enable_shared_from_this<LongPressRun> {
 public:
  LongPressRun(LongPressGesture g, GestureEngine& e) : g_(std::move(g)), engine_(e) {}
  void down(const TouchSnapshot& s) override {
    start_ = firstPoint(s);
    if (g_.pressing) g_.pressing(true);
    pressing_ = true;
    std::weak_ptr<LongPressRun> weak = shared_from_this();
    engine_.after(g_.minimumDuration, [weak] {
      if (auto self = weak.lock(); self && self->phase == Phase::Possible) self->fired_ = true;
    });
  }
  void moved(const TouchSnapshot& s) override {
    if (phase == Phase::Possible && firstPoint(s).distanceTo(start_) > g_.maximumDistance) fail();
  }
  void up(const TouchSnapshot&) override {
    // A press that has fired but was held back by an earlier gesture stays possible, since the
    // arbitration after the lift may still choose it.
    if (phase == Phase::Possible && !fired_) fail();
  }
  bool wantsToActivate() const override { return fired_; }
  void activate() override {
    phase = Phase::Done;
    release();
    if (g_.action) g_.action();
  }
  void fail() override {
    phase = Phase::Failed;
    release();
  }

 private:
  void release() {
    if (pressing_ && g_.pressing) g_.pressing(false);
    pressing_ = false;
  }
  LongPressGesture g_;
  GestureEngine& engine_;
  Point start_;
  bool fired_ = false;
  bool pressing_ = false;
};

// Reports nothing until it wins. The lift's own point is not read: ended carries the position and
// velocity of the last move.
class DragRun final : public GestureRun {
 public:
  DragRun(DragGesture g, GestureEngine&) : g_(std::move(g)) {}
  void down(const TouchSnapshot& s) override {
    start_ = last_ = firstPoint(s);
    lastTime_ = s.time;
  }
  void moved(const TouchSnapshot& s) override {
    const Point p = firstPoint(s);
    // Velocity comes from the last two samples: 6 points in 0.016 s gives 375 points per second. A
    // sample with the same time keeps the previous velocity, which avoids dividing by zero.
    if (s.time > lastTime_) {
      velocity_ = {(p.x - last_.x) / (s.time - lastTime_), (p.y - last_.y) / (s.time - lastTime_)};
    }
    last_ = p;
    lastTime_ = s.time;
    if (phase == Phase::Active && g_.changed) g_.changed(value());
  }
  void up(const TouchSnapshot&) override {
    if (phase == Phase::Active) {
      phase = Phase::Done;
      if (g_.ended) g_.ended(value());
    } else if (phase == Phase::Possible && !wantsToActivate()) {
      phase = Phase::Failed;
    } else if (phase == Phase::Possible) {
      // The drag went far enough but an earlier gesture still holds it back. If the arbitration
      // after this lift picks it, activate() has to send ended as well, because no further event
      // will come.
      endPending_ = true;
    }
  }
  bool wantsToActivate() const override { return last_.distanceTo(start_) >= g_.minimumDistance; }
  void activate() override {
    phase = Phase::Active;
    if (g_.changed) g_.changed(value());
    if (endPending_) {
      phase = Phase::Done;
      if (g_.ended) g_.ended(value());
    }
  }

 private:
  DragValue value() const {
    const Point o = frame.origin;
    return {start_ - o, last_ - o, {last_.x - start_.x, last_.y - start_.y}, velocity_};
  }
  DragGesture g_;
  Point start_, last_;
  double lastTime_ = 0;
  Size velocity_;
  bool endPending_ = false;
};

// Measures from the moment two fingers are down: 100 points apart growing to 150 reports 1.5. With
// one finger lifted the scale stays frozen, and the pinch ends when the last one lifts.
class MagnificationRun final : public GestureRun {
 public:
  MagnificationRun(MagnificationGesture g, GestureEngine&) : g_(std::move(g)) {}
  void down(const TouchSnapshot& s) override {
    if (s.touches.size() == 2) startDistance_ = distance(s);
  }
  void moved(const TouchSnapshot& s) override {
    if (s.touches.size() != 2 || startDistance_ <= 0) return;
    scale_ = distance(s) / startDistance_;
    if (phase == Phase::Active && g_.changed) g_.changed(scale_);
  }
  void up(const TouchSnapshot&) override {
    if (phase == Phase::Active) {
      phase = Phase::Done;
      if (g_.ended) g_.ended(scale_);
    } else if (phase == Phase::Possible) {
      phase = Phase::Failed;
    }
  }
  bool wantsToActivate() const override { return startDistance_ > 0 && std::abs(scale_ - 1) >= g_.minimumScaleDelta; }
  void activate() override {
    phase = Phase::Active;
    if (g_.changed) g_.changed(scale_);
  }

 private:
  static double distance(const TouchSnapshot& s) {
    auto it = s.touches.begin();
    const Point a = it->second;
    const Point b = (++it)->second;
    return a.distanceTo(b);
  }
  MagnificationGesture g_;
  double startDistance_ = 0;
  double scale_ = 1;
};

AnyGesture TapGesture::erased() const { return AnyGesture(std::make_shared<Spec<TapGesture, TapRun>>(*this)); }
AnyGesture LongPressGesture::erased() const {
  return AnyGesture(std::make_shared<Spec<LongPressGesture, LongPressRun>>(*this));
}
AnyGesture DragGesture::erased() const { return AnyGesture(std::make_shared<Spec<DragGesture, DragRun>>(*this)); }
AnyGesture MagnificationGesture::erased() const {
  return AnyGesture(std::make_shared<Spec<MagnificationGesture, MagnificationRun>>(*this));
}

// ---- Engine ------------------------------------------------------------------------------------

GestureEngine::GestureEngine(HostingView& host) : host_(host) {}
GestureEngine::~GestureEngine() = default;

namespace {

// The hit node and its ancestors, deepest first.
std::vector<Node*> hitChain(Node* hit) {
  std::vector<Node*> chain;
  for (Node* n = hit; n; n = n->parent()) chain.push_back(n);
  return chain;
}

// Each node's layout space, from the root down: the effects of the nodes above it moved it.
std::vector<AffineTransform> chainLayoutSpaces(const std::vector<Node*>& chain) {
  std::vector<AffineTransform> toLayout(chain.size());
  AffineTransform m;
  // The chain is deepest first, so this runs backwards from the root. A node's transform is
  // applied after its own entry is stored, because it moves the children, not the node. One that
  // cannot be inverted is skipped.
  for (std::size_t i = chain.size(); i-- > 0;) {
    toLayout[i] = m;
    if (const auto moved = chain[i]->model().childTransform(*chain[i])) {
      if (const auto back = moved->inverted()) m = m.concatenating(*back);
    }
  }
  return toLayout;
}

}  // namespace

void GestureEngine::collect(Point p) {
  exclusive_.clear();
  simultaneous_.clear();
  Node* root = host_.rootNode();
  std::vector<Node*> chain = hitChain(root ? root->hitTest(p) : nullptr);
  const auto slotFor = [this](Node* n, const GestureAttachment& a, const AffineTransform& toLayout) {
    Slot slot{n->handle(), a.spec->makeRun(*this), toLayout};
    // The frame is copied at touch-down, so drag locations stay relative to where the view was
    // then, even if the drag moves it.
    slot.run->frame = n->frame();
    return slot;
  };
  // A view that passes touches on: the gestures from the hit up to it act alongside the others,
  // and the chain goes on from what lies beneath it.
  const auto through = std::find_if(chain.begin(), chain.end(), [](const Node* n) { return n->passesTouches; });
  if (through != chain.end()) {
    const auto passed = static_cast<std::size_t>(through - chain.begin()) + 1;
    const auto spaces = chainLayoutSpaces(chain);
    for (std::size_t i = 0; i < passed; ++i) {
      for (const auto& a : chain[i]->gestures) simultaneous_.push_back(slotFor(chain[i], a, spaces[i]));
    }
    Node* seeThrough = *through;
    // Pausing the view makes a second hit test at the same point find what it covers. The flag
    // must be cleared right after, or later touches would miss the view.
    seeThrough->hitTestPaused = true;
    Node* beneath = root->hitTest(p);
    seeThrough->hitTestPaused = false;
    if (beneath) {
      chain = hitChain(beneath);
    } else {
      // With nothing beneath, the ancestors go on without the nodes whose gestures were already
      // added, which would otherwise run twice.
      chain.erase(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(passed));
    }
  }
  const auto toLayout = chainLayoutSpaces(chain);
  std::vector<Slot> high, normal;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    Node* n = chain[i];
    for (const auto& a : n->gestures) {
      Slot slot = slotFor(n, a, toLayout[i]);
      switch (a.priority) {
        case GesturePriority::High:
          high.push_back(std::move(slot));
          break;
        case GesturePriority::Normal:
          normal.push_back(std::move(slot));
          break;
        case GesturePriority::Simultaneous:
          simultaneous_.push_back(std::move(slot));
          break;
      }
    }
  }
  // The list was filled deepest first. With high-priority gestures on a page and on a row in it,
  // and a normal tap on the row's button, the order becomes page, row, button.
  std::reverse(high.begin(), high.end());
  for (auto& s : high) exclusive_.push_back(std::move(s));
  for (auto& s : normal) exclusive_.push_back(std::move(s));
}

// The reference may point at mapped_, which the next call overwrites, so a run must copy what it
// needs. Under a parent drawn at twice its size, 30 points of finger travel are seen as 15.
const TouchSnapshot& GestureEngine::seenBy(const Slot& slot) {
  if (slot.toLayout.isIdentity()) return snapshot_;
  mapped_ = snapshot_;
  for (auto& [id, point] : mapped_.touches) point = slot.toLayout.apply(point);
  return mapped_;
}

void GestureEngine::began(std::uint64_t id, Point p, double time) {
  if (snapshot_.touches.empty()) {
    ++*generation_;
    // A lift at 1.00 s and a landing at 1.30 s within 10 points continue the streak; a landing at
    // 1.40 s starts again at 1. The initial -1 means no lift yet.
    tapStreak_ = (lastTapTime_ >= 0 && time - lastTapTime_ <= 0.35 && p.distanceTo(lastTapPoint_) <= kGestureSlop)
                     ? tapStreak_ + 1
                     : 1;
    snapshot_.touches[id] = p;
    snapshot_.changed = id;
    snapshot_.time = time;
    collect(p);
  } else {
    snapshot_.touches[id] = p;
    snapshot_.changed = id;
    snapshot_.time = time;
  }
  for (auto* list : {&exclusive_, &simultaneous_}) {
    for (auto& s : *list) {
      if (s.run->phase != GestureRun::Phase::Failed) s.run->down(seenBy(s));
    }
  }
  arbitrate();
}

void GestureEngine::moved(std::uint64_t id, Point p, double time) {
  if (!snapshot_.touches.contains(id)) return;
  snapshot_.touches[id] = p;
  snapshot_.changed = id;
  snapshot_.time = time;
  for (auto* list : {&exclusive_, &simultaneous_}) {
    for (auto& s : *list) {
      const auto phase = s.run->phase;
      if (phase == GestureRun::Phase::Possible || phase == GestureRun::Phase::Active) s.run->moved(seenBy(s));
    }
  }
  arbitrate();
}

void GestureEngine::ended(std::uint64_t id, Point p, double time) {
  if (!snapshot_.touches.contains(id)) return;
  snapshot_.touches[id] = p;
  snapshot_.changed = id;
  snapshot_.time = time;
  const bool last = snapshot_.touches.size() == 1;
  if (last) {
    lastTapTime_ = time;
    lastTapPoint_ = p;
    // The order matters: runs note the lift while the finger is still in the snapshot, arbitrate()
    // lets a tap act on it, and finish() then fails what is left and clears the lists.
    for (auto* list : {&exclusive_, &simultaneous_}) {
      for (auto& s : *list) {
        const auto phase = s.run->phase;
        if (phase == GestureRun::Phase::Possible || phase == GestureRun::Phase::Active) s.run->up(seenBy(s));
      }
    }
    arbitrate();
    finish();
  } else {
    snapshot_.touches.erase(id);
  }
}

void GestureEngine::cancelled() {
  for (auto* list : {&exclusive_, &simultaneous_}) {
    for (auto& s : *list) {
      if (s.run->phase != GestureRun::Phase::Failed && s.run->phase != GestureRun::Phase::Done) s.run->fail();
    }
  }
  finish();
}

// Failing the remaining runs lets a long press send its pressing(false). Bumping the generation
// turns timers still waiting into no-ops.
void GestureEngine::finish() {
  for (auto* list : {&exclusive_, &simultaneous_}) {
    for (auto& s : *list) {
      if (s.run->phase == GestureRun::Phase::Possible || s.run->phase == GestureRun::Phase::Active) s.run->fail();
    }
  }
  exclusive_.clear();
  simultaneous_.clear();
  snapshot_.touches.clear();
  ++*generation_;
}

// Walks the exclusive runs by priority and stops at the first that has won or still holds the rest
// back. With a button's tap before a page's drag, 6 points of travel leave the tap in charge; at
// 12 the tap has failed, so the drag is reached and acts.
void GestureEngine::arbitrate() {
  using Phase = GestureRun::Phase;
  for (std::size_t i = 0; i < exclusive_.size(); ++i) {
    GestureRun& run = *exclusive_[i].run;
    if (run.phase == Phase::Failed) continue;
    if (run.phase == Phase::Active || run.phase == Phase::Done) break;
    if (run.wantsToActivate()) {
      // The losers fail before the winner acts, so a long press has sent pressing(false) by the
      // time the winner's callbacks run.
      for (std::size_t j = 0; j < exclusive_.size(); ++j) {
        GestureRun& other = *exclusive_[j].run;
        if (j != i && (other.phase == Phase::Possible || other.phase == Phase::Active)) other.fail();
      }
      run.activate();
      break;
    }
    // A possible gesture holds the later ones back unless it has given way.
    if (!run.yields()) break;
  }
  for (auto& s : simultaneous_) {
    if (s.run->phase == Phase::Possible && s.run->wantsToActivate()) s.run->activate();
  }
}

void GestureEngine::after(double seconds, std::function<void()> fn) {
  const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds));
  // The generation guards the timer twice: it is gone once the engine is destroyed, so the engine
  // is not touched then, and it differs once the sequence has ended.
  std::weak_ptr<int> gen = generation_;
  const int expected = *generation_;
  Clock::shared().schedule(delay, RunLoop::main().executor(), [this, gen, expected, fn = std::move(fn)] {
    auto g = gen.lock();
    if (!g || *g != expected) return;
    fn();
    // A timer brings no touch event with it, so a long press that has just fired needs this call
    // to act.
    arbitrate();
  });
}

}  // namespace platform::ui::decl

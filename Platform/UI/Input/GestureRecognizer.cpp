/*
 * Keeps attached recognizers in a side table and runs the state machine that settles which of
 * those sharing a touch may recognize. Touches enter through `receive`, whose handlers call
 * `setState`; that checks failure requirements, then the delegate and running rivals, and
 * `transition` commits the state, fails rivals and runs the actions. `finishEvent` then drops
 * lifted touches and resets finished recognizers. Rivals find each other through one shared list,
 * the arena, so a recognizer must `join` before the others can see it.
 */
#include <Platform/UI/Input/GestureRecognizer.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform::ui {

namespace {

// The side table of attached recognizers. An entry's key may outlive its view (and a new view
// may reuse the address), so every access first drops the entries whose view is gone.
struct TableEntry {
  const View* key;
  std::weak_ptr<View> view;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
};

std::vector<TableEntry>& recognizerTable() {
  static auto* entries = new std::vector<TableEntry>();  // never freed: no teardown order at exit
  return *entries;
}

std::vector<TableEntry>& purgedTable() {
  auto& t = recognizerTable();
  std::erase_if(t, [](const TableEntry& e) { return e.view.expired(); });
  return t;
}

// The pointer leads into the table's vector, so the next purge or insertion may invalidate it; use
// it at once.
TableEntry* entryFor(const View& view) {
  for (auto& e : purgedTable())
    if (e.key == &view) return &e;
  return nullptr;
}

bool isFinal(GestureState s) {
  return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}

bool isRunning(GestureState s) { return s == GestureState::Began || s == GestureState::Changed; }

}  // namespace

// The recognizers taking part in touches now (from their first touch until their reset).
struct GestureRecognizer::Arena {
  static std::vector<std::weak_ptr<GestureRecognizer>>& members() {
    static auto* list = new std::vector<std::weak_ptr<GestureRecognizer>>();
    return *list;
  }
  // Returns strong references in a separate list, because actions run during a walk may add or
  // remove members or drop a recognizer's last owner.
  static std::vector<std::shared_ptr<GestureRecognizer>> snapshot() {
    auto& list = members();
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (const auto& w : list)
      if (auto r = w.lock()) out.push_back(std::move(r));
    return out;
  }
};

const char* toString(GestureState state) {
  switch (state) {
    case GestureState::Possible:
      return "possible";
    case GestureState::Began:
      return "began";
    case GestureState::Changed:
      return "changed";
    case GestureState::Ended:
      return "ended";
    case GestureState::Cancelled:
      return "cancelled";
    case GestureState::Failed:
      return "failed";
  }
  return "?";
}

// ---- attaching -------------------------------------------------------------------------------

void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer) {
  assertOnMainLoop();
  if (!recognizer) throw std::invalid_argument("addGestureRecognizer: null recognizer");
  auto owner = view.weak_from_this();
  // A view that attaches a recognizer in its own constructor also ends here, as no shared_ptr owns
  // it yet.
  if (owner.expired()) throw std::invalid_argument("addGestureRecognizer: the view must be owned by a shared_ptr");
  // Detaching comes before the lookup below because it can run actions and purge the table, which
  // would invalidate an entry pointer. Adding a recognizer to its own view again moves it to the
  // end of the order.
  recognizer->removeFromView();
  TableEntry* entry = entryFor(view);
  if (!entry) {
    recognizerTable().push_back({&view, owner, {}});
    entry = &recognizerTable().back();
  }
  recognizer->view_ = owner;
  entry->recognizers.push_back(std::move(recognizer));
}

void removeGestureRecognizer(View& view, const GestureRecognizer& recognizer) {
  if (recognizer.view() != &view) return;
  const_cast<GestureRecognizer&>(recognizer).removeFromView();
}

// Returns a copy, so callers may attach or detach while walking it.
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view) {
  if (const TableEntry* entry = entryFor(view)) return entry->recognizers;
  return {};
}

// ---- the recognizer --------------------------------------------------------------------------

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::GestureRecognizer(Action action) { addTarget(std::move(action)); }

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
  // An empty function is dropped here, since calling it later would throw.
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // The flag changes before the gesture is ended, so actions run by the cancellation already see
  // the recognizer as disabled.
  enabled_ = enabled;
  if (!enabled && involved_) forceEnd();
}

void GestureRecognizer::requireToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // Held weakly: a requirement that no longer exists is skipped, as if it had failed.
  if (other && other.get() != this) requiredToFail_.push_back(other);
}

View* GestureRecognizer::view() const { return view_.lock().get(); }

void GestureRecognizer::attach(View& view) { addGestureRecognizer(view, shared_from_this()); }

void GestureRecognizer::removeFromView() {
  auto owner = view_.lock();
  if (!owner) return;
  // Runs while `view_` is still set, so actions told of the cancellation can still ask for the
  // view.
  if (involved_) forceEnd();
  auto keepAlive = weak_from_this().lock();  // the table may hold the last reference
  view_.reset();
  if (TableEntry* entry = entryFor(*owner))
    std::erase_if(entry->recognizers, [&](const auto& r) { return r.get() == this; });
}

std::size_t GestureRecognizer::numberOfTouches() const { return activeTouchCount(); }

std::size_t GestureRecognizer::activeTouchCount() const {
  return static_cast<std::size_t>(
      std::count_if(touches_.begin(), touches_.end(), [](const auto& t) { return t->isActive(); }));
}

// Lifted touches count only when none is active: with active touches at (10,10) and (30,20) and a
// lifted one at (50,90) the result is (20,15). Either way at least one touch is summed, so `n` is
// never zero.
Point GestureRecognizer::centroidScreen() const {
  if (touches_.empty()) return lastScreenLocation_;
  Point sum;
  std::size_t n = 0;
  const bool anyActive = activeTouchCount() > 0;
  for (const auto& t : touches_) {
    if (anyActive && !t->isActive()) continue;
    sum = sum + t->screenLocation();
    ++n;
  }
  return sum * (1.0 / static_cast<double>(n));
}

namespace {

// A null view means the window of the attached view; with neither, callers stay in screen points.
const View* resolveTarget(const View* view, const GestureRecognizer& r) {
  if (view) return view;
  if (View* v = r.view()) return v->window();
  return nullptr;
}

}  // namespace

Point GestureRecognizer::locationIn(const View* view) const {
  const Point p = centroidScreen();
  const View* target = resolveTarget(view, *this);
  if (!target) return p;
  const auto inverse = target->transformToScreen().inverted();
  // A transform without an inverse, such as a scale of zero, leaves the point in screen space.
  return inverse ? inverse->apply(p) : p;
}

// The index counts active touches only: if the first of three has lifted, index 0 is the second.
Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
  std::size_t i = 0;
  for (const auto& t : touches_) {
    if (!t->isActive()) continue;
    if (i++ == index) return t->locationIn(resolveTarget(view, *this));
  }
  throw std::out_of_range("GestureRecognizer::locationOfTouch: no such touch");
}

Point GestureRecognizer::screenVectorTo(Point vector, const View* view) const {
  const View* target = resolveTarget(view, *this);
  if (!target) return vector;
  const auto inverse = target->transformToScreen().inverted();
  if (!inverse) return vector;
  // Subtracting the mapped origin removes the translation. With a view scaled by 2 and shifted by
  // (100,0), (20,0) maps to (-40,0) and the origin to (-50,0), giving (10,0).
  return inverse->apply(vector) - inverse->apply(Point{0, 0});
}

Point GestureRecognizer::vectorToScreen(Point vector, const View* view) const {
  const View* target = resolveTarget(view, *this);
  if (!target) return vector;
  const AffineTransform t = target->transformToScreen();
  return t.apply(vector) - t.apply(Point{0, 0});
}

void GestureRecognizer::ignore(const Touch& touch) { touches_.remove(&touch); }

// ---- default touch handling ------------------------------------------------------------------

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  setState(isRunning(state_) ? GestureState::Cancelled : GestureState::Failed);
}

// ---- driven by the dispatcher ----------------------------------------------------------------

bool GestureRecognizer::acceptsNewTouches() const {
  // A running gesture can still take more fingers; one whose recognition is pending cannot.
  return enabled_ && !view_.expired() && !pending_ && !isFinal(state_);
}

void GestureRecognizer::join() {
  if (involved_) return;
  involved_ = true;
  Arena::members().push_back(weak_from_this());
}

void GestureRecognizer::receive(TouchPhase phase, const TouchSet& touches, const Event& event) {
  // Checked at each delivery, because a rival that recognized earlier in the same event may have
  // failed this one.
  if (!enabled_ || pending_ || isFinal(state_) || touches.empty()) return;
  switch (phase) {
    case TouchPhase::Began:
      touchesBegan(touches, event);
      break;
    case TouchPhase::Moved:
      touchesMoved(touches, event);
      break;
    case TouchPhase::Ended:
      touchesEnded(touches, event);
      break;
    case TouchPhase::Cancelled:
      touchesCancelled(touches, event);
      break;
    case TouchPhase::Stationary:
      break;
  }
}

void GestureRecognizer::finishEvent() {
  if (!involved_) return;
  // Must precede the removal of lifted touches, or the place where the last finger left would be
  // lost to `locationIn`.
  lastScreenLocation_ = centroidScreen();
  TouchSet kept;
  for (const auto& t : touches_)
    if (t->isActive()) kept.add(t);
  touches_ = std::move(kept);
  if (!touches_.empty()) return;
  if (isFinal(state_)) {
    doReset();
  } else if (state_ == GestureState::Possible && !pending_ && !keepsWaiting()) {
    // With no touches left, `transition` also resets, so the recognizer leaves the arena within
    // this call.
    transition(GestureState::Failed);
  }
}

// A running gesture reports Cancelled to its actions, while a possible one fails without calling
// them. When no touches are tracked, `transition` has already reset it, so a subclass's `reset`
// may run twice and must tolerate that.
void GestureRecognizer::forceEnd() {
  auto self = shared_from_this();
  if (isRunning(state_)) {
    transition(GestureState::Cancelled);
  } else if (state_ == GestureState::Possible) {
    pending_.reset();
    transition(GestureState::Failed);
  }
  doReset();
}

void GestureRecognizer::doReset() {
  // Assigned directly, so no action hears of the return to possible. The subclass hook runs last
  // and finds the base state already cleared.
  state_ = GestureState::Possible;
  pending_.reset();
  touches_ = TouchSet();
  if (involved_) {
    involved_ = false;
    std::erase_if(Arena::members(), [&](const auto& w) {
      auto r = w.lock();
      return !r || r.get() == this;
    });
  }
  reset();
}

// ---- arbitration -----------------------------------------------------------------------------

bool GestureRecognizer::sharesTouchWith(const GestureRecognizer& other) const {
  return std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return other.touches_.contains(t.get()); });
}

// One delegate's consent is enough; the other's refusal does not override it.
bool GestureRecognizer::canRecognizeAlongside(GestureRecognizer& other) {
  if (auto d = delegate(); d && d->shouldRecognizeSimultaneouslyWith(*this, other)) return true;
  if (auto d = other.delegate(); d && d->shouldRecognizeSimultaneouslyWith(other, *this)) return true;
  return false;
}

GestureRecognizer::Verdict GestureRecognizer::requirementsVerdict() const {
  Verdict verdict = Verdict::Go;
  for (const auto& w : requiredToFail_) {
    auto r = w.lock();
    if (!r) continue;
    if (r->state_ != GestureState::Possible && r->state_ != GestureState::Failed) return Verdict::Fail;
    // The loop goes on after a Wait, since a later requirement may have recognized: one still
    // possible and one ended give Fail. A possible requirement outside the current touches does
    // not hold this one up.
    if (r->state_ == GestureState::Possible && r->involved_) verdict = Verdict::Wait;
  }
  return verdict;
}

// Ended counts only when it comes straight from possible; ending a running gesture is not
// arbitrated again.
bool GestureRecognizer::isRecognizing(GestureState s) const {
  return state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended);
}

void GestureRecognizer::setState(GestureState s) {
  if (s == GestureState::Possible) return;
  if (isRecognizing(s)) {
    switch (requirementsVerdict()) {
      case Verdict::Fail:
        pending_.reset();
        transition(GestureState::Failed);
        return;
      case Verdict::Wait:
        // The state stays possible; `transition` of a required recognizer later calls
        // `resolvePending`.
        pending_ = s;
        return;
      case Verdict::Go:
        break;
    }
    pending_.reset();
    resolvePendingAs(s);
    return;
  }
  if (state_ == GestureState::Possible) {
    // Changes other than recognizing wait with a pending recognition; failing drops it.
    if (s == GestureState::Failed || s == GestureState::Cancelled) {
      pending_.reset();
      transition(GestureState::Failed);
    }
    return;
  }
  if (isFinal(state_)) return;
  // A running gesture can no longer fail or begin, so Failed becomes Cancelled and a second Began
  // becomes Changed.
  if (s == GestureState::Failed) s = GestureState::Cancelled;
  if (s == GestureState::Began) s = GestureState::Changed;
  transition(s);
}

// Reached only once the requirements allow it, so the delegate is not asked while a recognition
// waits.
void GestureRecognizer::resolvePendingAs(GestureState s) {
  bool allowed = true;
  if (auto d = delegate(); d && !d->shouldBegin(*this)) allowed = false;
  if (allowed) {
    for (const auto& other : Arena::snapshot()) {
      if (other.get() == this || !isRunning(other->state_) || !sharesTouchWith(*other)) continue;
      if (!canRecognizeAlongside(*other)) {
        allowed = false;
        break;
      }
    }
  }
  transition(allowed ? s : GestureState::Failed);
}

void GestureRecognizer::resolvePending() {
  if (!pending_) return;
  switch (requirementsVerdict()) {
    case Verdict::Wait:
      return;
    case Verdict::Fail:
      pending_.reset();
      transition(GestureState::Failed);
      return;
    case Verdict::Go: {
      const GestureState s = *pending_;
      // Cleared before resolving, so a nested call finds nothing pending and cannot recognize
      // twice.
      pending_.reset();
      resolvePendingAs(s);
      return;
    }
  }
}

void GestureRecognizer::transition(GestureState s) {
  auto self = shared_from_this();  // actions may drop the last outside reference
  // Has to be read before `state_` changes, since it depends on the old state.
  const bool recognized = isRecognizing(s);
  // Set before rivals fail: a recognizer waiting on both this one and a rival is then re-evaluated
  // against the new state.
  state_ = s;
  if (recognized) {
    for (const auto& other : Arena::snapshot()) {
      if (other.get() == this || other->state_ != GestureState::Possible || !sharesTouchWith(*other)) continue;
      if (canRecognizeAlongside(*other)) continue;
      other->pending_.reset();
      other->transition(GestureState::Failed);
    }
    if (cancelsTouchesInView_) cancelTouchesInView();
  }
  if (s != GestureState::Failed) {
    // Copied because an action may add or remove targets while the loop runs.
    const auto actions = actions_;
    for (const auto& action : actions) action(*this);
  }
  if (s != GestureState::Changed) {
    // Recognizers waiting on this one learn its outcome.
    for (const auto& other : Arena::snapshot()) {
      // Read afresh on each pass, as resolving one waiter can settle another.
      if (!other->pending_) continue;
      const bool requiresThis = std::any_of(other->requiredToFail_.begin(), other->requiredToFail_.end(),
                                            [&](const auto& w) { return w.lock().get() == this; });
      if (requiresThis) other->resolvePending();
    }
  }
  // Tests the current state, not `s`, because an action may have reset the recognizer already.
  // With touches still tracked, the reset is left to `finishEvent`.
  if (isFinal(state_) && touches_.empty() && involved_) doReset();
}

// Groups the touches by responder, so each gets one call with all of its touches.
void GestureRecognizer::cancelTouchesInView() {
  std::vector<std::pair<Responder*, TouchSet>> groups;
  std::shared_ptr<Event> event;
  for (const auto& t : touches_) {
    if (!t->deliversToView_) continue;
    // Cleared before any responder is called, so another recognizer sharing the touch does not
    // cancel it again. A touch whose view never saw it begin is only withheld.
    t->deliversToView_ = false;
    if (!t->viewSawBegin_) continue;
    Responder* responder = Responder::responderFor(t->view());
    if (!responder) continue;
    if (!event) event = t->event_.lock();
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == responder; });
    if (it == groups.end()) {
      groups.push_back({responder, TouchSet()});
      it = std::prev(groups.end());
    }
    it->second.add(t);
  }
  if (!event) return;
  for (const auto& [responder, set] : groups) responder->touchesCancelled(set, *event);
}

}  // namespace platform::ui

namespace platform::ui {

void GestureRecognizer::endAll() {
  // Walks a snapshot because each `forceEnd` removes entries from the arena's own list.
  for (const auto& r : Arena::snapshot()) r->forceEnd();
}

}  // namespace platform::ui

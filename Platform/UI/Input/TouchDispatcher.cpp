/*
 * Keeps the list of fingers that are down, applies each raw event to it and delivers the changes.
 * `send` marks the known fingers stationary, updates or creates the ones the event names, passes
 * those to `dispatch`, and drops lifted or cancelled ones only after the callbacks return. One
 * Event object is refreshed and reused for each delivery. A finger's recognizers are gathered
 * once, when it lands, and flags on the touch decide whether its responder hears of it too.
 */
#include <Platform/UI/Input/TouchDispatcher.h>

#include <Platform/Core/Clock.h>
#include <Platform/UI/UILog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>

namespace platform::ui {

namespace {

std::unique_ptr<TouchDispatcher>& touchDispatcherSlot() {
  // The holder is never deleted, so no shared dispatcher is destroyed during static destruction at
  // exit. `resetShared` empties it and the next `shared` call fills it again.
  static auto* slot = new std::unique_ptr<TouchDispatcher>();
  return *slot;
}

// Delivery follows this order, not the raw event's: if finger 1 lifts and finger 2 lands in one
// event, Began for 2 goes out before Ended for 1.
constexpr TouchPhase kDeliveryOrder[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                         TouchPhase::Cancelled};

}  // namespace

TouchDispatcher::TouchDispatcher(WindowStack* stack) : stack_(stack), event_(std::make_shared<Event>()) {}

TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher& TouchDispatcher::shared() {
  auto& slot = touchDispatcherSlot();
  if (!slot) slot = std::make_unique<TouchDispatcher>();
  return *slot;
}

void TouchDispatcher::resetShared() { touchDispatcherSlot().reset(); }

WindowStack& TouchDispatcher::stack() const { return stack_ ? *stack_ : WindowStack::shared(); }

std::shared_ptr<Touch> TouchDispatcher::touch(Touch::Id id) const {
  for (const auto& t : active_)
    if (t->identifier() == id) return t;
  return nullptr;
}

void TouchDispatcher::touchDown(Touch::Id id, Point screenPoint) {
  send({{RawTouch{id, TouchPhase::Began, screenPoint}}});
}

void TouchDispatcher::touchMove(Touch::Id id, Point screenPoint) {
  send({{RawTouch{id, TouchPhase::Moved, screenPoint}}});
}

void TouchDispatcher::touchUp(Touch::Id id, Point screenPoint) {
  send({{RawTouch{id, TouchPhase::Ended, screenPoint}}});
}

void TouchDispatcher::touchCancel(Touch::Id id) { send({{RawTouch{id, TouchPhase::Cancelled, {}}}}); }

void TouchDispatcher::send(const RawTouchEvent& raw) {
  assertOnMainLoop();
  const double now = Clock::shared().mediaTime();
  // This must run before the raw changes are applied: a finger the event does not name then reads
  // as stationary with no movement, and a named one keeps its old point as the previous location.
  for (const auto& t : active_) {
    t->phase_ = TouchPhase::Stationary;
    t->previousScreen_ = t->screen_;
  }
  std::vector<std::shared_ptr<Touch>> changed;
  for (const RawTouch& r : raw.touches) {
    if (r.phase == TouchPhase::Stationary) continue;
    auto existing = touch(r.id);
    if (r.phase == TouchPhase::Began) {
      if (existing) {
        uiLog().warning("touch {} began twice; ignored", r.id);
        continue;
      }
      auto t = std::make_shared<Touch>();
      t->id_ = r.id;
      t->timestamp_ = now;
      t->screen_ = t->previousScreen_ = t->startScreen_ = r.screenPoint;
      t->event_ = event_;
      // A negative time means there is no earlier tap to build on. After a first tap lifted at
      // 5.00 s, a landing 4 points away at 5.30 s gets count 2, while one at 5.40 s is past the
      // interval and starts again at 1.
      const bool repeats = lastTap_.time >= 0 && now - lastTap_.time <= kMultiTapInterval &&
                           lastTap_.location.distanceTo(r.screenPoint) <= kMultiTapDistance;
      t->tapCount_ = repeats ? lastTap_.count + 1 : 1;
      const WindowStack::Hit hit = stack().hitTest(r.screenPoint, event_.get());
      if (hit.view) t->view_ = hit.view->weak_from_this();
      if (hit.window) t->window_ = hit.window->weak_from_this();
      // The delegate is asked only after the touch has its view, window and tap count, so it can
      // judge by them. Accepting links both ways: the recognizer's set owns the touch, the touch
      // refers back weakly. Offers run from the hit view outwards, which also sets the order in
      // which recognizers hear of the touch.
      const auto offer = [&t](View& v) {
        for (const auto& recognizer : gestureRecognizers(v)) {
          if (!recognizer->acceptsNewTouches()) continue;
          if (auto d = recognizer->delegate(); d && !d->shouldReceiveTouch(*recognizer, *t)) continue;
          recognizer->touches_.add(t);
          t->recognizers_.push_back(recognizer);
          recognizer->join();
        }
      };
      for (View* v = hit.view; v; v = v->superview()) offer(*v);
      // Windows below the hit one that watch the windows of their level stacked over them.
      if (hit.window) {
        for (const auto& w : stack().windows()) {
          if (w.get() == hit.window) break;
          if (w->watchesWindowsAbove() && w->windowLevel() == hit.window->windowLevel()) offer(*w);
        }
      }
      active_.push_back(t);
      changed.push_back(std::move(t));
      continue;
    }
    if (!existing) {
      uiLog().warning("touch {} is not down; change ignored", r.id);
      continue;
    }
    // A cancel carries no usable point, so the touch keeps its last known location.
    if (r.phase != TouchPhase::Cancelled) existing->screen_ = r.screenPoint;
    existing->phase_ = r.phase;
    existing->timestamp_ = now;
    changed.push_back(std::move(existing));
  }
  if (changed.empty()) return;
  event_->timestamp_ = now;
  // Lifted and cancelled fingers are still in the list here, so callbacks find them among the
  // event's touches.
  event_->allTouches_ = TouchSet(active_);
  dispatch(changed);

  for (const auto& t : changed) {
    if (t->isActive()) continue;
    // Only a lift within 10 points of the landing counts as a tap. A longer drag or a cancel
    // clears the record, so the next landing has count 1.
    if (t->phase_ == TouchPhase::Ended && t->startScreen_.distanceTo(t->screen_) <= kMultiTapDistance) {
      lastTap_ = {now, t->screen_, t->tapCount_};
    } else {
      lastTap_ = {};
    }
    std::erase(active_, t);
  }
}

void TouchDispatcher::dispatch(const std::vector<std::shared_ptr<Touch>>& changed) {
  const auto event = event_;  // a callback may reset the shared dispatcher
  // Recognizers first, phase by phase.
  std::vector<std::shared_ptr<GestureRecognizer>> involved;
  for (TouchPhase phase : kDeliveryOrder) {
    TouchSet group;
    for (const auto& t : changed)
      if (t->phase_ == phase) group.add(t);
    if (group.empty()) continue;
    // A recognizer that follows several of these fingers is listed once, so it gets a single call
    // per phase with all of them. The strong references keep it alive through the calls.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const auto& t : group)
      for (const auto& w : t->recognizers_)
        if (auto r = w.lock(); r && std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
          recognizers.push_back(std::move(r));
    for (const auto& r : recognizers) {
      // Membership is checked just before delivery, so touches the recognizer no longer holds are
      // left out.
      TouchSet mine;
      for (const auto& t : group)
        if (r->touches_.contains(t.get())) mine.add(t);
      r->receive(phase, mine, *event);
      if (std::find(involved.begin(), involved.end(), r) == involved.end()) involved.push_back(r);
    }
  }
  // Then the responders, for the touches no recognizer took away.
  for (TouchPhase phase : kDeliveryOrder) {
    std::vector<std::pair<Responder*, TouchSet>> groups;
    // A responder's handler may release its own window or view (a panel dismissing itself from its
    // button): every view from the touched one up to its window stays alive until this phase has
    // been delivered to all groups.
    std::vector<std::shared_ptr<View>> keptAlive;
    for (const auto& t : changed) {
      // Read after the recognizers have run, so a touch one of them took away during this same
      // event is already withheld from its view.
      if (t->phase_ != phase || !t->deliversToView_) continue;
      // A responder that was never told of the landing hears nothing later about that finger, so
      // moves, lifts and cancels always follow a Began.
      if (phase != TouchPhase::Began && !t->viewSawBegin_) continue;
      Responder* responder = Responder::responderFor(t->view());
      if (!responder) continue;
      for (View* v = t->view(); v; v = v->superview())
        if (auto strong = v->weak_from_this().lock()) keptAlive.push_back(std::move(strong));
      if (phase == TouchPhase::Began) t->viewSawBegin_ = true;
      // Groups are keyed by responder, so two fingers in different subviews that resolve to the
      // same responder arrive in one call.
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == responder; });
      if (it == groups.end()) {
        groups.push_back({responder, TouchSet()});
        it = std::prev(groups.end());
      }
      it->second.add(t);
    }
    for (const auto& [responder, set] : groups) {
      switch (phase) {
        case TouchPhase::Began:
          responder->touchesBegan(set, *event);
          break;
        case TouchPhase::Moved:
          responder->touchesMoved(set, *event);
          break;
        case TouchPhase::Ended:
          responder->touchesEnded(set, *event);
          break;
        case TouchPhase::Cancelled:
          responder->touchesCancelled(set, *event);
          break;
        case TouchPhase::Stationary:
          break;
      }
    }
  }
  // Runs once per recognizer, after both recognizers and responders have had every phase of the
  // event.
  for (const auto& r : involved) r->finishEvent();
}

void TouchDispatcher::cancelAll() {
  assertOnMainLoop();
  const double now = Clock::shared().mediaTime();
  if (!active_.empty()) {
    for (const auto& t : active_) {
      t->previousScreen_ = t->screen_;
      t->phase_ = TouchPhase::Cancelled;
      t->timestamp_ = now;
    }
    event_->timestamp_ = now;
    event_->allTouches_ = TouchSet(active_);
    // Unlike in `send`, the list is emptied before delivery: callbacks see no active touches, and
    // a nested `cancelAll` finds none to cancel a second time.
    const auto cancelled = std::exchange(active_, {});
    dispatch(cancelled);
  }
  // Outside the condition above, so recognizers are reset even when no finger is down.
  GestureRecognizer::endAll();
  lastTap_ = {};
}

}  // namespace platform::ui

#pragma once
// Turns a screen's raw finger input into touches and delivers them: recognizers first, then the
// responder chain. Hosts (the window host, the test driver) feed it: `touchDown(id, point)`,
// `touchMove`, `touchUp`, `touchCancel`, or several fingers changing in one event with `send`.
//
// A touch is hit-tested once, when it lands, through the window stack; it stays bound to that
// view and window until it ends, wherever it moves. The responder that receives it is the view
// itself when it is a Responder, else its nearest ancestor that is one; a touch whose view has no
// responder reaches only the recognizers. Taps count up when a touch lands within 0.35 s and
// 10 points of the previous tap's lift. `cancelAll` (a system interruption) cancels every touch,
// in recognizers and views, and resets every recognizer.
//
// One per screen: `TouchDispatcher::shared()` (tests may make their own). Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Input/Touch.h>

#include <memory>
#include <vector>

namespace platform::ui {

class Event;
class WindowStack;

struct RawTouch {
  Touch::Id id = 0;
  TouchPhase phase = TouchPhase::Began;  // Began, Moved, Ended or Cancelled
  Point screenPoint;                     // ignored for Cancelled
};

struct RawTouchEvent {
  std::vector<RawTouch> touches;
};

class TouchDispatcher {
 public:
  static constexpr double kMultiTapInterval = 0.35;  // seconds
  static constexpr double kMultiTapDistance = 10;    // points

  /// Dispatches through `stack`, or through `WindowStack::shared()` (as it is at each event) when null.
  explicit TouchDispatcher(WindowStack* stack = nullptr);
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  static TouchDispatcher& shared();
  /// Drops the shared dispatcher (its touches are forgotten without callbacks). Tests only.
  static void resetShared();

  void touchDown(Touch::Id id, Point screenPoint);
  void touchMove(Touch::Id id, Point screenPoint);
  void touchUp(Touch::Id id, Point screenPoint);
  void touchCancel(Touch::Id id);
  /// One event in which several fingers change. A Began for an id already down, or a change for
  /// an id that is not down, is ignored (and logged).
  void send(const RawTouchEvent& event);
  /// Cancels every active touch and resets every recognizer.
  void cancelAll();

  std::size_t activeTouchCount() const { return active_.size(); }
  /// The touch with host id `id`, while it is down.
  std::shared_ptr<Touch> touch(Touch::Id id) const;

 private:
  WindowStack& stack() const;
  void dispatch(const std::vector<std::shared_ptr<Touch>>& changed);

  WindowStack* stack_;
  std::shared_ptr<Event> event_;
  std::vector<std::shared_ptr<Touch>> active_;
  struct LastTap {
    double time = -1;
    Point location;
    int count = 0;
  } lastTap_;
};

}  // namespace platform::ui

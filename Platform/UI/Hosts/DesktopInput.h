#pragma once
// A desktop's pointer input as the touches a phone's screen would give, so the screens' gesture
// recognizers (a board's pinch and two-finger pan among them) take a mouse and a touchpad as they
// take fingers. The window host feeds it SDL's events; the test driver and scripted headless runs
// feed it the same calls.
//
// - The left button is one finger, from press to release; with control held it pinches about
//   where it was pressed instead (the fingers move apart as the pointer moves right or down).
// - The right and middle buttons are two fingers side by side (`kPanFingerSpacing` apart) under
//   the pointer that move with it: a two-finger pan.
// - The wheel (and a touchpad's two-finger scroll, which arrives as the wheel) scrolls the scroll
//   view under the pointer, `kWheelScrollStep` points a notch, as a desktop's wheel does; where
//   nothing under it scrolls up and down, a list that scrolls sideways moves along (a palette).
//   Elsewhere it pinches about the pointer: two fingers mirrored about it, both on the view under
//   it, each notch 10 % further apart (zooming in) or closer together, one even step a notch
//   whatever the rate (a fresh pinch is first brought past the recognizer's start, so no notch is
//   lost to it), held still and lifted a moment (`kGestureEnd`) after the wheel rests, so
//   nothing glides on after the last notch.
// - A touchpad's pinch (SDL's multi-finger gesture) pinches about the pointer the same way, its
//   distance growing by the touchpad's own relative change.
// - A button released after the pointer rested (`kRestBeforeRelease`) first reports its fingers
//   still where they are, as fingers held still before they lift: a gesture that glides on its
//   last step (a board's pan or pinch) then stops where it was left instead of flinging.
// One gesture at a time: a press, a notch or a touchpad pinch ends the one running first. The
// fingers stay on the device's screen and never come closer than `kMinimumPinchDistance` (a
// pinch that runs out of room lifts and starts afresh about the same point), and nothing here
// clamps what the gestures do: the views clamp a pinch or a pan from here exactly as one from
// real fingers.
//
// Points are screen points. Lives on the main run loop; the rest timer runs on `Clock::shared()`.
#include <Platform/Core/Clock.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Hosts/TouchInjector.h>

#include <memory>
#include <utility>

namespace platform::ui {

class DesktopInput {
 public:
  enum class Button { Left, Middle, Right };

  static constexpr double kWheelPinchStartDistance = 120;  // points between the two fingers
  static constexpr double kWheelPinchStep = 1.1;           // per wheel notch
  static constexpr double kWheelScrollStep = 40;           // points per wheel notch
  static constexpr double kDragPinchStartDistance = 100;
  static constexpr double kMinimumPinchDistance = 8;
  static constexpr double kPanFingerSpacing = 40;
  static constexpr auto kGestureEnd = std::chrono::milliseconds(150);
  /// A pointer that has not moved for this long before its button is released is at rest.
  static constexpr double kRestBeforeRelease = 0.05;

  explicit DesktopInput(TouchInjector& touches) : touches_(touches) {}
  /// Lifts what is still down (cancelled) and stops the rest timer.
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  void buttonDown(Button button, Point at, bool control = false);
  void pointerMoved(Point at);
  void buttonUp(Button button, Point at);
  /// `notches` > 0: the wheel turned away from the person (scrolling towards the top, or
  /// zooming in), < 0 towards them; `sideways` > 0 scrolls towards the right.
  void wheel(Point pointer, double notches, double sideways = 0);
  /// A touchpad pinch: `relativeChange` is the change of the fingers' distance as a fraction of
  /// the touchpad's size (SDL's dDist), > 0 spreading (zooming in).
  void touchpadPinch(Point pointer, double relativeChange);
  /// Everything down is cancelled (the window lost the focus, the host closes).
  void cancel();

  bool isGestureActive() const { return mode_ != Mode::None; }

 private:
  enum class Mode { None, Finger, DragPinch, Pan, RestingPinch };
  void end(TouchInjector::Phase phase);
  void sendPair(TouchInjector::Phase phase);
  static double room(Point centre, bool vertical);
  static std::pair<double, bool> placePinch(Point centre);
  void pinchBy(Point pointer, double factor);
  static bool scrollUnder(Point pointer, Point delta);
  static bool scrollChainUnder(Point pointer, Point delta);
  void armRest();

  TouchInjector& touches_;
  Mode mode_ = Mode::None;
  Button button_ = Button::Left;
  Point center_;
  Point dragStart_;
  Point pointer_;       // where the pointer was last reported
  double movedAt_ = 0;  // media time the pointer last moved with a button down
  double distance_ = 0;
  bool vertical_ = false;  // the pinch's fingers one above the other
  Point panShift_;         // the pan's fingers from the pointer, to keep both on the screen
  TimerId restTimer_ = 0;
  bool restArmed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::ui

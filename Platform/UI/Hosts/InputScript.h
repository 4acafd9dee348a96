#pragma once
// Scripted pointer input for runs without a person at the screen (`dotwell --input FILE`): a
// short text of timed gestures, played through the touches a screen would give, so a headless
// run can tap, paint, pinch and pan a board before its screenshot.
//
// One gesture a line; "#" starts a comment; blank lines are skipped. Each line starts with the
// time in seconds from the start of the play, then the gesture and its screen points:
//
//   1.0 tap X Y
//   2.0 drag X1 Y1 X2 Y2 [SECONDS]        one finger (the left button)
//   3.0 pinch X Y FROM TO [SECONDS]       two fingers about (X, Y), FROM to TO points apart
//   4.0 pan X1 Y1 X2 Y2 [SECONDS]         two fingers side by side moving together
//   5.0 wheel X Y NOTCHES                 the mouse wheel at (X, Y): scrolls a list there, else
//                                         zooms about it; > 0 towards the top, zooming in
//
// Gestures last 0.25 s unless given (at most 60 s) and move in ten steps. Lives on the main run
// loop; steps are timers of `Clock::shared()`.
#include <Platform/UI/Graphics/Geometry.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class TouchInjector;

class InputScript {
 public:
  enum class Kind { Tap, Drag, Pinch, Pan, Wheel };
  struct Gesture {
    double at = 0;  // seconds from the start
    Kind kind = Kind::Tap;
    Point from;
    Point to;                                   // drag and pan
    double startDistance = 0, endDistance = 0;  // pinch
    double notches = 0;                         // wheel
    double duration = 0.25;
    friend bool operator==(const Gesture&, const Gesture&) = default;
  };

  static constexpr std::size_t kMaximumLength = 64 * 1024;
  static constexpr std::size_t kMaximumGestures = 1000;

  /// Throws std::invalid_argument naming the line for anything it cannot read (an unknown
  /// gesture, a missing or non-finite number, a negative time, a text over kMaximumLength or
  /// more than kMaximumGestures gestures).
  static InputScript parse(std::string_view text);

  const std::vector<Gesture>& gestures() const { return gestures_; }

  /// Plays the gestures from now, through `touches` (null: a feed of its own into the shared
  /// touch dispatcher). The returned handle keeps the play running; letting it go stops it and
  /// lifts what is down.
  [[nodiscard]] std::shared_ptr<void> play(TouchInjector* touches = nullptr) const;

 private:
  std::vector<Gesture> gestures_;
};

}  // namespace platform::ui

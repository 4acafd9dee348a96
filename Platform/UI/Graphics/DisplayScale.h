#pragma once
// Pixels per point where the app is shown: the one scale everything that sizes pixels for the
// screen reads (GPU views' drawables, web pages' offscreen frames, particle sprites, thumbnails
// and other pictures drawn ahead of time).
//
// A host with a screen sets it to the scale it draws its frames at: 1 on a normal screen, 2 on a
// dense one, whatever fits the device's screen into a resized window, and it follows the window
// when it moves to a screen of another density. Without such a host (headless, in tests, before
// the window exists) it is the device profile's scale, so what is drawn there is what the
// device's own screen would show.
//
// Read from any thread; set on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>

#include <optional>

namespace platform::ui {

class DisplayScale {
 public:
  /// The host's scale while one is set, else `DeviceProfile::current().scale`.
  static double current();
  /// The host's scale, or nullopt when none is set.
  static std::optional<double> hostScale();
  /// Sets (or, with nullopt, withdraws) the host's scale. A scale that is not a positive finite
  /// number counts as none. Returns whether `current()` changed.
  static bool setHostScale(std::optional<double> scale);

  /// `points` at the current scale, rounded to whole pixels.
  static Size pixels(Size points);
};

}  // namespace platform::ui

#pragma once
// Whether a screen is there to put the overlay windows on. The phone app asks its connected
// window scenes; this build has one screen (the window stack), which is always there unless a
// test takes it away to check what the overlays do without one (nothing is shown; the slot and
// the loading panel's holders keep their state until a later presentation finds the screen).
//
// Lives on the main loop.

namespace dotwell {

class OverlayScene {
 public:
  static bool isAvailable();
  /// Tests only.
  static void setAvailable(bool available);
};

}  // namespace dotwell

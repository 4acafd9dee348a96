#pragma once
// How the floating dock keeps in step with the pins and the panel, once the shell's wiring has
// called `follow` (the dock window itself comes up through `AdminDockWindow::install`):
//
// - a pin toggled while the dock may show brings the dock window up; the last pin removed (or
//   any change while the panel is open) clears the dock's frame, so no touch stops at it;
// - the panel opening clears the frame at once (the dock view hides itself from the same
//   change), and the panel closing brings the dock back when options are pinned.
//
// Lives on the main run loop.
#include <Shell/AdminPinStore.h>

namespace dotwell::admin {

class AdminDock {
 public:
  /// Follows `store` from now on; a second call for the same store does nothing.
  static void follow(AdminPinStore& store);
  /// Stops following and forgets the dock window (tests).
  static void resetForTesting();
};

}  // namespace dotwell::admin

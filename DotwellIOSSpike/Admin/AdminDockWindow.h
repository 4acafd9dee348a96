#pragma once
// The floating admin dock's own window: above everything the app shows, the status bar included
// (status-bar level + 2), clear, and transparent to touches everywhere except around the dock,
// so the app below stays usable while the dock floats over it.
//
// One per process: made by the first `install()` that finds a window scene, never hidden or
// released afterwards; while the dock shows nothing its frame is empty and every touch passes.
//
// Lives on the main run loop.
#include <Platform/UI/Views/Window.h>

#include <memory>

namespace dotwell::admin {

class AdminDockWindow : public platform::ui::Window {
 public:
  /// How far around the dock's frame a touch still reaches it (a finger is wider than a point).
  static constexpr double kTouchMargin = 8;
  static constexpr double kLevel = platform::ui::WindowLevel::statusBar + 2;

  AdminDockWindow() = default;
  explicit AdminDockWindow(const platform::ui::Rect& frame) : platform::ui::Window(frame) {}

  /// The dock's on-screen frame in window coordinates while it is shown; empty otherwise.
  static platform::ui::Rect dockFrame;
  /// Empties `dockFrame`: the dock is gone and every touch passes through.
  static void resetDockFrame() { dockFrame = {}; }
  /// The one dock window, once it exists.
  static const std::shared_ptr<AdminDockWindow>& current();

  /// Makes and shows the dock window on the first connected window scene, once; later calls (and
  /// calls without a scene) do nothing.
  static void install();
  /// Forgets the window and the frame (tests; the window is hidden so the stack lets it go).
  static void resetForTesting();

  /// Only touches on the dock or within the margin around it land here; the rest pass on.
  platform::ui::View* hitTest(platform::ui::Point p, const platform::ui::Event* event = nullptr) override;
};

}  // namespace dotwell::admin

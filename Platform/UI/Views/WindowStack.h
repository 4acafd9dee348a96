#pragma once
// The shown windows of the screen, bottom to top: ordered by window level, and among windows of
// one level by when they were last shown (the later one lies above). The stack holds each shown
// window strongly and drops it when the window is hidden, so the app keeps a reference only to
// windows it wants to show again.
//
// Touches go to `hitTest`, which asks the windows from the top down and skips those that answer
// nullptr (a pass-through window); hosts draw everything with `render`.
//
// One per screen: `WindowStack::shared()`, created on first use; tests call `resetShared()`.
// Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {

class Canvas;
class Event;
class View;
class Window;

class WindowStack {
 public:
  static WindowStack& shared();
  /// Forgets every window (without hiding them or calling anything). Tests only.
  static void resetShared();

  /// The shown windows, bottom to top.
  std::vector<std::shared_ptr<Window>> windows() const;
  Window* keyWindow() const;

  struct Hit {
    View* view = nullptr;
    Window* window = nullptr;
  };
  /// The view that a touch at `screenPoint` goes to, asking windows from the top down.
  Hit hitTest(Point screenPoint, const Event* event = nullptr) const;

  /// Runs pending layout in every shown window.
  void layoutIfNeeded();
  /// Lays out, then draws every shown window bottom to top, in screen points.
  void render(Canvas& canvas);

  /// Whether the screen needs drawing again: a layer changed since the last `render` (or
  /// `clearNeedsDisplay`), an animation runs, or something asked with `setNeedsDisplay`.
  bool needsDisplay() const;
  void setNeedsDisplay() { needsDisplay_ = true; }
  void clearNeedsDisplay();

 private:
  friend class Window;
  void show(const std::shared_ptr<Window>& window);
  void hide(const Window* window);
  void makeKey(Window* window);
  void reorder();

  struct Entry {
    std::shared_ptr<Window> window;
    std::uint64_t shownOrder;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
  Window* key_ = nullptr;
  // The shown windows that were made key, latest last: when the key window hides, the one made
  // key before it (and still shown) is key again, as the phone hands key status back.
  std::vector<Window*> keyHistory_;
  bool needsDisplay_ = true;
  std::uint64_t drawnChangeCount_ = 0;
};

}  // namespace platform::ui

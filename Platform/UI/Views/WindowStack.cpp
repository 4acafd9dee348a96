/*
 * Keeps the shown windows sorted from bottom to top and walks that order forwards to lay out and
 * draw, backwards to find a touch's target. Window calls show, hide, makeKey and reorder as its
 * state changes. Key status is tracked through raw pointers, which stay valid because only windows
 * held by an entry become key and hide removes them from the history before letting go.
 */
#include <Platform/UI/Views/WindowStack.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/Layer.h>
#include <Platform/UI/Views/Renderer.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>

namespace platform::ui {

namespace {
std::unique_ptr<WindowStack>& instance() {
  // Never destroyed: windows still shown when the process ends are left to the system. Released
  // during static teardown, their views would release their work (display links, GPU frames)
  // through a clock, run loop or device already gone.
  static auto* stack = new std::unique_ptr<WindowStack>();
  return *stack;
}
}  // namespace

WindowStack& WindowStack::shared() {
  auto& s = instance();
  // The slot is empty on first use and again after resetShared, which also leaves earlier
  // references to the stack dangling.
  if (!s) s = std::make_unique<WindowStack>();
  return *s;
}

void WindowStack::resetShared() { instance().reset(); }

std::vector<std::shared_ptr<Window>> WindowStack::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.window);
  return out;
}

Window* WindowStack::keyWindow() const { return key_; }

void WindowStack::reorder() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    // Ascending, so the last entry is topmost: levels 0, 1000, 0 shown in that order end up as
    // first, third, second.
    if (a.window->windowLevel() != b.window->windowLevel()) return a.window->windowLevel() < b.window->windowLevel();
    return a.shownOrder < b.shownOrder;
  });
  needsDisplay_ = true;
}

void WindowStack::show(const std::shared_ptr<Window>& window) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.window == window; });
  if (it != entries_.end()) {
    // Showing a window again gives it a fresh number instead of a second entry, lifting it above
    // its level's others.
    it->shownOrder = nextOrder_++;
  } else {
    entries_.push_back({window, nextOrder_++});
  }
  reorder();
}

void WindowStack::hide(const Window* window) {
  std::erase(keyHistory_, window);
  // If A and then B were made key, hiding B makes A key; hiding A instead leaves B key.
  if (key_ == window) key_ = keyHistory_.empty() ? nullptr : keyHistory_.back();
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.window.get() == window; });
  if (it == entries_.end()) return;
  auto keep = std::move(it->window);  // released by the caller's frame, not inside the vector
  entries_.erase(it);
  needsDisplay_ = true;
}

void WindowStack::makeKey(Window* window) {
  const bool shown = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.window.get() == window; });
  if (!shown) return;
  // Removing the old position first keeps a window in the history once, so one erase in hide is
  // enough.
  std::erase(keyHistory_, window);
  keyHistory_.push_back(window);
  key_ = window;
}

WindowStack::Hit WindowStack::hitTest(Point screenPoint, const Event* event) const {
  assertOnMainLoop();
  const auto shown = windows();  // a hit test may hide windows
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    Window& w = **it;
    if (w.isHidden()) continue;
    if (View* v = w.hitTest(w.convertFromScreen(screenPoint), event)) return {v, &w};
  }
  return {};
}

void WindowStack::layoutIfNeeded() {
  for (auto& w : windows()) w->layoutIfNeeded();
}

void WindowStack::render(Canvas& canvas) {
  assertOnMainLoop();
  layoutIfNeeded();
  // Takes a new snapshot, so windows shown or hidden during layout are drawn accordingly.
  for (auto& w : windows()) ui::render(*w, canvas);
  clearNeedsDisplay();
}

bool WindowStack::needsDisplay() const {
  return needsDisplay_ || Layer::changeCount() != drawnChangeCount_ || Layer::animatingLayerCount() > 0;
}

void WindowStack::clearNeedsDisplay() {
  needsDisplay_ = false;
  drawnChangeCount_ = Layer::changeCount();
}

}  // namespace platform::ui

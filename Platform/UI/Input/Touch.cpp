/*
 * Converts a finger's stored screen points into a view's space on demand and keeps touch sets free
 * of duplicates. The view, window and recognizers are held weakly, so they are locked afresh on
 * each request and come back null, or are left out, once gone.
 */
#include <Platform/UI/Input/Touch.h>

#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>

namespace platform::ui {

View* Touch::view() const { return view_.lock().get(); }

Window* Touch::window() const { return static_cast<Window*>(window_.lock().get()); }

Point Touch::toLocal(Point screen, const View* view) const {
  const View* target = view ? view : window();
  if (!target) return screen;
  // A transform with no inverse, such as a zero scale, gives no local point, so the screen point
  // comes back unchanged, as it does when no view is given and the window is gone.
  const auto inverse = target->transformToScreen().inverted();
  return inverse ? inverse->apply(screen) : screen;
}

Point Touch::locationIn(const View* view) const { return toLocal(screen_, view); }

Point Touch::previousLocationIn(const View* view) const { return toLocal(previousScreen_, view); }

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  for (const auto& w : recognizers_)
    if (auto r = w.lock()) out.push_back(std::move(r));
  return out;
}

bool TouchSet::contains(const Touch* touch) const {
  return std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.get() == touch; });
}

void TouchSet::add(std::shared_ptr<Touch> touch) {
  if (touch && !contains(touch.get())) touches_.push_back(std::move(touch));
}

void TouchSet::remove(const Touch* touch) {
  std::erase_if(touches_, [&](const auto& t) { return t.get() == touch; });
}

}  // namespace platform::ui

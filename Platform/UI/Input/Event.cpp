/*
 * Picks out of the event's full touch set those that belong to one view, window or recognizer;
 * each overload builds a new set, which is empty when nothing matches.
 */
#include <Platform/UI/Input/Event.h>

#include <Platform/UI/Input/GestureRecognizer.h>

namespace platform::ui {

TouchSet Event::touchesFor(const View* view) const {
  TouchSet out;
  for (const auto& t : allTouches_)
    if (t->view() == view) out.add(t);
  return out;
}

TouchSet Event::touchesFor(const Window* window) const {
  TouchSet out;
  for (const auto& t : allTouches_)
    if (t->window() == window) out.add(t);
  return out;
}

TouchSet Event::touchesFor(const GestureRecognizer& recognizer) const {
  TouchSet out;
  for (const auto& t : allTouches_)
    if (recognizer.touches().contains(t.get())) out.add(t);
  return out;
}

}  // namespace platform::ui

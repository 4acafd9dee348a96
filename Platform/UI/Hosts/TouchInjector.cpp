/*
 * Translates keyed contact changes into one raw touch event, with the map from key to touch id as
 * the only memory between calls. Single-contact calls, cancelAll and the destructor all go through
 * send, which updates the map before dispatching.
 */
#include <Platform/UI/Hosts/TouchInjector.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/TouchDispatcher.h>

namespace platform::ui {

TouchInjector::~TouchInjector() { cancelAll(); }

TouchDispatcher& TouchInjector::dispatcher() const { return dispatcher_ ? *dispatcher_ : TouchDispatcher::shared(); }

void TouchInjector::send(const std::vector<Change>& changes) {
  assertOnMainLoop();
  RawTouchEvent event;
  for (const Change& c : changes) {
    // Looked up anew for each change, so earlier changes in the batch count: up then down of a key
    // held as id 1 gives Ended for 1 and Began for a new id.
    auto it = active_.find(c.key);
    switch (c.phase) {
      case Phase::Down:
        if (it != active_.end()) {
          event.touches.push_back({it->second, TouchPhase::Moved, c.point});
        } else {
          const std::uint64_t id = nextId_++;
          active_.emplace(c.key, id);
          event.touches.push_back({id, TouchPhase::Began, c.point});
        }
        break;
      case Phase::Move:
        if (it != active_.end()) event.touches.push_back({it->second, TouchPhase::Moved, c.point});
        break;
      case Phase::Up:
        if (it != active_.end()) {
          event.touches.push_back({it->second, TouchPhase::Ended, c.point});
          active_.erase(it);
        }
        break;
      case Phase::Cancel:
        if (it != active_.end()) {
          event.touches.push_back({it->second, TouchPhase::Cancelled, {}});
          active_.erase(it);
        }
        break;
    }
  }
  // When every change was dropped, the dispatcher hears nothing.
  if (!event.touches.empty()) dispatcher().send(event);
}

void TouchInjector::cancelAll() {
  if (active_.empty()) return;
  std::vector<Change> changes;
  // Collected first because send erases from the map being walked here.
  for (const auto& [key, id] : active_) changes.push_back({key, Phase::Cancel, {}});
  send(changes);
}

}  // namespace platform::ui

#pragma once
// Feeds touches from a host (a mouse button, touchscreen fingers, the synthetic fingers of a
// pinch, a test's script) to the input layer's touch dispatcher, in screen points, so that
// gesture recognizers and controls see exactly what a real screen would give them.
//
// A host names each contact with its own key (SDL's finger id, a fixed key for the mouse, …);
// the injector gives every contact a touch id of its own from down to up (or cancel), so a key
// reused later is a new touch. A down for a key that is already down moves it instead; a move,
// up or cancel for a key that is not down is dropped (a host may miss the down, say when the
// press began outside its window). Changes sent together form one event, as when two fingers of
// a pinch move at once.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace platform::ui {

class TouchDispatcher;

class TouchInjector {
 public:
  using Key = std::uint64_t;
  enum class Phase { Down, Move, Up, Cancel };
  struct Change {
    Key key = 0;
    Phase phase = Phase::Move;
    Point point;  // screen points; ignored for Cancel
  };

  /// Feeds `dispatcher`, or `TouchDispatcher::shared()` (as it is at each event) when null.
  explicit TouchInjector(TouchDispatcher* dispatcher = nullptr) : dispatcher_(dispatcher) {}
  /// Cancels the contacts still down, so nothing is left half-pressed.
  ~TouchInjector();
  TouchInjector(const TouchInjector&) = delete;
  TouchInjector& operator=(const TouchInjector&) = delete;

  void down(Key key, Point screenPoint) { send({{key, Phase::Down, screenPoint}}); }
  void move(Key key, Point screenPoint) { send({{key, Phase::Move, screenPoint}}); }
  void up(Key key, Point screenPoint) { send({{key, Phase::Up, screenPoint}}); }
  void cancel(Key key) { send({{key, Phase::Cancel, {}}}); }
  /// Several contacts changing in one event.
  void send(const std::vector<Change>& changes);
  /// Cancels every contact still down, in one event.
  void cancelAll();
  /// Forgets the contacts without telling anyone (after the dispatcher itself was reset).
  void forgetAll() { active_.clear(); }

  bool isDown(Key key) const { return active_.count(key) != 0; }
  std::size_t activeCount() const { return active_.size(); }

 private:
  TouchDispatcher& dispatcher() const;

  TouchDispatcher* dispatcher_;
  std::map<Key, std::uint64_t> active_;  // key -> touch id
  std::uint64_t nextId_ = 1;
};

}  // namespace platform::ui

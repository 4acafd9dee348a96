#pragma once
// One finger on the screen, kept as the same object from the moment it lands until it lifts or
// is cancelled, so that code can follow a finger by identity. Locations are kept in screen
// points and converted on demand; the view a touch began in (and its window) are held weakly.
// `TouchSet` is the ordered set of touches one callback is about.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {

class Event;
class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
 public:
  using Id = std::uint64_t;

  /// The identifier the host gave the finger.
  Id identifier() const { return id_; }
  TouchPhase phase() const { return phase_; }
  /// Media time (seconds) of the touch's last change.
  double timestamp() const { return timestamp_; }
  /// 1 for a single tap; 2 when it landed within 0.35 s and 10 points of the previous tap, and so on.
  int tapCount() const { return tapCount_; }

  /// The view the touch began in (hit-tested when it landed); nullptr once that view is gone.
  View* view() const;
  Window* window() const;

  Point screenLocation() const { return screen_; }
  Point previousScreenLocation() const { return previousScreen_; }
  /// Where the touch landed, in screen points.
  Point startScreenLocation() const { return startScreen_; }
  /// The location in `view`'s bounds space (nullptr: in the touch's window).
  Point locationIn(const View* view) const;
  Point previousLocationIn(const View* view) const;
  /// The recognizers that take part in this touch (those that are still alive).
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

  bool isActive() const { return phase_ != TouchPhase::Ended && phase_ != TouchPhase::Cancelled; }

 private:
  friend class TouchDispatcher;
  friend class GestureRecognizer;

  Point toLocal(Point screen, const View* view) const;

  Id id_ = 0;
  TouchPhase phase_ = TouchPhase::Began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  Point screen_;
  Point previousScreen_;
  Point startScreen_;
  std::weak_ptr<View> view_;
  std::weak_ptr<View> window_;
  std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
  std::weak_ptr<Event> event_;
  bool deliversToView_ = true;  // false once a recognizer cancelled the touch in its view
  bool viewSawBegin_ = false;   // the responder was told that the touch began
};

/// The touches of one callback, in the order they changed.
class TouchSet {
 public:
  using Storage = std::vector<std::shared_ptr<Touch>>;

  TouchSet() = default;
  explicit TouchSet(Storage touches) : touches_(std::move(touches)) {}

  Storage::const_iterator begin() const { return touches_.begin(); }
  Storage::const_iterator end() const { return touches_.end(); }
  std::size_t size() const { return touches_.size(); }
  bool empty() const { return touches_.empty(); }
  /// The first touch, or nullptr.
  Touch* first() const { return touches_.empty() ? nullptr : touches_.front().get(); }
  bool contains(const Touch* touch) const;
  /// Adds unless already there.
  void add(std::shared_ptr<Touch> touch);
  void remove(const Touch* touch);
  const Storage& touches() const { return touches_; }

 private:
  Storage touches_;
};

}  // namespace platform::ui

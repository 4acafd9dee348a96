#pragma once
// The on-screen keyboard's comings and goings, for screens that move their content out of its
// way. Text fields post them when they gain focus with no keyboard up (will-show, did-show) and
// when focus goes away rather than moving to another field (will-hide, did-hide). The keyboard
// frame is the bottom 40% of the screen of the device profile, in screen points; the window host
// has a real keyboard, so nothing is drawn.
//
// One per process: `KeyboardNotifications::shared()`; tests call `resetShared()`.
// Lives on the main run loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Published.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

enum class KeyboardEvent { WillShow, DidShow, WillHide, DidHide };

struct KeyboardInfo {
  Rect frameBegin;
  Rect frameEnd;
  double animationDuration = 0.25;  // seconds
};

class KeyboardNotifications : public std::enable_shared_from_this<KeyboardNotifications> {
 public:
  using Observer = std::function<void(KeyboardEvent, const KeyboardInfo&)>;

  static KeyboardNotifications& shared();
  static void resetShared();

  /// Observers are told in the order added; the cancellable removes the observer (the instance
  /// must be owned by a shared_ptr, as the shared one is).
  [[nodiscard]] AnyCancellable addObserver(Observer observer);

  bool isVisible() const { return visible_; }
  /// The keyboard's top edge in screen points while it is up (set before will-show is posted),
  /// absent while it is down (cleared before will-hide). Screens that lift their content over
  /// the keyboard follow this.
  const Published<std::optional<double>>& top() const { return top_; }
  /// The keyboard's frame when shown: the bottom 40% of the screen.
  static Rect shownFrame();
  /// Just below the screen, where it slides from.
  static Rect hiddenFrame();

  /// Posts will-show then did-show, unless it is already up.
  void show();
  /// Posts will-hide then did-hide, unless it is already down.
  void hide();

 private:
  void post(KeyboardEvent event, const KeyboardInfo& info);

  struct Entry {
    std::uint64_t id;
    Observer observer;
  };
  std::vector<Entry> observers_;
  std::uint64_t nextId_ = 1;
  bool visible_ = false;
  Published<std::optional<double>> top_;
};

}  // namespace platform::ui

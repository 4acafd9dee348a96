#pragma once
// The application's activity state (active, inactive, in the background) and the "did become
// active" notice, as code written for the phone waits on them. The one window scene follows the
// same state: its phase (what declarative screens watch) and its activation state (what code that
// needs a foreground scene asks) are read from here.
//
// The app shell reports every change with `setState` (a fresh process starts active: a window
// that runs is in front). Waiters read `state()` and, when they must, await the next activation
// with `didBecomeActive()`. Both the report and the read-then-wait happen on the main run loop,
// so no activation slips between a waiter's read and its wait.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <string_view>

namespace platform::system {

/// Posted on the default notice board as the app becomes active, as it stops being active (before
/// the notice of where it went) and as it enters the background.
inline constexpr std::string_view kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";

enum class ApplicationState {
  Active,
  Inactive,
  Background,
};

std::string_view toString(ApplicationState state);

/// The window scene's activation state. The scene is connected for the whole run, so
/// `Unattached` is never reported by this platform; code that picks a scene must still skip it.
enum class SceneActivationState {
  Unattached,
  ForegroundActive,
  ForegroundInactive,
  Background,
};

SceneActivationState sceneActivationState(ApplicationState state);

/// What a desktop window tells about the app's activity.
enum class WindowActivity { FocusGained, FocusLost, Minimized, Restored };

/// Any thread; see above for the order the main run loop gives.
class ApplicationLifecycle {
 public:
  ApplicationLifecycle();
  ~ApplicationLifecycle();
  ApplicationLifecycle(const ApplicationLifecycle&) = delete;
  ApplicationLifecycle& operator=(const ApplicationLifecycle&) = delete;

  /// The process's instance.
  static ApplicationLifecycle& shared();

  ApplicationState state() const;

  /// Records the new state; a change into `active` resumes every waiter of didBecomeActive().
  /// A real change (not the same state again) then tells the observers, on the reporting thread,
  /// and posts the will-resign-active (leaving active), did-become-active or did-enter-background
  /// notice on the default notice board.
  void setState(ApplicationState state);

  SceneActivationState activationState() const { return sceneActivationState(state()); }

  /// Told of every change of state with the state before and after, in the order added. The
  /// cancellable removes the observer.
  using Observer = std::function<void(ApplicationState from, ApplicationState to)>;
  [[nodiscard]] AnyCancellable addObserver(Observer observer);

  /// Completes at the next change into `active` after the call (not at once when already
  /// active). Cancelling the waiting task ends the wait with a cancellation error.
  Task<void> didBecomeActive();

  /// Follows a window's focus and minimising: focus lost makes an active app inactive, focus
  /// gained makes it active, minimising sends it to the background, and restoring brings it back
  /// to the foreground (inactive until the window has the focus again).
  void apply(WindowActivity activity);

  /// Back to active with no waiters and no observers (tests).
  void reset();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system

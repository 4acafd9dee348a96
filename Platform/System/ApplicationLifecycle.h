#pragma once
// The application's activity state (active, inactive, in the background) and the "did become
// active" notice, as code written for the phone waits on them.
//
// The app shell reports every change with `setState` (a fresh process starts active: a window
// that runs is in front). Waiters read `state()` and, when they must, await the next activation
// with `didBecomeActive()`. Both the report and the read-then-wait happen on the main run loop,
// so no activation slips between a waiter's read and its wait.
#include <Platform/Core/Task.h>

#include <memory>
#include <string_view>

namespace platform::system {

enum class ApplicationState {
  Active,
  Inactive,
  Background,
};

std::string_view toString(ApplicationState state);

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
  void setState(ApplicationState state);

  /// Completes at the next change into `active` after the call (not at once when already
  /// active). Cancelling the waiting task ends the wait with a cancellation error.
  Task<void> didBecomeActive();

  /// Back to active with no waiters (tests).
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::system

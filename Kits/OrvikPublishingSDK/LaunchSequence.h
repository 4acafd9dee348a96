#pragma once
// A piece of start-up work that runs on a view controller before the app shows its first screen
// (consent, permissions, preloading, a promotional screen), and every composition of such
// pieces.
//
// The one operation starts the work and calls the completion handler exactly once when it is
// done. No failure crosses it: a step that can fail deals with it itself and completes only when
// the launch may go on. A step that never completes stops its sequence there for good.
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// Started on the main run loop; the completion handler may be called on any thread.
class LaunchSequence {
 public:
  virtual ~LaunchSequence() = default;

  /// Starts the work on `viewController` (on which the step may present its own screens) and
  /// calls `completionHandler` once when done.
  virtual void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                       std::function<void()> completionHandler) = 0;
};

/// Starts `sequence` through `startOn` and returns once its completion handler was called,
/// resuming on the caller's executor even when the handler runs on another thread or inside
/// `startOn` itself. A second call of the handler is refused and logged. A step that lets go of
/// its handler without ever calling it ends the wait with platform::BrokenContinuationError.
platform::Task<void> startAndWait(std::shared_ptr<LaunchSequence> sequence,
                                  std::shared_ptr<platform::ui::ViewController> viewController);

}  // namespace orvik

#pragma once
// The shared state of the community-bootstrap recovery: which kind of failure the recovery screen
// shows, whether a retry the user asked for is running, and the preload waiting for that retry.
//
// idle (no failure) -> waiting (failure shown, the preload suspended) -> retrying (the user tapped
// retry; a second tap does nothing) -> idle on success, or waiting again with the new kind.
//
// Lives on the main run loop.
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <optional>

namespace dotwell {

class MurraBootstrapRecoveryState {
 public:
  enum class Failure { storageFull, initialization };

  static MurraBootstrapRecoveryState& shared();
  /// A fresh state (tests).
  static void resetShared();

  platform::Published<std::optional<Failure>> failure;
  platform::Published<bool> isRetrying{false};
  /// How often the start-up went on after waiting for space: what failed meanwhile for lack of
  /// space (the onboarding's configuration) loads again then, without a second retry of its own.
  platform::Published<int> storageReturned{0};

  /// Shows `after` with the recovery window and suspends until the user asks for a retry.
  platform::Task<void> waitForRetry(Failure after);
  /// The retry button: resumes the waiting preload once; nothing when none waits.
  void retry();
  /// Back to idle; hides the recovery window.
  void dismiss();
  bool hasWaiter() const { return retryContinuation_.has_value(); }

 private:
  std::optional<platform::Continuation<void>> retryContinuation_;
};

}  // namespace dotwell

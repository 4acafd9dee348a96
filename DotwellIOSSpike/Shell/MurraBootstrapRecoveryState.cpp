/*
 * Joins a suspended coroutine to a button. waitForRetry publishes the failure, shows the window
 * and parks its continuation; retry() resumes it, and the resumed code either waits again or calls
 * dismiss(). Every step runs on the main loop, so the fields need no lock.
 */
#include <Shell/MurraBootstrapRecoveryState.h>

#include <Platform/Core/RunLoop.h>
#include <Shell/AppPreloader.h>

#include <memory>

namespace dotwell {

namespace {

std::unique_ptr<MurraBootstrapRecoveryState>& recoveryStateSlot() {
  static std::unique_ptr<MurraBootstrapRecoveryState> state;
  return state;
}

}  // namespace

MurraBootstrapRecoveryState& MurraBootstrapRecoveryState::shared() {
  platform::assertOnMainLoop();
  auto& slot = recoveryStateSlot();
  if (!slot) slot = std::make_unique<MurraBootstrapRecoveryState>();
  return *slot;
}

void MurraBootstrapRecoveryState::resetShared() { recoveryStateSlot().reset(); }

platform::Task<void> MurraBootstrapRecoveryState::waitForRetry(Failure after) {
  platform::assertOnMainLoop();
  failure = after;
  isRetrying = false;
  AppPreloader::showRecoveryWindow();
  // Named first: a capturing lambda must not be a temporary inside the co_await expression.
  platform::UniqueFunction<void(platform::Continuation<void>)> store = [this](platform::Continuation<void> waiter) {
    retryContinuation_ = std::move(waiter);
  };
  co_await platform::withContinuation<void>(std::move(store));
}

void MurraBootstrapRecoveryState::retry() {
  platform::assertOnMainLoop();
  if (!retryContinuation_) return;
  // Set before resuming, because the resumed code may reach waitForRetry or dismiss, which clear
  // it.
  isRetrying = true;
  // Taken out before it is resumed: a continuation is resumed at most once.
  auto waiter = std::move(*retryContinuation_);
  // Moving the value out leaves the optional engaged, so it is emptied explicitly. Doing so before
  // resume() keeps a newly stored waiter from being erased.
  retryContinuation_.reset();
  waiter.resume();
}

void MurraBootstrapRecoveryState::dismiss() {
  platform::assertOnMainLoop();
  // Has to read the failure before the next line clears it.
  if (failure.get() == Failure::storageFull) storageReturned = storageReturned.get() + 1;
  failure = std::nullopt;
  isRetrying = false;
  AppPreloader::hideRecoveryWindow();
}

}  // namespace dotwell

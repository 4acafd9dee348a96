#pragma once
// `TimerPublisher`: a repeating timer as a publisher, as screens tick their countdowns and
// autosaves. It fires every `interval` of `Clock::shared()` on the executor it is given (the main
// loop by default) and delivers the clock's wall time at each firing.
//
// It connects itself: the first subscription starts the timer, later ones share it, and it stops
// when the last subscription is cancelled. The deadlines are kept on a fixed grid from the start
// (start + k × interval), so a late firing does not push the later ones back; a firing that is
// more than a whole interval late skips the ticks it missed instead of bursting them out.
//
// Copies share one timer. Any thread may subscribe; values are delivered on the executor.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Publisher.h>

#include <memory>

namespace platform {

class TimerPublisher {
 public:
  /// A timer every `interval` (a non-positive interval counts as one millisecond) on `executor`.
  explicit TimerPublisher(Nanoseconds interval, Executor executor = mainExecutor());

  Nanoseconds interval() const;
  /// The ticks; keep the cancellable for as long as they should arrive.
  Publisher<WallTime> publisher() const;
  /// Whether the timer runs now (some subscription is live).
  bool isConnected() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// `TimerPublisher(interval, executor).publisher()`, for one subscriber chain.
Publisher<WallTime> every(Nanoseconds interval, Executor executor = mainExecutor());

}  // namespace platform

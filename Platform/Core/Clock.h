#pragma once
// One injectable clock for wall time, monotonic time, the media clock and every timer.
//
// Code never reads std::chrono clocks or arms its own timers: it asks `Clock::shared()`, so that
// tests install a `VirtualClock` and step time deterministically. Thread-safe.
#include <Platform/Core/Executor.h>
#include <Platform/Core/UniqueFunction.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

using WallTime = std::chrono::system_clock::time_point;
using MonotonicTime = std::chrono::steady_clock::time_point;
using Nanoseconds = std::chrono::nanoseconds;

using TimerId = std::uint64_t;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual WallTime now() const = 0;
  /// The wall clock read cheaply, a few milliseconds coarse: for checks with margins of minutes
  /// or more on hot paths (token lifetimes). Clocks without a cheaper source read `now()`.
  virtual WallTime coarseNow() const { return now(); }
  virtual MonotonicTime monotonicNow() const = 0;
  /// Seconds on the monotonic clock, as the media clock reads them.
  double mediaTime() const;

  /// Runs `fn` on `executor` once `delay` has passed (at once for a delay of zero or less, but
  /// never inline). Returns an id for `cancel`.
  virtual TimerId schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) = 0;
  /// Cancels a timer that has not fired yet; false when it already fired or was cancelled.
  virtual bool cancel(TimerId id) = 0;

  /// The process's clock: the system clock unless a test installed another.
  static Clock& shared();
  /// Installs `clock` as the shared one (nullptr goes back to the system clock). Tests only; the
  /// caller keeps it alive while installed.
  static void setShared(std::shared_ptr<Clock> clock);
};

/// The real clock. Timers wait on a private timer thread and post to their executors.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;

  WallTime now() const override;
  WallTime coarseNow() const override;
  MonotonicTime monotonicNow() const override;
  TimerId schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) override;
  bool cancel(TimerId id) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A clock that moves only when told to. `advance` fires due timers one at a time in deadline order
/// (ties in the order they were scheduled), with `now()` set to each timer's deadline while it fires;
/// after each firing it calls the settle hook, so that the work the timer posted (and timers that
/// work arms) runs at the right virtual time before later timers fire.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(WallTime start = defaultStart());
  ~VirtualClock() override;

  WallTime now() const override;
  MonotonicTime monotonicNow() const override;
  TimerId schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) override;
  bool cancel(TimerId id) override;

  /// Moves time forward by `by`, firing every timer that falls due on the way.
  void advance(Nanoseconds by);
  /// Moves time to the next timer's deadline and fires it; false when none is pending.
  bool advanceToNextTimer();
  /// Moves the wall clock alone (as when the user changes the device time); timers are unaffected.
  void setWallTime(WallTime t);

  std::size_t pendingTimers() const;
  /// Time until the next timer falls due, if any.
  std::optional<Nanoseconds> timeToNextTimer() const;

  /// Called after each timer fires; tests set it to drain their run loop.
  void setSettleHook(std::function<void()> hook);

  static WallTime defaultStart();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

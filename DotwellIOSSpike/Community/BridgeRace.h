#pragma once
// A wait that ends with the first of two answers: a value the work delivers, or a fallback when
// the time-out passes first. Both are decided on the main run loop, so exactly one resumes the
// caller; a value that arrives later is dropped, and the work's cleanup (closing an observation)
// runs as soon as the wait is decided. The time-out is a timer of `Clock::shared()`.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace dotwell::bridge_race {

template <typename T>
class MainLoopRace : public std::enable_shared_from_this<MainLoopRace<T>> {
 public:
  /// On the main run loop: the first call resumes the waiter, later ones do nothing.
  void finish(T value) {
    if (!waiter_) return;
    auto continuation = std::move(*waiter_);
    waiter_.reset();
    platform::Clock::shared().cancel(timer_);
    if (cleanup_) std::exchange(cleanup_, nullptr)();
    continuation.resume(std::move(value));
  }
  /// From any thread: decided on the main run loop.
  void finishFromAnyThread(T value) {
    platform::post(platform::mainExecutor(), [self = this->shared_from_this(), value = std::move(value)]() mutable {
      self->finish(std::move(value));
    });
  }
  /// Runs once the wait is decided (at once when it already is).
  void setCleanup(std::function<void()> cleanup) {
    if (!waiter_) {
      if (cleanup) cleanup();
      return;
    }
    cleanup_ = std::move(cleanup);
  }
  bool isDecided() const { return !waiter_; }

  std::optional<platform::Continuation<T>> waiter_;
  platform::TimerId timer_{};
  std::function<void()> cleanup_;
};

/// Starts `work` on the main run loop and waits for its answer or, after `timeoutSeconds` (0 for
/// a negative one), for `onTimeout`.
template <typename T>
platform::Task<T> raceOnMainLoop(std::function<void(std::shared_ptr<MainLoopRace<T>>)> work, double timeoutSeconds,
                                 T onTimeout) {
  auto race = std::make_shared<MainLoopRace<T>>();
  const auto timeout = std::chrono::duration_cast<platform::Nanoseconds>(
      std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
  platform::UniqueFunction<void(platform::Continuation<T>)> body = [race, work = std::move(work), timeout,
                                                                    onTimeout](platform::Continuation<T> c) mutable {
    race->waiter_ = std::move(c);
    race->timer_ = platform::Clock::shared().schedule(timeout, platform::mainExecutor(),
                                                      [race, onTimeout] { race->finish(onTimeout); });
    work(race);
  };
  co_return co_await platform::withContinuation<T>(std::move(body));
}

}  // namespace dotwell::bridge_race

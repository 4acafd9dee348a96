#pragma once
// The loop every asynchronous test runs on: a fresh main run loop and a virtual clock, both
// installed as the process's main loop and shared clock for the test's lifetime.
//
//   TestLoop t;
//   auto handle = platform::spawn(t.executor(), work());
//   t.advance(5s);                       // fires due timers in order, draining the loop between
//   EXPECT_EQ(t.await(handle.value()), 42);
//
// Lives on the test's thread.
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::test {

class TestLoop {
 public:
  TestLoop();
  ~TestLoop();
  TestLoop(const TestLoop&) = delete;
  TestLoop& operator=(const TestLoop&) = delete;

  RunLoop& loop() { return *loop_; }
  VirtualClock& clock() { return *clock_; }
  Executor executor() const { return loop_->executor(); }

  /// Runs every ready job on the main loop.
  std::size_t runUntilIdle() { return loop_->runUntilIdle(); }

  /// Whether every thread of the process but the calling one is blocked, none of them running,
  /// waiting for a processor or in uninterruptible I/O. A test whose other threads work in real
  /// time (a library's workers, an in-process server) moves virtual time only then: on a loaded
  /// machine their work takes longer, and virtual time moved meanwhile would run out time limits
  /// that an unloaded run never reaches.
  static bool otherThreadsAreBlocked();

  /// Steps virtual time by `by`, draining the loop after each timer and at the end.
  void advance(Nanoseconds by);

  /// Drains the loop until `done()` holds. Work on other threads is waited for (up to
  /// `realTimeout` of real time in all); virtual time moves only when `advanceTime` is set,
  /// timer by timer. Throws std::runtime_error when it never holds.
  template <typename Pred>
  void runUntil(Pred done, bool advanceTime = false, std::chrono::milliseconds realTimeout = std::chrono::seconds(20)) {
    const auto giveUp = std::chrono::steady_clock::now() + realTimeout;
    for (;;) {
      loop_->runUntilIdle();
      if (done()) return;
      if (advanceTime && clock_->advanceToNextTimer()) continue;
      if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("TestLoop::runUntil gave up");
      loop_->waitAndRun(std::chrono::milliseconds(5));
    }
  }

  /// Runs `task` on the main loop to its end and returns its value (or rethrows its error).
  /// Virtual time advances timer by timer as the task needs it.
  template <typename T>
  T await(Task<T> task) {
    auto handle = spawn(executor(), std::move(task));
    runUntil([&] { return handle.isDone(); }, true);
    std::optional<detail::Slot<T>> out;
    std::exception_ptr error;
    auto collect = [](TaskHandle<T> h, std::optional<detail::Slot<T>>& o, std::exception_ptr& e) -> Task<void> {
      try {
        if constexpr (std::is_void_v<T>) {
          co_await h.value();
          o.emplace();
        } else {
          o.emplace(co_await h.value());
        }
      } catch (...) {
        e = std::current_exception();
      }
    };
    auto reader = spawn(executor(), collect(handle, out, error));
    runUntil([&] { return reader.isDone(); });
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*out);
  }

 private:
  // The loop is destroyed with the test (posts to it are refused from then on). The clock is never
  // freed: a pool thread may still hold a reference to it (the tail of a sleep cancelled after the
  // test ended), so a finished test's clock is retired for the rest of the process.
  std::unique_ptr<RunLoop> loop_;
  std::shared_ptr<VirtualClock> clock_;
};

}  // namespace platform::test

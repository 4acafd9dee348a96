#pragma once
// The main run loop: one event loop on the main thread, on which the app's stores, screens and
// the "main actor" live. Other threads hand it work through `executor()` or `post()`.
//
// `RunLoop::main()` is the process's loop; tests make their own and install it with `setMain`.
#include <Platform/Core/Executor.h>
#include <Platform/Core/SourceLocation.h>
#include <Platform/Core/UniqueFunction.h>

#include <chrono>
#include <memory>

namespace platform {

class RunLoop {
 public:
  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  /// The process's main loop, created on first use unless one was installed.
  static RunLoop& main();
  /// Installs `loop` as the main loop (nullptr goes back to the process's own). Tests only.
  static void setMain(RunLoop* loop);

  Executor executor() const;
  void post(UniqueFunction<void()> fn);

  /// Runs until `stop()`; the calling thread becomes this loop's thread.
  void run();
  /// Asks `run()` to return; callable from any thread, and from a signal watcher.
  void stop();
  bool isStopped() const;

  /// Runs every job that is ready, including the jobs those jobs post, until none is left.
  /// Returns how many ran. The calling thread counts as this loop's thread meanwhile.
  std::size_t runUntilIdle();

  /// Waits up to `maxWait` (real time) for one job and runs it, with any others then ready.
  /// For waiting on work that other threads finish; returns how many jobs ran.
  std::size_t waitAndRun(std::chrono::milliseconds maxWait);

  /// True on the thread currently running this loop.
  bool isCurrent() const;

  /// The asio context underneath, for platform code that needs its own I/O objects.
  void* nativeContext();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Debug builds stop when called off the main loop's thread; the one-line guard that classes
/// living on the main loop put at their public entry points. The caller's function, file and
/// line go into the fault line, so callers pass nothing.
void assertOnMainLoop(SourceLocation where = SourceLocation::current());

}  // namespace platform

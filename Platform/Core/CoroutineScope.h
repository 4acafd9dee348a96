#pragma once
// A coroutine scope: an executor plus the jobs launched in it, cancelled together. Screens and
// stores own one and cancel it (or let its destructor cancel it) when they go away, so no job
// outlives the object it works for.
//
// Any thread may launch and cancel. Cancellation is cooperative (see Task.h): a cancelled job
// stops at its next suspension, on its executor.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

class CoroutineScope {
 public:
  explicit CoroutineScope(Executor executor);
  ~CoroutineScope();
  CoroutineScope(const CoroutineScope&) = delete;
  CoroutineScope& operator=(const CoroutineScope&) = delete;

  const Executor& executor() const { return executor_; }

  /// Starts `job` on the scope's executor. A job launched after `cancel()` is cancelled at once.
  TaskHandle<void> launch(Task<void> job);

  /// Cancels every job launched so far, and every job launched from now on.
  void cancel();
  bool isActive() const;

  /// Jobs launched and not yet ended.
  std::size_t activeJobCount() const;

 private:
  Executor executor_;
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  std::vector<TaskHandle<void>> jobs_;  // guarded by mutex_
};

}  // namespace platform

#pragma once
// A coroutine scope: an executor plus the jobs launched in it, cancelled together. Screens and
// stores own one and cancel it (or let its destructor cancel it) when they go away; an owner
// whose jobs reach into it cancels and joins them (`cancelAndJoin`), so no job outlives it.
//
// Any thread may launch and cancel. Cancellation is cooperative (see Task.h): a cancelled job
// stops at its next suspension, on its executor.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <cstddef>
#include <memory>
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
  /// Starts `job` at once on the calling thread (see `spawnHere`): it runs there until it first
  /// waits, then on the scope's executor. Cancelled with the scope like any other job. The job's
  /// first steps may let the scope go (a completion it calls held its owner's last reference):
  /// this call touches the scope no more once the job has started.
  TaskHandle<void> launchHere(Task<void> job);

  /// Cancels every job launched so far, and every job launched from now on.
  void cancel();
  /// `cancel()`, then waits until every job has ended (at most `timeout` of real time; see
  /// `TaskHandle::join`), so that none can reach its owner any more. False when one is still
  /// running at the timeout; that is logged.
  bool cancelAndJoin(std::chrono::milliseconds timeout = kJoinTimeout);
  static constexpr std::chrono::milliseconds kJoinTimeout{5000};
  bool isActive() const;

  /// Jobs launched and not yet ended.
  std::size_t activeJobCount() const;

 private:
  struct Jobs {
    std::mutex mutex;
    bool cancelled = false;
    std::vector<TaskHandle<void>> handles;  // guarded by mutex
  };
  std::vector<TaskHandle<void>> cancelJobs();
  static TaskHandle<void> adopt(Jobs& jobs, TaskHandle<void> handle);

  Executor executor_;
  // Shared with a `launchHere` under way, which adds its job after it has started.
  std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();
};

/// The pointer an object's users hold when its own jobs hold it too (through `shared_from_this`):
/// a second count over the same object, whose last copy going calls `object->shutdown()` (which
/// cancels and joins those jobs) and then lets the object go. Without it the object's jobs would
/// keep it alive, and running, after every user has let go.
template <typename T>
std::shared_ptr<T> shutDownWithLastUser(std::shared_ptr<T> object) {
  T* raw = object.get();
  return std::shared_ptr<T>(raw, [object = std::move(object)](T*) mutable {
    object->shutdown();
    object.reset();
  });
}

}  // namespace platform

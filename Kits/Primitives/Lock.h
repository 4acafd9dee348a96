#pragma once
// A plain mutual-exclusion lock with one operation: run a body while holding it.
//
// Not reentrant: a body must not take the same lock again, directly or through a callee. Bodies
// only read or replace plain fields and collect what to act on once the lock is released.
#include <mutex>
#include <utility>

namespace orvik {

/// Any thread.
class Lock {
 public:
  Lock() = default;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  /// Runs `body` with the lock held and returns its result. The lock is released on the normal
  /// and on the throwing exit; the body's exception reaches the caller unchanged.
  template <typename Body>
  auto withLock(Body&& body) {
    std::lock_guard guard(mutex_);
    return std::forward<Body>(body)();
  }

 private:
  std::mutex mutex_;
};

}  // namespace orvik

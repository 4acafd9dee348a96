#pragma once
// A coroutine mutex: `lock()` suspends the task (never a thread) until the mutex is free. Waiters
// get it in the order they asked (FIFO): `unlock` hands it straight to the first waiter, so a
// task that keeps locking cannot starve the others. Not reentrant.
//
// Any thread may lock and unlock. A task cancelled while waiting leaves the queue without the
// lock; prefer `withLock`, which unlocks however the body ends. Destroy it only when no task
// holds or waits for it.
#include <Platform/Core/Task.h>

#include <deque>
#include <memory>
#include <mutex>

namespace platform {

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  /// Waits for the mutex and takes it.
  Task<void> lock();
  /// Takes the mutex if it is free.
  bool tryLock();
  /// Releases the mutex, handing it to the first waiter if any.
  void unlock();
  bool isLocked() const;

  /// Runs `body` holding the mutex; it is released when the body returns or throws.
  template <typename T>
  Task<T> withLock(Task<T> body) {
    co_await lock();
    struct Unlock {
      Mutex& mutex;
      ~Unlock() { mutex.unlock(); }
    } unlockOnExit{*this};
    co_return co_await std::move(body);
  }

 private:
  struct Waiter;
  mutable std::mutex mutex_;
  bool locked_ = false;
  std::deque<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace platform

#pragma once
// A box around one value that many threads may read at once and one thread at a time replaces.
//
// Reads share the box; a write is exclusive and synchronous, so a value written is visible to
// every later read on any thread. A waiting write holds back reads that come after it, so a
// steady stream of readers cannot starve a writer. A read followed by a write is two steps, not
// one: a caller that needs read-change-write as one step guards it itself.
#include <pthread.h>

#include <concepts>
#include <utility>

namespace orvik {

namespace detail {

/// A non-recursive reader-writer mutex in which a waiting writer goes before later readers.
/// Any thread.
class SharedMutex {
 public:
  SharedMutex();
  ~SharedMutex();
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

  void lock();
  void unlock();
  void lock_shared();
  void unlock_shared();

 private:
  pthread_rwlock_t lock_;
};

/// Holds `mutex` shared for the scope; used on the thread that made it.
class SharedGuard {
 public:
  explicit SharedGuard(SharedMutex& mutex) : mutex_(mutex) { mutex_.lock_shared(); }
  ~SharedGuard() { mutex_.unlock_shared(); }
  SharedGuard(const SharedGuard&) = delete;
  SharedGuard& operator=(const SharedGuard&) = delete;

 private:
  SharedMutex& mutex_;
};

/// Holds `mutex` exclusively for the scope; used on the thread that made it.
class ExclusiveGuard {
 public:
  explicit ExclusiveGuard(SharedMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~ExclusiveGuard() { mutex_.unlock(); }
  ExclusiveGuard(const ExclusiveGuard&) = delete;
  ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;

 private:
  SharedMutex& mutex_;
};

}  // namespace detail

/// Any thread.
template <typename Value>
class RWLock {
 public:
  explicit RWLock(Value initial) : value_(std::move(initial)) {}
  RWLock(const RWLock&) = delete;
  RWLock& operator=(const RWLock&) = delete;

  /// A copy of the value (for a pointer type, the pointer). Runs alongside other reads.
  Value read() const {
    detail::SharedGuard guard(mutex_);
    return value_;
  }

  /// Replaces the value once the reads under way have ended; done when the call returns.
  void write(Value newValue) {
    {
      detail::ExclusiveGuard guard(mutex_);
      std::swap(value_, newValue);
    }
    // `newValue` now holds the replaced value. It is released here, after the lock: its
    // destructor may run outside code (a last reference to an object), which must never run
    // with the box held.
  }

  /// For a collection: whether it holds no element, read as `read()` reads.
  bool isEmpty() const requires requires(const Value& v) {
    { v.empty() } -> std::convertible_to<bool>;
  }
  {
    detail::SharedGuard guard(mutex_);
    return value_.empty();
  }

 private:
  mutable detail::SharedMutex mutex_;
  Value value_;
};

}  // namespace orvik

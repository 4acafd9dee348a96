#pragma once
// A gate for a loopback handler that must hold its answer until the test lets it go: `pass`
// notes the arrival and blocks (at most `bound` of real time, so a failed test cannot hang its
// server) until `open`. Any thread.
//
// A gate may go while a handler is still inside `pass` (a test's local gate ends before the
// fixture's server joins its handlers, and an `open` wakes the handler without waiting for it to
// run): its destruction opens it and waits until every thread has left `pass`, so no handler
// ever takes a mutex or reads a flag that is gone.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::test {

class Gate {
 public:
  Gate() = default;
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  ~Gate() {
    std::unique_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return passing_ == 0; });
  }

  /// Called by the held side: notes the arrival, then waits until the gate opens.
  void pass(std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    ++passing_;
    changed_.notify_all();
    changed_.wait_for(lock, bound, [&] { return open_; });
    --passing_;
    // The destructor may be waiting for this thread to leave.
    changed_.notify_all();
  }
  bool hasArrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  /// Waits (at most `bound`) for an arrival; false when none came.
  bool waitForArrival(std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return arrived_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool arrived_ = false;
  bool open_ = false;
  int passing_ = 0;  // threads inside `pass`
};

}  // namespace platform::test

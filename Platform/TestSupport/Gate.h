#pragma once
// A gate for a loopback handler that must hold its answer until the test lets it go: `pass`
// notes the arrival and blocks (at most `bound` of real time, so a failed test cannot hang its
// server) until `open`. Any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::test {

class Gate {
 public:
  /// Called by the held side: notes the arrival, then waits until the gate opens.
  void pass(std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, bound, [&] { return open_; });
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
};

}  // namespace platform::test

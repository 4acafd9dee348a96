#pragma once
// The cancellation handle of one request: the transport registers the transfer it starts, and
// `cancel()` stops whichever transfer is current. Any thread.
#include <Platform/Core/Task.h>

#include <mutex>

namespace orvik::account {

class RequestTask {
 public:
  /// Makes `transfer` the current transfer (replacing an earlier one). When the handle was
  /// cancelled already, the transfer is cancelled at once.
  void setTask(platform::TaskHandle<void> transfer);
  /// Cancels the current transfer, if any, and forgets it. Calling it again does nothing.
  void cancel();
  bool isCancelled() const;

 private:
  mutable std::mutex mutex_;
  platform::TaskHandle<void> task_;
  bool cancelled_ = false;
};

}  // namespace orvik::account

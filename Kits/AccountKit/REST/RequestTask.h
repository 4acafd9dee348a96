#pragma once
// The cancellation handle of one request: the transport registers the transfer it starts, and
// `cancel()` stops whichever transfer is current. Any thread.
#include <Platform/Core/Task.h>

#include <mutex>

namespace orvik::account {

class RequestTask {
 public:
  /// Makes `transfer` the current transfer (replacing an earlier one).
  void setTask(platform::TaskHandle<void> transfer);
  /// Cancels the current transfer, if any, and forgets it. Without one (before the transport
  /// stored its transfer, or after an earlier cancel) it does nothing.
  void cancel();

 private:
  mutable std::mutex mutex_;
  platform::TaskHandle<void> task_;
};

}  // namespace orvik::account

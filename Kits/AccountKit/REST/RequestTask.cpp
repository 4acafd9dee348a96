/*
 * Guards the current transfer's handle with a mutex.
 */
#include <AccountKit/REST/RequestTask.h>

#include <utility>

namespace orvik::account {

void RequestTask::setTask(platform::TaskHandle<void> transfer) {
  std::lock_guard lock(mutex_);
  task_ = std::move(transfer);
}

void RequestTask::cancel() {
  platform::TaskHandle<void> current;
  {
    std::lock_guard lock(mutex_);
    // Moved out under the lock and cancelled after it, so cancellation never runs with mutex_
    // held.
    current = std::exchange(task_, {});
  }
  current.cancel();
}

}  // namespace orvik::account

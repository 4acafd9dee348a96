#include <AccountKit/REST/RequestTask.h>

namespace orvik::account {

void RequestTask::setTask(platform::TaskHandle<void> transfer) {
  std::unique_lock lock(mutex_);
  if (cancelled_) {
    lock.unlock();
    transfer.cancel();
    return;
  }
  task_ = std::move(transfer);
}

void RequestTask::cancel() {
  platform::TaskHandle<void> current;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    current = std::exchange(task_, {});
  }
  current.cancel();
}

bool RequestTask::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

}  // namespace orvik::account

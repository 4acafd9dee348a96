#include <Platform/Core/Mutex.h>

#include <algorithm>
#include <cassert>

namespace platform {

struct Mutex::Waiter {
  std::shared_ptr<detail::Event> event = detail::makeEvent();
  bool granted = false;  // guarded by the mutex's mutex_
};

Mutex::Mutex() = default;

Mutex::~Mutex() { assert(!locked_ && waiters_.empty() && "Mutex destroyed while held or awaited"); }

Task<void> Mutex::lock() {
  std::shared_ptr<Waiter> waiter;
  {
    std::lock_guard lock(mutex_);
    if (!locked_) {
      locked_ = true;
      co_return;
    }
    waiter = std::make_shared<Waiter>();
    waiters_.push_back(waiter);
  }
  try {
    co_await detail::waitEvent(waiter->event);
  } catch (...) {
    bool owned;
    {
      std::lock_guard lock(mutex_);
      owned = waiter->granted;
      if (!owned) waiters_.erase(std::find(waiters_.begin(), waiters_.end(), waiter));
    }
    // Handed the mutex just as the wait was cancelled: pass it on rather than keep it.
    if (owned) unlock();
    throw;
  }
}

bool Mutex::tryLock() {
  std::lock_guard lock(mutex_);
  if (locked_) return false;
  locked_ = true;
  return true;
}

void Mutex::unlock() {
  std::shared_ptr<Waiter> next;
  {
    std::lock_guard lock(mutex_);
    assert(locked_ && "Mutex::unlock without lock");
    if (waiters_.empty()) {
      locked_ = false;
      return;
    }
    next = std::move(waiters_.front());
    waiters_.pop_front();
    next->granted = true;  // stays locked: ownership moves to the waiter
  }
  detail::setEvent(next->event);
}

bool Mutex::isLocked() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

}  // namespace platform

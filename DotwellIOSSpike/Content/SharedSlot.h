#pragma once
// A process-wide slot for one installed implementation of a seam (internal to this module):
// set once at start-up (or by tests), read from any thread.
#include <memory>
#include <mutex>

namespace dotwell::content_detail {

template <typename T>
class SharedSlot {
 public:
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> value_;
};

}  // namespace dotwell::content_detail

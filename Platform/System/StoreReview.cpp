/*
 * Appends each requested scene to a mutex-guarded list; requests() returns a copy made under the
 * lock, so a caller can walk it while other threads add more.
 */
#include <Platform/System/StoreReview.h>

namespace platform::system {

StoreReview& StoreReview::shared() {
  static StoreReview instance;
  return instance;
}

void StoreReview::requestReview(const WindowScene& scene) {
  std::lock_guard lock(mutex_);
  requests_.push_back(scene);
}

std::vector<WindowScene> StoreReview::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t StoreReview::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void StoreReview::reset() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace platform::system

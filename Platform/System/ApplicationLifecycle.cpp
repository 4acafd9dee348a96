#include <Platform/System/ApplicationLifecycle.h>

#include <mutex>
#include <utility>
#include <vector>

namespace platform::system {

std::string_view toString(ApplicationState state) {
  switch (state) {
    case ApplicationState::Active:
      return "active";
    case ApplicationState::Inactive:
      return "inactive";
    case ApplicationState::Background:
      return "background";
  }
  return "unknown";
}

struct ApplicationLifecycle::Impl {
  mutable std::mutex mutex;
  ApplicationState state = ApplicationState::Active;
  // A waiter that was cancelled stays here until the next activation; resuming it then is
  // harmless (nobody awaits its event any more).
  std::vector<Continuation<void>> waiters;
};

ApplicationLifecycle::ApplicationLifecycle() : impl_(std::make_unique<Impl>()) {}
ApplicationLifecycle::~ApplicationLifecycle() = default;

ApplicationLifecycle& ApplicationLifecycle::shared() {
  static ApplicationLifecycle instance;
  return instance;
}

ApplicationState ApplicationLifecycle::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

void ApplicationLifecycle::setState(ApplicationState state) {
  std::vector<Continuation<void>> toResume;
  {
    std::lock_guard lock(impl_->mutex);
    const bool activated = state == ApplicationState::Active && impl_->state != ApplicationState::Active;
    impl_->state = state;
    if (activated) toResume.swap(impl_->waiters);
  }
  // Resumed outside the lock: each waiter continues on its own executor.
  for (const auto& waiter : toResume) waiter.resume();
}

Task<void> ApplicationLifecycle::didBecomeActive() {
  // Named first: a capturing lambda must not be a temporary inside the co_await expression.
  UniqueFunction<void(Continuation<void>)> registerWaiter = [impl = impl_.get()](Continuation<void> waiter) {
    std::lock_guard lock(impl->mutex);
    impl->waiters.push_back(std::move(waiter));
  };
  co_await withContinuation<void>(std::move(registerWaiter));
}

void ApplicationLifecycle::reset() {
  std::vector<Continuation<void>> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->state = ApplicationState::Active;
    dropped.swap(impl_->waiters);
  }
}

}  // namespace platform::system

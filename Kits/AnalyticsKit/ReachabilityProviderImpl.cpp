#include <AnalyticsKit/ReachabilityProviderImpl.h>
#include <Platform/Core/Cancellable.h>
#include <Platform/Net/ReachabilityMonitor.h>

#include <mutex>

namespace orvik::analytics {

struct ReachabilityProviderImpl::State {
  std::shared_ptr<platform::net::ReachabilityMonitor> monitor;
  platform::AnyCancellable subscription;
  std::mutex mutex;
  std::function<void()> onReachable;
};

ReachabilityProviderImpl::ReachabilityProviderImpl(std::shared_ptr<platform::net::ReachabilityMonitor> monitor)
    : state_(std::make_shared<State>()) {
  state_->monitor = monitor ? std::move(monitor) : platform::net::ReachabilityMonitor::sharedPointer();
  std::weak_ptr<State> weak = state_;
  state_->subscription = state_->monitor->observe([weak](platform::net::PathStatus status) {
    auto state = weak.lock();
    if (!state || status != platform::net::PathStatus::Satisfied) return;
    std::function<void()> callback;
    {
      std::lock_guard lock(state->mutex);
      callback = state->onReachable;
    }
    if (callback) callback();
  });
}

ReachabilityProviderImpl::~ReachabilityProviderImpl() { state_->subscription.cancel(); }

bool ReachabilityProviderImpl::isReachable() const { return state_->monitor->isReachable(); }

void ReachabilityProviderImpl::setOnReachable(std::function<void()> callback) {
  std::lock_guard lock(state_->mutex);
  state_->onReachable = std::move(callback);
}

}  // namespace orvik::analytics

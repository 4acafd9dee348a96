#pragma once
// The reachability provider over the platform's network path monitor.
#include <AnalyticsKit/ReachabilityProvider.h>

#include <memory>

namespace platform::net {
class ReachabilityMonitor;
}

namespace orvik::analytics {

/// Any thread; the monitor calls back on its own executor.
class ReachabilityProviderImpl final : public ReachabilityProvider {
 public:
  /// Watches `monitor` (the shared one by default) for the provider's whole life.
  explicit ReachabilityProviderImpl(std::shared_ptr<platform::net::ReachabilityMonitor> monitor = nullptr);
  ~ReachabilityProviderImpl() override;

  bool isReachable() const override;
  void setOnReachable(std::function<void()> callback) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvik::analytics

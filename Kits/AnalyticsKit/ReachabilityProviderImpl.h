#pragma once
// The reachability provider over the platform's network path monitor.
#include <AnalyticsKit/ReachabilityProvider.h>

#include <memory>

namespace platform::net {
class ReachabilityMonitor;
}

namespace orvik::analytics {

/// Any thread.
class ReachabilityProviderImpl final : public ReachabilityProvider {
 public:
  /// Reads `monitor` (the shared one by default) for the provider's whole life.
  explicit ReachabilityProviderImpl(std::shared_ptr<platform::net::ReachabilityMonitor> monitor = nullptr);

  bool isReachable() const override;

 private:
  std::shared_ptr<platform::net::ReachabilityMonitor> monitor_;
};

}  // namespace orvik::analytics

#pragma once
// The analytics manager's operations, each run on the manager's own queue.
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <memory>
#include <string>

namespace orvik::analytics {

class AnalyticsKitObserver;
class AnalyticsKitPayloadInjector;

/// Any thread may call; the work hops onto the manager's queue.
class AnalyticsKitManager {
 public:
  virtual ~AnalyticsKitManager() = default;

  virtual platform::Task<void> setOverrideUrl(platform::net::URL url) = 0;
  virtual platform::Task<void> sendEvent(std::string type, std::string value) = 0;
  virtual platform::Task<void> addPayloadInjector(std::weak_ptr<AnalyticsKitPayloadInjector> injector) = 0;
  virtual platform::Task<void> removePayloadInjector(std::weak_ptr<AnalyticsKitPayloadInjector> injector) = 0;
  virtual platform::Task<void> addObserver(std::weak_ptr<AnalyticsKitObserver> observer) = 0;
  virtual platform::Task<void> removeObserver(std::weak_ptr<AnalyticsKitObserver> observer) = 0;
};

}  // namespace orvik::analytics

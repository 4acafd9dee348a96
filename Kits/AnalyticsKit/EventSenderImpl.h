#pragma once
// The one implementation of EventSender: every call starts its own task on the I/O pool that
// awaits the manager's operation, and returns at once. Two calls in a row may reach the manager
// in either order; the manager's running index orders the events.
#include <AnalyticsKit/EventSender.h>
#include <Platform/Core/Executor.h>

#include <memory>

namespace orvik::analytics {

class AnalyticsKitManager;

/// Any thread.
class EventSenderImpl final : public EventSender {
 public:
  explicit EventSenderImpl(std::shared_ptr<AnalyticsKitManager> analyticsKitManager,
                           platform::Executor executor = platform::ioPool());

  void setOverrideUrl(platform::net::URL url) override;
  void sendEvent(std::string_view type, std::string_view value) override;
  void addPayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) override;
  void removePayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) override;
  void addObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) override;
  void removeObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) override;
  /// Shuts the manager down when it is the kit's own.
  void shutdown() override;

  const std::shared_ptr<AnalyticsKitManager>& analyticsKitManager() const { return analyticsKitManager_; }

 private:
  std::shared_ptr<AnalyticsKitManager> analyticsKitManager_;
  platform::Executor executor_;
};

}  // namespace orvik::analytics

#pragma once
// The one implementation of EventSender: every call starts its own task on the I/O pool that
// awaits the manager's operation, and returns at once. Two calls in a row may reach the manager
// in either order; the manager's running index orders the events.
//
// The sender owns those calls: its shutdown and its destruction wait until every call under way
// has reached the manager, so none arrives after the manager's shutdown (where an event is only
// stored, told to no observer) or runs on after the sender is gone. They are waited for, not
// cancelled: a call's only effect is on the manager, and a cancelled event would be lost.
#include <AnalyticsKit/EventSender.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <memory>
#include <mutex>
#include <vector>

namespace orvik::analytics {

class AnalyticsKitManager;

/// Any thread.
class EventSenderImpl final : public EventSender {
 public:
  explicit EventSenderImpl(std::shared_ptr<AnalyticsKitManager> analyticsKitManager,
                           platform::Executor executor = platform::ioPool());
  /// Waits for the calls under way (see the file's comment).
  ~EventSenderImpl() override;
  EventSenderImpl(const EventSenderImpl&) = delete;
  EventSenderImpl& operator=(const EventSenderImpl&) = delete;

  void setOverrideUrl(platform::net::URL url) override;
  void sendEvent(std::string_view type, std::string_view value) override;
  void addPayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) override;
  void removePayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) override;
  void addObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) override;
  void removeObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) override;
  /// Waits for the calls under way, then shuts the manager down when it is the kit's own.
  void shutdown() override;

  const std::shared_ptr<AnalyticsKitManager>& analyticsKitManager() const { return analyticsKitManager_; }

 private:
  void start(platform::Task<void> operation);
  void waitForCalls();

  std::shared_ptr<AnalyticsKitManager> analyticsKitManager_;
  platform::Executor executor_;
  std::mutex callsMutex_;
  std::vector<platform::TaskHandle<void>> calls_;  // started and perhaps not ended; guarded by callsMutex_
};

}  // namespace orvik::analytics

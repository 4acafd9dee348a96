#pragma once
// The analytics kit's public entry: every call returns at once and reports nothing.
#include <Platform/Net/URL.h>

#include <memory>
#include <string_view>

namespace orvik::analytics {

class AnalyticsKitObserver;
class AnalyticsKitPayloadInjector;

/// Any thread.
class EventSender {
 public:
  virtual ~EventSender() = default;

  /// From now on every batch goes to exactly `url`.
  virtual void setOverrideUrl(platform::net::URL url) = 0;
  /// Stamps, stores and schedules an event. `value` is usually a JSON text; it is never parsed.
  virtual void sendEvent(std::string_view type, std::string_view value) = 0;
  /// Registrations hold the object weakly.
  virtual void addPayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) = 0;
  virtual void removePayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) = 0;
  virtual void addObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) = 0;
  virtual void removeObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) = 0;
  /// Stops the kit's own sends and waits for them; events sent later are only stored. For the
  /// owner's quit, while the clock and the pools still exist. Nothing to stop by default.
  virtual void shutdown() {}
};

}  // namespace orvik::analytics

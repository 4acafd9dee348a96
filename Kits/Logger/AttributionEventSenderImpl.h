#pragma once
// Lets the attribution adapter's events reach the SDK event sender: name and value pass through unchanged,
// on the caller's thread. Never logs, never fails.
#include <AttributionServiceInterface/AttributionService.h>

#include <memory>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}

/// Stateless apart from its reference: any thread.
class AttributionEventSenderImpl final : public AttributionEventSender {
 public:
  explicit AttributionEventSenderImpl(std::shared_ptr<analytics::EventSender> eventSender);
  void sendEvent(std::string_view type, std::string_view value) override;

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
};

}  // namespace orvik

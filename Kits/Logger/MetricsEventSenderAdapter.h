#pragma once
// Lets the metrics kit's events reach the SDK event sender: name and value pass through unchanged,
// on the caller's thread. Never logs, never fails.
#include <MetricsKit/MetricsEventSender.h>

#include <memory>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}

/// Stateless apart from its reference: any thread.
class MetricsEventSenderAdapter final : public metrics::MetricsEventSender {
 public:
  explicit MetricsEventSenderAdapter(std::shared_ptr<analytics::EventSender> eventSender);
  void sendEvent(std::string_view type, std::string_view value) override;

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
};

}  // namespace orvik

/*
 * Hands each metrics event to the shared event sender within the same call, with no check or queue
 * between.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/MetricsEventSenderAdapter.h>

namespace orvik {

MetricsEventSenderAdapter::MetricsEventSenderAdapter(std::shared_ptr<analytics::EventSender> eventSender)
    : eventSender_(std::move(eventSender)) {}

void MetricsEventSenderAdapter::sendEvent(std::string_view type, std::string_view value) {
  eventSender_->sendEvent(type, value);
}

}  // namespace orvik

/*
 * Hands each tracking event to the shared event sender within the same call, type and value
 * unchanged, with nothing stored.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/TrackingKitEventSenderAdapter.h>

namespace orvik {

TrackingKitEventSenderAdapter::TrackingKitEventSenderAdapter(std::shared_ptr<analytics::EventSender> eventSender)
    : eventSender_(std::move(eventSender)) {}

void TrackingKitEventSenderAdapter::sendEvent(std::string_view type, std::string_view value) {
  eventSender_->sendEvent(type, value);
}

}  // namespace orvik

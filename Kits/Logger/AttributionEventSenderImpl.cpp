/*
 * Passes each attribution event straight to the shared event sender, which it keeps alive and uses
 * without a null check.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/AttributionEventSenderImpl.h>

namespace orvik {

AttributionEventSenderImpl::AttributionEventSenderImpl(std::shared_ptr<analytics::EventSender> eventSender)
    : eventSender_(std::move(eventSender)) {}

void AttributionEventSenderImpl::sendEvent(std::string_view type, std::string_view value) {
  eventSender_->sendEvent(type, value);
}

}  // namespace orvik

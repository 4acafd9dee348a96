/*
 * Turns a dynamic-link event type and an optional JSON value into one named text event. The
 * integer entry checks the number and hands over to the typed entry. That one builds the value
 * text first and reaches the event sender only if this succeeded, so a refused type or value ends
 * as a log line.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/DynamicLinkEventSender.h>
#include <Logger/EventValueText.h>
#include <Logger/PSDKLogger.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orvik {

std::string_view eventName(OrvikDynamicLinkEventType type) {
  return type == OrvikDynamicLinkEventType::dynamicLinkOpen ? "dynamic_link_open" : "dynamic_link_open_error";
}

DynamicLinkEventSender::DynamicLinkEventSender(std::shared_ptr<analytics::EventSender> eventSender,
                                               std::shared_ptr<PSDKLogger> logger)
    : eventSender_(std::move(eventSender)), logger_(std::move(logger)) {}

void DynamicLinkEventSender::sendDynamicLinkEvent(OrvikDynamicLinkEventType type,
                                                  const std::optional<nlohmann::json>& value) {
  std::string text;
  try {
    // An absent value gives "" and is still sent, while a number such as 5 throws and ends in the
    // catch.
    text = eventValueText(value, true);
  } catch (...) {
    logger_->log(logger::LogLevel::error, "Could not serialize Data for dynamic link event", std::current_exception(),
                 PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory, "sendDynamicLinkEvent(_:value:)", __FILE__,
                 __LINE__);
    return;
  }
  eventSender_->sendEvent(eventName(type), text);
}

void DynamicLinkEventSender::sendDynamicLinkEvent(int rawType, const std::optional<nlohmann::json>& value) {
  // Must precede the cast: eventName calls everything but 0 "dynamic_link_open_error", so a 2
  // would go out as an error event.
  if (rawType != 0 && rawType != 1) {
    logger_->log(logger::LogLevel::warning, "Unknown dynamic link event type " + std::to_string(rawType) + "; not sent",
                 nullptr, PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory, "sendDynamicLinkEvent:value:", __FILE__,
                 __LINE__);
    return;
  }
  sendDynamicLinkEvent(static_cast<OrvikDynamicLinkEventType>(rawType), value);
}

}  // namespace orvik

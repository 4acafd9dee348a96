/*
 * Turns a push event type and an optional JSON value into one named text event. The integer entry
 * admits 0 to 4 and hands over to the typed entry, which sends only after the value text is
 * complete; a refusal at either step is logged and nothing is sent.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/EventValueText.h>
#include <Logger/PSDKLogger.h>
#include <Logger/PushEventDelegate.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orvik {

std::string_view eventName(PushEventType type) {
  switch (type) {
    case PushEventType::pushTokens:
      return "push_tokens";
    case PushEventType::pushOpened:
      return "push_opened";
    case PushEventType::pushError:
      return "push_error";
    case PushEventType::notificationPushOpen:
      return "notification_push_open";
    case PushEventType::notificationPushOpenError:
      // Shares the final return, which also names a value outside the enum.
      break;
  }
  return "notification_push_open_error";
}

PushEventDelegate::PushEventDelegate(std::shared_ptr<analytics::EventSender> eventSender,
                                     std::shared_ptr<PSDKLogger> logger)
    : eventSender_(std::move(eventSender)), logger_(std::move(logger)) {}

void PushEventDelegate::sendPushEvent(PushEventType type, const std::optional<nlohmann::json>& value) {
  std::string text;
  try {
    text = eventValueText(value, true);
  } catch (...) {
    logger_->log(logger::LogLevel::error, "Could not serialize Data for push notification event",
                 std::current_exception(), PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory,
                 "sendPushEvent(_:value:)", __FILE__, __LINE__);
    return;
  }
  // Stands outside the try, so a failure of the send is not logged as a serialisation failure.
  eventSender_->sendEvent(eventName(type), text);
}

void PushEventDelegate::sendPushEvent(int rawType, const std::optional<nlohmann::json>& value) {
  // Must precede the cast, or a 5 would go out as "notification_push_open_error".
  if (rawType < 0 || rawType > 4) {
    logger_->log(logger::LogLevel::warning, "Unknown push event type " + std::to_string(rawType) + "; not sent",
                 nullptr, PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory, "sendPushEvent:value:", __FILE__,
                 __LINE__);
    return;
  }
  sendPushEvent(static_cast<PushEventType>(rawType), value);
}

}  // namespace orvik

/*
 * Builds the start event's value, encodes it as JSON and sends it; an encoding failure ends in
 * silence.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/ApplicationStartPayload.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

ApplicationStartPayload ApplicationStartPayload::make(bool launchedFromRemoteNotification,
                                                      std::string authorizationStatus) {
  ApplicationStartPayload payload;
  payload.authorizationStatus = std::move(authorizationStatus);
  // Otherwise origin stays unset, and jsonText leaves the key out instead of writing null.
  if (launchedFromRemoteNotification) payload.origin = "push";
  return payload;
}

// A denied status after a push launch gives {"authorization_status":"denied","origin":"push"}.
std::string ApplicationStartPayload::jsonText() const {
  nlohmann::json json = {{"authorization_status", authorizationStatus}};
  if (origin) json["origin"] = *origin;
  return platform::json::write(json);
}

void ApplicationStartPayload::send(analytics::EventSender& eventSender) const {
  std::string text;
  try {
    text = jsonText();
  } catch (...) {
    return;  // a status text that is not valid UTF-8; nothing to send
  }
  eventSender.sendEvent(kEventName, text);
}

}  // namespace orvik

#pragma once
// The value of the "application_start" event sent once per process at the end of the facade's
// initialization: {"authorization_status": ..., "origin": "push"} ("origin" only after a launch
// from a remote notification). Pure value.
#include <optional>
#include <string>

namespace orvik {

namespace analytics {
class EventSender;
}

struct ApplicationStartPayload {
  static constexpr const char* kEventName = "application_start";

  /// "not_determined", "restricted", "denied", "authorized" or "unknown".
  std::string authorizationStatus;
  std::optional<std::string> origin;

  /// `launchedFromRemoteNotification`: the launch options held the remote-notification entry.
  static ApplicationStartPayload make(bool launchedFromRemoteNotification, std::string authorizationStatus);

  /// The compact JSON text.
  std::string jsonText() const;
  /// Sends "application_start" with jsonText(); nothing when it cannot be encoded.
  void send(analytics::EventSender& eventSender) const;
};

}  // namespace orvik

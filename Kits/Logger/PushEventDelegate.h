#pragma once
// Push-notification events of the app into the SDK.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}
class PSDKLogger;

enum class PushEventType : int {
  pushTokens = 0,
  pushOpened = 1,
  pushError = 2,
  notificationPushOpen = 3,
  notificationPushOpenError = 4,
};

/// "push_tokens", "push_opened", ...
std::string_view eventName(PushEventType type);

/// Any thread.
class PushNotificationsEventDelegate {
 public:
  virtual ~PushNotificationsEventDelegate() = default;
  virtual void sendPushEvent(PushEventType type, const std::optional<nlohmann::json>& value) = 0;
};

/// Stateless apart from its references: any thread.
class PushEventDelegate final : public PushNotificationsEventDelegate {
 public:
  PushEventDelegate(std::shared_ptr<analytics::EventSender> eventSender, std::shared_ptr<PSDKLogger> logger);

  /// A text value is sent as it is; an object or array as its JSON text; anything else is refused
  /// (logged, not sent).
  void sendPushEvent(PushEventType type, const std::optional<nlohmann::json>& value) override;
  /// The entry by raw value: an integer that names no event type is logged and dropped.
  void sendPushEvent(int rawType, const std::optional<nlohmann::json>& value);

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
  std::shared_ptr<PSDKLogger> logger_;
};

}  // namespace orvik

#pragma once
// Dynamic-link open events of the app into the SDK.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}
class PSDKLogger;

enum class OrvikDynamicLinkEventType : int { dynamicLinkOpen = 0, dynamicLinkOpenError = 1 };

/// "dynamic_link_open" or "dynamic_link_open_error".
std::string_view eventName(OrvikDynamicLinkEventType type);

/// Any thread.
class OrvikDynamicLinkEventSender {
 public:
  virtual ~OrvikDynamicLinkEventSender() = default;
  virtual void sendDynamicLinkEvent(OrvikDynamicLinkEventType type, const std::optional<nlohmann::json>& value) = 0;
};

/// Stateless apart from its references: any thread.
class DynamicLinkEventSender final : public OrvikDynamicLinkEventSender {
 public:
  DynamicLinkEventSender(std::shared_ptr<analytics::EventSender> eventSender, std::shared_ptr<PSDKLogger> logger);

  /// A text value is sent as it is; an object or array as its JSON text; anything else is refused
  /// (logged, not sent).
  void sendDynamicLinkEvent(OrvikDynamicLinkEventType type, const std::optional<nlohmann::json>& value) override;
  /// The entry by raw value: an integer that names no event type is logged and dropped.
  void sendDynamicLinkEvent(int rawType, const std::optional<nlohmann::json>& value);

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
  std::shared_ptr<PSDKLogger> logger_;
};

}  // namespace orvik

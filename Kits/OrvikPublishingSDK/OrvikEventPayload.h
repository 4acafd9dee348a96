#pragma once
// What the app's event observers (and the build validator) see of one analytics event about to be
// sent, and the observer protocol itself. Each observer gets its own payload.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace orvik {

namespace analytics {
struct Event;
}

/// Immutable; any thread.
class OrvikEventPayload {
 public:
  /// An event's supplementary fields, parsed when a payload first reads them (many observers never
  /// do) and then shared by every payload of that event. Any thread.
  class SupplementaryFields;

  /// The event's fields; the supplementary fields when their text is a JSON object.
  explicit OrvikEventPayload(const analytics::Event& event);
  /// The same with the event's supplementary fields (from `supplementaryFieldsOf`), so one event
  /// read by several observers is parsed at most once.
  OrvikEventPayload(const analytics::Event& event, std::shared_ptr<SupplementaryFields> supplementaryFields);
  /// Null when the event has no supplementary fields.
  static std::shared_ptr<SupplementaryFields> supplementaryFieldsOf(const analytics::Event& event);
  ~OrvikEventPayload();
  OrvikEventPayload(const OrvikEventPayload&) = delete;
  OrvikEventPayload& operator=(const OrvikEventPayload&) = delete;

  const std::string& event_type() const { return eventType_; }
  const std::string& value() const { return value_; }
  /// The analytics index clamped to the signed 32-bit range.
  std::int32_t local_event_index() const { return localEventIndex_; }
  std::int64_t local_ts_millis() const { return localTsMillis_; }
  bool online() const { return online_; }
  /// Empty when the event has none.
  const std::string& vendor_id() const { return vendorId_; }
  const std::string& os_version() const { return osVersion_; }
  /// A JSON object, or nothing.
  const nlohmann::json* supplementaryFields() const;

 private:
  std::string eventType_;
  std::string value_;
  std::int32_t localEventIndex_ = 0;
  std::int64_t localTsMillis_ = 0;
  bool online_ = false;
  std::string vendorId_;
  std::string osVersion_;
  std::shared_ptr<SupplementaryFields> supplementaryFields_;
};

/// Told of every event before it is sent, on the analytics kit's thread.
class OrvikEventObserver {
 public:
  virtual ~OrvikEventObserver() = default;
  virtual void onEventWillBeSent(const OrvikEventPayload& payload) = 0;
};

/// The JSON text of the "activity_report" value: {"activity_report_kind", "activity_report_content"},
/// kind first, both texts. Nothing when a text is not valid UTF-8 (the report cannot be encoded).
std::optional<std::string> activityReportValue(std::string_view kind, std::string_view content);

}  // namespace orvik

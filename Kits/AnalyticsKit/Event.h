#pragma once
// One analytics event as stored in the event file and as sent in a batch.
//
// Stored form: an object keyed by the field names ("eventType", "localEventIndex" ...), with
// "vendorId" and "supplementaryFields" left out when absent; decoding requires every other key
// with its exact JSON type. Sent form (`jsonDictionary`): the snake_case keys, "vendor_id" null
// when absent, and the members of the supplementary-fields object flattened in at the top level
// without replacing a standard key. Pure value; equality covers every field.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::analytics {

struct Event {
  std::string eventType;
  std::string value;
  std::int64_t localEventIndex = 0;
  std::int64_t localTsMillis = 0;
  bool online = false;
  std::optional<std::string> vendorId;
  std::string osVersion;
  std::string osName;
  std::string screenDensity;
  std::string emittingAppVersion;
  std::optional<std::string> supplementaryFields;

  friend bool operator==(const Event&, const Event&) = default;

  /// The sent form. A supplementary text that is not a JSON object adds nothing.
  nlohmann::json jsonDictionary() const;
  /// "eventType: ..." then one "name: value" line per field; for the kit's debug log only.
  std::string description() const;
};

/// Stored form.
void to_json(nlohmann::json& json, const Event& event);
/// Throws platform::json::JsonError on a missing required key or a wrongly typed value.
void from_json(const nlohmann::json& json, Event& event);

/// A screen scale as events carry it: at most two fraction digits, none when whole ("3", "2.61").
std::string formatScreenDensity(double scale);

}  // namespace orvik::analytics

#pragma once
// One decision: test key, variation, and whether it was decided on the device (the request's
// default) rather than by the A/B-testing service.
//
// JSON form: {"key": string, "variation": string, "local": boolean}, all three required.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace orvik {

/// A pure value.
struct ABTestValue {
  std::string key;
  std::string variation;
  bool local = false;

  friend bool operator==(const ABTestValue&, const ABTestValue&) = default;

  /// Three lines, each ended by a line break: "[ABTest] key: …", "[ABTest] variation: …",
  /// "[ABTest] local : true|false".
  std::string description() const;
};

void to_json(nlohmann::json& json, const ABTestValue& value);
/// Throws platform::json::JsonError when a member is missing or of another type.
void from_json(const nlohmann::json& json, ABTestValue& value);

}  // namespace orvik

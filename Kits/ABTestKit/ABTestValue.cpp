/*
 * Gives a decision its log text and the JSON form in which the disk store writes and reads it.
 */
#include <ABTestKit/ABTestValue.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

std::string ABTestValue::description() const {
  return "[ABTest] key: " + key + "\n[ABTest] variation: " + variation +
         "\n[ABTest] local : " + (local ? "true" : "false") + "\n";
}

void to_json(nlohmann::json& json, const ABTestValue& value) {
  json = nlohmann::json{{"key", value.key}, {"variation", value.variation}, {"local", value.local}};
}

void from_json(const nlohmann::json& json, ABTestValue& value) {
  // A throw partway leaves value half filled; the store's load discards it, since it decodes each
  // member into a fresh value.
  value.key = platform::json::requireString(json, "key");
  value.variation = platform::json::requireString(json, "variation");
  value.local = platform::json::requireBool(json, "local");
}

}  // namespace orvik

/*
 * Turns an optional JSON value into event text, testing for absence, then plain text, then
 * container type.
 */
#include <Logger/EventValueText.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

std::string eventValueText(const std::optional<nlohmann::json>& value, bool textPassesThrough) {
  if (!value) return {};
  if (textPassesThrough && value->is_string()) return value->get<std::string>();
  // A present JSON null is refused here, unlike an absent value.
  if (!value->is_object() && !value->is_array()) {
    throw EventValueError("an event value must be a JSON object or array");
  }
  try {
    return platform::json::write(*value);
  } catch (const std::exception& e) {
    throw EventValueError(e.what());
  }
}

}  // namespace orvik

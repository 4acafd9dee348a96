#pragma once
// Reading the text of a JSON primitive, the way the library's stored bodies and data documents
// are read: a string without its quotes, a number or a truth value as written, null as "null".
// Objects and arrays are not primitives and are refused with a JsonError naming the kind.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace murra::core {

/// Throws platform::json::JsonError when `value` is an object or an array; `what` names the
/// value in the message (for example the member's key).
std::string primitiveText(const nlohmann::json& value, std::string_view what);
std::string primitiveText(const nlohmann::ordered_json& value, std::string_view what);

/// The text of member `key` of `object`. Throws JsonError when `object` is not an object, the
/// member is missing, or it is not a primitive.
std::string requirePrimitiveText(const nlohmann::json& object, std::string_view key);
std::string requirePrimitiveText(const nlohmann::ordered_json& object, std::string_view key);

}  // namespace murra::core

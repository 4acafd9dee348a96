#include <core/JsonText.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace murra::core {
namespace {

template <class Json>
std::string primitiveTextOf(const Json& value, std::string_view what) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.template get_ref<const typename Json::string_t&>();
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return value.dump();
    default:
      throw platform::json::JsonError("Element '" + std::string(what) + "' is not a JSON primitive but " +
                                      value.type_name());
  }
}

template <class Json>
std::string requireMemberText(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    throw platform::json::JsonError("Expected a JSON object holding '" + std::string(key) + "' but found " +
                                    object.type_name());
  }
  const auto it = object.find(key);
  if (it == object.end()) {
    throw platform::json::JsonError("Missing member '" + std::string(key) + "'");
  }
  return primitiveTextOf(*it, key);
}

}  // namespace

std::string primitiveText(const nlohmann::json& value, std::string_view what) { return primitiveTextOf(value, what); }
std::string primitiveText(const nlohmann::ordered_json& value, std::string_view what) {
  return primitiveTextOf(value, what);
}
std::string requirePrimitiveText(const nlohmann::json& object, std::string_view key) {
  return requireMemberText(object, key);
}
std::string requirePrimitiveText(const nlohmann::ordered_json& object, std::string_view key) {
  return requireMemberText(object, key);
}

}  // namespace murra::core

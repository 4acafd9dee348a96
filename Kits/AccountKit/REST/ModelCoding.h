#pragma once
// The JSON reading helpers of the wire models and endpoints. Included only by .cpp files: it
// brings in the full nlohmann header.
#include <AccountKit/REST/CodableHelper.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvik::account::detail {

inline void requireObject(const nlohmann::json& json, std::string_view model) {
  if (!json.is_object()) throw platform::json::JsonError(std::string(model) + ": expected a JSON object");
}

template <typename M>
std::optional<M> optionalModel(const nlohmann::json& json, const char* key, std::string_view model) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  if (!found->is_object()) {
    throw platform::json::JsonError(std::string(model) + "." + key + ": expected a JSON object");
  }
  return found->template get<M>();
}

template <typename M>
std::optional<std::vector<M>> optionalList(const nlohmann::json& json, const char* key, std::string_view model) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  if (!found->is_array()) throw platform::json::JsonError(std::string(model) + "." + key + ": expected a JSON array");
  std::vector<M> out;
  out.reserve(found->size());
  for (const auto& element : *found) {
    if (!element.is_object()) {
      throw platform::json::JsonError(std::string(model) + "." + key + ": expected JSON objects");
    }
    out.push_back(element.template get<M>());
  }
  return out;
}

/// An object whose members are all integers, as a map of names to them: a fraction or a number
/// written as text fails the whole value.
template <typename M>
M integerMap(const nlohmann::json& json, std::string_view what) {
  static_assert(std::is_same_v<typename M::mapped_type, std::int64_t>, "maps of integers only");
  if (!json.is_object()) throw platform::json::JsonError(std::string(what) + ": expected a JSON object");
  M out;
  for (const auto& [name, value] : json.items()) out.emplace(name, platform::json::requireInt(json, name, what));
  return out;
}

/// A response model (or a list of them, or a map of names to integers) from a non-empty body.
template <typename M>
M decodeModel(const CodableHelper& coding, std::string_view bytes) {
  nlohmann::json json = coding.parse(bytes);
  if constexpr (requires { typename M::mapped_type; }) {
    return integerMap<M>(json, "body");
  } else if constexpr (requires { typename M::value_type; }) {
    if (!json.is_array()) throw platform::json::JsonError("expected a JSON array");
  }
  return json.template get<M>();
}

}  // namespace orvik::account::detail

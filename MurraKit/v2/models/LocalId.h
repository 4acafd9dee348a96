#pragma once
// The id under which an entity or an action is known on the device. Any text, the empty text
// included, is a valid local id: the library never parses or checks it.
//
// JSON: a JSON string holding the value. Decoding accepts any JSON primitive and takes its text
// (as stored action bodies are read); an object or an array is refused.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace murra::v2::models {

struct LocalId {
  std::string value;

  /// The placeholder id "invalid_local_id"; created once, on first use.
  static const LocalId& INVALID();

  LocalId copy(std::string newValue) const { return LocalId{std::move(newValue)}; }
  friend bool operator==(const LocalId&, const LocalId&) = default;
};

/// "LocalId(value=" + value + ")".
std::string toString(const LocalId& id);

void to_json(nlohmann::json& json, const LocalId& id);
void to_json(nlohmann::ordered_json& json, const LocalId& id);
void from_json(const nlohmann::json& json, LocalId& id);
void from_json(const nlohmann::ordered_json& json, LocalId& id);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::LocalId> {
  std::size_t operator()(const murra::v2::models::LocalId& id) const noexcept {
    return std::hash<std::string>{}(id.value);
  }
};

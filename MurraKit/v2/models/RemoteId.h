#pragma once
// The id that the community service gives an entity; it is what the HTTP requests carry. Any text
// is accepted.
//
// JSON: a JSON string holding the value. Decoding accepts any JSON primitive and takes its text
// (as stored action bodies are read); an object or an array is refused.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace murra::v2::models {

struct RemoteId {
  std::string value;

  /// The placeholder id "invalid_remote_id"; created once, on first use.
  static const RemoteId& INVALID();

  RemoteId copy(std::string newValue) const { return RemoteId{std::move(newValue)}; }
  friend bool operator==(const RemoteId&, const RemoteId&) = default;
};

/// "RemoteId(value=" + value + ")".
std::string toString(const RemoteId& id);

void to_json(nlohmann::json& json, const RemoteId& id);
void to_json(nlohmann::ordered_json& json, const RemoteId& id);
void from_json(const nlohmann::json& json, RemoteId& id);
void from_json(const nlohmann::ordered_json& json, RemoteId& id);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::RemoteId> {
  std::size_t operator()(const murra::v2::models::RemoteId& id) const noexcept {
    return std::hash<std::string>{}(id.value);
  }
};

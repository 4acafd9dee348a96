#pragma once
// The kind of a metric sample: the start or end of a timed phase (with the phase's id) or a
// single event. JSON: {"start": {"_0": "<UUID>"}}, {"end": {"_0": "<UUID>"}} or {"event": {}}.
// Pure value.
#include <Platform/Core/Uuid.h>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace orvik::metrics {

class MetricType {
 public:
  enum class Kind { start, end, event };

  static MetricType start(platform::Uuid id) { return MetricType(Kind::start, id); }
  static MetricType end(platform::Uuid id) { return MetricType(Kind::end, id); }
  static MetricType event() { return MetricType(Kind::event, std::nullopt); }

  Kind kind() const { return kind_; }
  /// The phase's id; absent for `event`.
  const std::optional<platform::Uuid>& id() const { return id_; }

  friend bool operator==(const MetricType&, const MetricType&) = default;

 private:
  MetricType(Kind kind, std::optional<platform::Uuid> id) : kind_(kind), id_(id) {}

  Kind kind_;
  std::optional<platform::Uuid> id_;
};

/// "start", "end" or "event".
std::string_view toString(const MetricType& type);
void to_json(nlohmann::json& json, const MetricType& type);

}  // namespace orvik::metrics

#pragma once
// One metric sample: its kind, what is measured (category), who measures it (subsystem) and
// when it was made. Pure value; equality compares the dates exactly.
#include <MetricsKit/MetricType.h>
#include <Platform/Core/Clock.h>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace orvik::metrics {

struct Metric {
  /// Stamped with the shared clock's current time.
  Metric(MetricType type, std::string category, std::string subsystem);
  Metric(MetricType type, std::string category, std::string subsystem, platform::WallTime date);

  MetricType type;
  std::string category;
  std::string subsystem;
  platform::WallTime date;

  friend bool operator==(const Metric&, const Metric&) = default;

  /// "Metric(type: start, category: ..., subsystem: ...)"; the date is not shown.
  std::string description() const;
  /// "metrics#<subsystem>#<category>_<kind>".
  std::string eventName() const;
};

/// {"type", "category", "subsystem", "date"}, the date in seconds since 2001-01-01T00:00:00Z.
void to_json(nlohmann::json& json, const Metric& metric);

}  // namespace orvik::metrics

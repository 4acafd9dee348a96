/*
 * Builds a metric sample and renders it as log text, an event name and a JSON object. The two text
 * forms use only the word for the kind, while the JSON carries the whole type with its phase id.
 */
#include <MetricsKit/Metric.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace orvik::metrics {

namespace {
// 2001-01-01T00:00:00Z, the reference date of the phone's date encoding, in Unix seconds.
constexpr double kReferenceDateUnixSeconds = 978307200.0;
}  // namespace

Metric::Metric(MetricType t, std::string c, std::string s)
    : Metric(t, std::move(c), std::move(s), platform::Clock::shared().now()) {}

Metric::Metric(MetricType t, std::string c, std::string s, platform::WallTime d)
    : type(t), category(std::move(c)), subsystem(std::move(s)), date(d) {}

std::string Metric::description() const {
  return fmt::format("Metric(type: {}, category: {}, subsystem: {})", toString(type), category, subsystem);
}

std::string Metric::eventName() const { return fmt::format("metrics#{}#{}_{}", subsystem, category, toString(type)); }

void to_json(nlohmann::json& json, const Metric& metric) {
  const double unixSeconds = std::chrono::duration<double>(metric.date.time_since_epoch()).count();
  json = nlohmann::json::object();
  json["type"] = metric.type;
  json["category"] = metric.category;
  json["subsystem"] = metric.subsystem;
  // Both values are in seconds, so the subtraction only moves the zero point: 978307202.5 is
  // written as 2.5, and dates before 2001 come out negative.
  json["date"] = unixSeconds - kReferenceDateUnixSeconds;
}

}  // namespace orvik::metrics

/*
 * Turns a sample's kind into its word and into JSON, where that word is the single key.
 */
#include <MetricsKit/MetricType.h>

#include <nlohmann/json.hpp>

namespace orvik::metrics {

std::string_view toString(const MetricType& type) {
  switch (type.kind()) {
    case MetricType::Kind::start:
      return "start";
    case MetricType::Kind::end:
      return "end";
    case MetricType::Kind::event:
      break;
  }
  return "event";
}

void to_json(nlohmann::json& json, const MetricType& type) {
  nlohmann::json inner = nlohmann::json::object();
  // An event has no id, so its inner object stays empty.
  if (type.id()) inner["_0"] = type.id()->uppercased();
  json = nlohmann::json::object();
  json[std::string(toString(type))] = std::move(inner);
}

}  // namespace orvik::metrics

#pragma once
// What callers of the metrics kit hold.
#include <MetricsKit/MetricType.h>

#include <string_view>

namespace orvik::metrics {

/// Any thread.
class MetricsKit {
 public:
  virtual ~MetricsKit() = default;
  virtual void sendMetric(const MetricType& type, std::string_view category, std::string_view subsystem) = 0;
};

}  // namespace orvik::metrics

#pragma once
// Where the metrics kit hands every encoded sample: the SDK's adapter over its event sender.
#include <string_view>

namespace orvik::metrics {

/// Called on the thread that sent the sample, never with the kit's lock held.
class MetricsEventSender {
 public:
  virtual ~MetricsEventSender() = default;
  virtual void sendEvent(std::string_view type, std::string_view value) = 0;
};

}  // namespace orvik::metrics

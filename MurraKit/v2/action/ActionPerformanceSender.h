#pragma once
// Where the performance tracker sends its events: one data point (attempt id, event type, the
// details as compact JSON text) to the performance-tracking service. The HTTP side implements
// it; the tracker never reads the answer, so a failure may be reported by returning or by
// throwing and is ignored either way.
//
// Implementations say their own thread rule; the tracker calls it from tasks on the I/O
// dispatcher.
#include <v2/models/LocalId.h>

#include <Platform/Core/Task.h>

#include <string>

namespace murra::v2::action {

class ActionPerformanceSender {
 public:
  virtual ~ActionPerformanceSender() = default;
  virtual platform::Task<void> sendDataPoint(models::LocalId attemptId, std::string eventType, std::string details) = 0;
};

}  // namespace murra::v2::action

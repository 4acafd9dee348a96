#pragma once
// The metrics kit's logger holder: one process-wide delegate, set by the kit's constructor.
#include <MetricsKit/MetricsLoggerDelegate.h>
#include <Primitives/KitLogger.h>

namespace orvik::metrics {

struct MetricsLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.MXMetrics";
};

using MetricsLogger = KitLogger<MetricsLoggerDelegate, MetricsLoggerTag>;

}  // namespace orvik::metrics

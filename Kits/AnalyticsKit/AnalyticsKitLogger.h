#pragma once
// The analytics kit's logger holder: one process-wide delegate, none until the manager's
// convenience constructor sets it. No event value, body or header ever reaches it.
#include <AnalyticsKit/AnalyticsKitLoggerDelegate.h>
#include <Primitives/KitLogger.h>

namespace orvik::analytics {

struct AnalyticsKitLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.AnalyticsKit";
};

using AnalyticsKitLogger = KitLogger<AnalyticsKitLoggerDelegate, AnalyticsKitLoggerTag>;

}  // namespace orvik::analytics

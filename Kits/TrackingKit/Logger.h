#pragma once
// The tracking kit's logger holder: one process-wide delegate, held strongly, none until the kit
// is built. No attribution token ever reaches it.
#include <Primitives/KitLogger.h>
#include <TrackingKit/TrackingKitLoggerDelegate.h>

namespace orvik::tracking {

struct LoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.Tracking";
};

using Logger = KitLogger<TrackingKitLoggerDelegate, LoggerTag>;

}  // namespace orvik::tracking

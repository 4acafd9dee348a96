#pragma once
// The tracking kit's logger holder: one process-wide delegate, held strongly, none until the kit
// is built. With no delegate nothing is logged and nothing else changes. No attribution token
// ever reaches it.
#include <Primitives/LogLevel.h>
#include <TrackingKit/TrackingKitLoggerDelegate.h>

#include <exception>
#include <memory>
#include <source_location>
#include <string_view>

namespace orvik::tracking {

/// Any thread: the delegate is read and replaced under a lock.
class Logger {
 public:
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.Tracking";

  static std::shared_ptr<TrackingKitLoggerDelegate> delegate();
  /// Replaces the delegate (nullptr removes it).
  static void setDelegate(std::shared_ptr<TrackingKitLoggerDelegate> delegate);

  static void log(LogLevel level, std::string_view message, std::string_view category, std::string_view function,
                  std::exception_ptr error = nullptr, std::source_location location = std::source_location::current());
};

}  // namespace orvik::tracking

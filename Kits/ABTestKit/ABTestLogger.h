#pragma once
// The A/B-test kit's logger holder: one process-wide delegate, held strongly, none until an engine
// is built. With no delegate nothing is logged and nothing else changes.
#include <ABTestKit/ABTestLoggerDelegate.h>
#include <Primitives/LogLevel.h>

#include <exception>
#include <memory>
#include <source_location>
#include <string_view>

namespace orvik {

/// Any thread: the delegate is read and replaced under a lock.
class ABTestLogger {
 public:
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.ABTest";

  static std::shared_ptr<ABTestLoggerDelegate> delegate();
  /// Replaces the delegate (nullptr removes it).
  static void setDelegate(std::shared_ptr<ABTestLoggerDelegate> delegate);

  /// Hands one line to the delegate, if any, under the kit's subsystem, with the caller's source
  /// file name (without its folders) and line.
  static void log(LogLevel level, std::string_view message, std::string_view category, std::string_view function,
                  std::exception_ptr error = nullptr, std::source_location location = std::source_location::current());
};

}  // namespace orvik

#pragma once
// The installation kit's logger holder: one process-wide delegate, held strongly, none until the
// facade sets it. With no delegate nothing is logged and nothing else changes.
#include <InstallationKit/InstallationKitLoggerDelegate.h>

#include <Primitives/LogLevel.h>

#include <exception>
#include <memory>
#include <source_location>
#include <string_view>

namespace orvik::installation {

/// Any thread: the delegate is read and replaced under a lock.
class Logger {
 public:
  static constexpr std::string_view kSubsystem = "com.orvik.InstallationKit";

  static std::shared_ptr<InstallationKitLoggerDelegate> delegate();
  /// Replaces the delegate (nullptr removes it).
  static void setDelegate(std::shared_ptr<InstallationKitLoggerDelegate> delegate);

  /// Hands one line to the delegate, if any, under the kit's subsystem, with the caller's source
  /// file name (without its folders) and line.
  static void log(LogLevel level, std::string_view message, std::string_view category, std::string_view function,
                  std::exception_ptr error = nullptr,
                  std::source_location location = std::source_location::current());
};

}  // namespace orvik::installation

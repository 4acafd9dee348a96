#pragma once
// Where the dynamic configuration kit's log lines go. The publishing SDK installs its logger as
// the one process-wide delegate at start; until then every line is dropped. Lines carry fixed
// function, file and line values so that they read the same wherever they are collected.
#include <Primitives/KitLogger.h>
#include <Primitives/LogLevel.h>

#include <exception>
#include <memory>
#include <string_view>

namespace orvik {

/// Called on whichever thread logs (an attempt's, or the one that builds the synchroniser).
class DynamicConfigurationSynchronizerLoggerDelegate {
 public:
  virtual ~DynamicConfigurationSynchronizerLoggerDelegate() = default;
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

struct ConfigurationSynchroniserLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.ConfigurationSynchronizer";
};

/// Any thread: the delegate is read and replaced under a lock and called outside it.
class ConfigurationSynchroniserLogger
    : public KitLogger<DynamicConfigurationSynchronizerLoggerDelegate, ConfigurationSynchroniserLoggerTag> {
 public:
  static constexpr std::string_view kCategory = "ConfigurationSynchronizer";

  /// One line under the kit's subsystem and category, with the given function, file and line;
  /// nothing when no delegate is set.
  static void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view function,
                  std::string_view file, int line) {
    if (auto target = delegate())
      target->log(level, message, std::move(error), kSubsystem, kCategory, function, file, line);
  }
};

}  // namespace orvik

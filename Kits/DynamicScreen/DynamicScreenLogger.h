#pragma once
// Where the presenter's log lines go. The publishing SDK installs its logger as the one
// process-wide delegate at start; until then every line is dropped. Lines carry the presenter's
// own file names ("DynamicScreen/DynamicScreenPresenter" ...) so that they read the same wherever
// they are collected.
#include <Primitives/KitLogger.h>
#include <Primitives/LogLevel.h>

#include <exception>
#include <memory>
#include <string_view>

namespace orvik {

/// Called on whichever thread logs (the main run loop for nearly every line).
class DynamicScreenLoggerDelegate {
 public:
  virtual ~DynamicScreenLoggerDelegate() = default;
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

struct DynamicScreenLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.DynamicScreen";
};

/// Any thread: the delegate is read and replaced under a lock and called outside it.
class DynamicScreenLogger : public KitLogger<DynamicScreenLoggerDelegate, DynamicScreenLoggerTag> {
 public:
  static constexpr std::string_view kCategory = "DynamicScreen";

  /// One line under the presenter's subsystem and category; nothing when no delegate is set.
  static void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view function,
                  std::string_view file, int line = 0) {
    if (auto target = delegate())
      target->log(level, message, std::move(error), kSubsystem, kCategory, function, file, line);
  }
};

}  // namespace orvik

#pragma once
// The logging module's delegate: one log requirement on the SDK's six-level scale.
#include <Logger/LoggerLogLevel.h>

#include <exception>
#include <string_view>

namespace orvik::logger {

/// Called on whichever thread logs.
class LoggerDelegate {
 public:
  virtual ~LoggerDelegate() = default;
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

}  // namespace orvik::logger

#pragma once
// Where the metrics kit's log lines go: the SDK logger adopts this.
#include <Primitives/LogLevel.h>

#include <exception>
#include <string_view>

namespace orvik::metrics {

/// Called on whichever thread logs (a caller of the kit, the I/O pool).
class MetricsLoggerDelegate {
 public:
  virtual ~MetricsLoggerDelegate() = default;

  /// One line: level, message, optional error (null when none), subsystem, category, the calling
  /// function's name, the source file name and the line number.
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

}  // namespace orvik::metrics

#pragma once
// Where the ledger kit's log lines go: the SDK logger adopts this.
#include <Primitives/LogLevel.h>

#include <exception>
#include <string_view>

namespace orvik::ledger {

/// Called on whichever thread logs (a refresh, purchase or claim, several at once): safe for that.
class LedgerKitLoggerDelegate {
 public:
  virtual ~LedgerKitLoggerDelegate() = default;

  /// One line: level, message, optional error (null when none), subsystem, category, the calling
  /// function's label, the source file name and the line number.
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

}  // namespace orvik::ledger

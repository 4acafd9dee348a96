/*
 * Holds one process-wide atomic flag, false at first, that the loggers test before they write a
 * line.
 */
#include <core/MurraLog.h>

#include <atomic>

namespace murra::core {
namespace {

std::atomic<bool>& installed() {
  static std::atomic<bool> flag{false};
  return flag;
}

}  // namespace

bool consoleLogDestinationInstalled() { return installed().load(std::memory_order_relaxed); }

// The exchange returns the previous value, so of several racing callers just one gets true.
bool installConsoleLogDestination() { return !installed().exchange(true); }

void uninstallConsoleLogDestinationForTesting() { installed().store(false); }

}  // namespace murra::core

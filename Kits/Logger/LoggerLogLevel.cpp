/*
 * Converts integers and kit levels to the six-level scale.
 */
#include <Logger/LoggerLogLevel.h>

#include <algorithm>

namespace orvik::logger {

std::optional<LogLevel> logLevelFromRawValue(int raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<LogLevel>(raw);
}

LogLevel fromKitLevel(orvik::LogLevel level) {
  const auto it = std::find(kAllLogLevels.begin(), kAllLogLevels.end(), level);
  // A level missing from the list counts as position 0 and so becomes debug (0 + 1).
  const int position = it == kAllLogLevels.end() ? 0 : static_cast<int>(it - kAllLogLevels.begin());
  return static_cast<LogLevel>(position + 1);
}

}  // namespace orvik::logger

/*
 * Converts log levels to and from integers, with JSON decoding relying on the same table lookup.
 */
#include <Primitives/LogLevel.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace orvik {

std::optional<LogLevel> logLevelFromRawValue(int raw) {
  for (LogLevel level : kAllLogLevels) {
    if (rawValue(level) == raw) return level;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, const LogLevel& level) { json = rawValue(level); }

void from_json(const nlohmann::json& json, LogLevel& level) {
  if (!json.is_number_integer())
    throw platform::json::JsonError("log level: expected an integer, found " + std::string(json.type_name()));
  const auto raw = json.get<std::int64_t>();
  // Range is checked before narrowing: 4294967306 (2^32 + 10) would otherwise wrap to 10 and
  // decode as debug.
  const auto decoded = raw >= INT32_MIN && raw <= INT32_MAX ? logLevelFromRawValue(static_cast<int>(raw))
                                                            : std::nullopt;
  if (!decoded) throw platform::json::JsonError("log level: " + std::to_string(raw) + " is not a log level");
  // Assigned only after a match, so a throw leaves the caller's level unchanged.
  level = *decoded;
}

}  // namespace orvik

#pragma once
// The severity every kit's logger delegate carries. Stored and coded as its bare integer
// (10, 20, 30, 40, 50); the SDK logger maps it by position onto its own scale.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>

namespace orvik {

enum class LogLevel : int {
  debug = 10,
  info = 20,
  warning = 30,
  error = 40,
  critical = 50,
};

/// Every level, in order of severity.
inline constexpr std::array<LogLevel, 5> kAllLogLevels{LogLevel::debug, LogLevel::info, LogLevel::warning,
                                                       LogLevel::error, LogLevel::critical};

constexpr int rawValue(LogLevel level) { return static_cast<int>(level); }
/// The level with that raw value; nothing for any other integer.
std::optional<LogLevel> logLevelFromRawValue(int raw);

/// Encoded as the bare number.
void to_json(nlohmann::json& json, const LogLevel& level);
/// Decoded from a bare integer; another number, or another type, throws platform::json::JsonError.
void from_json(const nlohmann::json& json, LogLevel& level);

}  // namespace orvik

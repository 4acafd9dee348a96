#pragma once
// The SDK logger's six-level scale, and the kits' five levels mapped onto it by position plus one
// (no kit level maps to verbose). `OrvikLogLevel` is the public twin handed to the app: same
// cases, same raw values 0...5.
#include <Primitives/LogLevel.h>

#include <optional>

namespace orvik::logger {

enum class LogLevel : int { verbose = 0, debug = 1, info = 2, warning = 3, error = 4, critical = 5 };

constexpr int rawValue(LogLevel level) { return static_cast<int>(level); }
/// The level with that raw value; nothing outside 0...5.
std::optional<LogLevel> logLevelFromRawValue(int raw);
/// debug -> debug, info -> info, warning -> warning, error -> error, critical -> critical.
LogLevel fromKitLevel(orvik::LogLevel level);

}  // namespace orvik::logger

namespace orvik {
using OrvikLogLevel = logger::LogLevel;
}  // namespace orvik

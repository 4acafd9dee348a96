#pragma once
// The public environment: production (0) or development (1). Pure value.
#include <optional>
#include <ostream>
#include <string_view>

namespace orvik {

enum class OrvikEnvironment : int { production = 0, development = 1 };

/// "PROD" or "DEV": the text wherever the value is written into text.
std::string_view description(OrvikEnvironment environment);

constexpr int rawValue(OrvikEnvironment environment) { return static_cast<int>(environment); }
/// Nothing for any integer but 0 and 1.
std::optional<OrvikEnvironment> orvikEnvironmentFromRawValue(int raw);

inline std::ostream& operator<<(std::ostream& out, OrvikEnvironment environment) {
  return out << description(environment);
}

}  // namespace orvik

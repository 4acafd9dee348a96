#pragma once
// Which backend family the kits talk to: production or development. Stored as an integer
// (prod 0, dev 1); described as "PROD" or "DEV".
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik {

enum class OrvikCoreEnvironment : std::int64_t {
  prod = 0,
  dev = 1,
};

constexpr std::int64_t rawValue(OrvikCoreEnvironment environment) { return static_cast<std::int64_t>(environment); }
/// The environment with that raw value; nothing for any other integer.
std::optional<OrvikCoreEnvironment> environmentFromRawValue(std::int64_t raw);
/// "PROD" or "DEV".
std::string_view description(OrvikCoreEnvironment environment);

}  // namespace orvik

/*
 * Maps stored integers to environments and environments to their names; an unknown integer gives
 * nothing rather than falling back to an environment.
 */
#include <OrvikCore/OrvikCoreEnvironment.h>

namespace orvik {

std::optional<OrvikCoreEnvironment> environmentFromRawValue(std::int64_t raw) {
  switch (raw) {
    case 0:
      return OrvikCoreEnvironment::prod;
    case 1:
      return OrvikCoreEnvironment::dev;
    default:
      return std::nullopt;
  }
}

std::string_view description(OrvikCoreEnvironment environment) {
  return environment == OrvikCoreEnvironment::prod ? "PROD" : "DEV";
}

}  // namespace orvik

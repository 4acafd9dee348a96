/*
 * Maps the environment to its text and a raw integer back to it; a 2 gives nothing, not a default.
 */
#include <Logger/OrvikEnvironment.h>

namespace orvik {

std::string_view description(OrvikEnvironment environment) {
  return environment == OrvikEnvironment::production ? "PROD" : "DEV";
}

std::optional<OrvikEnvironment> orvikEnvironmentFromRawValue(int raw) {
  switch (raw) {
    case 0:
      return OrvikEnvironment::production;
    case 1:
      return OrvikEnvironment::development;
    default:
      return std::nullopt;
  }
}

}  // namespace orvik

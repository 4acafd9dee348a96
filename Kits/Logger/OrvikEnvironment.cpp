#include <Logger/OrvikEnvironment.h>

namespace orvik {

std::string_view description(OrvikEnvironment environment) {
  return environment == OrvikEnvironment::production ? "PROD" : "DEV";
}

}  // namespace orvik

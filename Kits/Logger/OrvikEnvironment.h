#pragma once
// The public environment: production (0) or development (1). Pure value.
#include <string_view>

namespace orvik {

enum class OrvikEnvironment : int { production = 0, development = 1 };

/// "PROD" or "DEV".
std::string_view description(OrvikEnvironment environment);

}  // namespace orvik

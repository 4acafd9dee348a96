#pragma once
// The profile package's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace murra {
PLATFORM_MODULE_LOGGER(profileLog, "com.orvik.murra", "Profile")
}  // namespace murra

#pragma once
// The activities package's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace murra {
PLATFORM_MODULE_LOGGER(activityLog, "com.orvik.murra", "Activities")
}  // namespace murra

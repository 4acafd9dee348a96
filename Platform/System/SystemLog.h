#pragma once
// The System module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform::system {
PLATFORM_MODULE_LOGGER(systemLog, "com.velloro.dotwell", "System")
}  // namespace platform::system

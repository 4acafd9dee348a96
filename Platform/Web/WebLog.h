#pragma once
// The web module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(webLog, "com.velloro.dotwell", "Web")
}  // namespace platform

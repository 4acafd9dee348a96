#pragma once
// The Core module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(coreLog, "com.velloro.dotwell", "Core")
}  // namespace platform

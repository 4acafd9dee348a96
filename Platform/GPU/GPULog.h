#pragma once
// The GPU module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(gpuLog, "com.velloro.dotwell", "GPU")
}  // namespace platform

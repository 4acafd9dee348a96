#pragma once
// The UI module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(uiLog, "com.velloro.dotwell", "UI")
}  // namespace platform

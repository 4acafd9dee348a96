#pragma once
// The Media module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(mediaLog, "com.velloro.dotwell", "Media")
}  // namespace platform

#pragma once
// The Net module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(netLog, "com.velloro.dotwell", "Net")
}  // namespace platform

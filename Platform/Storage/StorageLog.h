#pragma once
// The Storage module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(storageLog, "com.velloro.dotwell", "Storage")
}  // namespace platform

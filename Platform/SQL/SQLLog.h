#pragma once
// The SQL module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(sqlLog, "com.velloro.dotwell", "SQL")
}  // namespace platform

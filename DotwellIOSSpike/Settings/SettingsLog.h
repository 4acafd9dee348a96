#pragma once
// The Settings module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(settingsLog, "com.velloro.dotwell", "Settings")
}  // namespace dotwell

#pragma once
// The Saves module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(savesLog, "com.velloro.dotwell", "Saves")
}  // namespace dotwell

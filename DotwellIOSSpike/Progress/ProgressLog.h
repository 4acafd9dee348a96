#pragma once
// The progress stores' logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(progressLog, "com.velloro.dotwell", "Progress")
}  // namespace dotwell

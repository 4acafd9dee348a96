#pragma once
// The BoardModel module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(boardModelLog, "com.velloro.dotwell", "BoardModel")
}  // namespace dotwell

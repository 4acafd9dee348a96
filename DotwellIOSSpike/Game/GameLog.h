#pragma once
// The game screen's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(gameLog, "com.velloro.dotwell", "Game")
}  // namespace dotwell

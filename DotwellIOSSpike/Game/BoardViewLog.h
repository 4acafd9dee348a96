#pragma once
// The board view's logger: the app's subsystem, category "board".
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(boardViewLog, "com.velloro.dotwell", "board")
}

#pragma once
// The BoardRender module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(boardRenderLog, "com.velloro.dotwell", "BoardRender")
}  // namespace dotwell

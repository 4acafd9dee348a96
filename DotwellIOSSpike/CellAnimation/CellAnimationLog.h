#pragma once
// The CellAnimation module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(cellAnimationLog, "com.velloro.dotwell", "CellAnimation")
}  // namespace dotwell

#pragma once
// The results role's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(resultsLog, "com.velloro.dotwell", "Results")
}  // namespace dotwell

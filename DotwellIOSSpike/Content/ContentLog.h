#pragma once
// The Content module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(contentLog, "com.velloro.dotwell", "Content")
}  // namespace dotwell

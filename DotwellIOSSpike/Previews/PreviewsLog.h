#pragma once
// The Previews module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(previewsLog, "com.velloro.dotwell", "Previews")
}  // namespace dotwell

#pragma once
// The Images module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform {
PLATFORM_MODULE_LOGGER(imagesLog, "com.velloro.dotwell", "Images")
}  // namespace platform

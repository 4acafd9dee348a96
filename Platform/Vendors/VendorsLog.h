#pragma once
// The Vendors module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace platform::vendors {
PLATFORM_MODULE_LOGGER(vendorsLog, "com.velloro.dotwell", "Vendors")
}  // namespace platform::vendors

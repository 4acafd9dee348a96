#pragma once
// The Services module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell::services {
PLATFORM_MODULE_LOGGER(servicesLog, "com.velloro.dotwell.services", "Services")
}  // namespace dotwell::services

#pragma once
// The admin panel's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell::admin {
PLATFORM_MODULE_LOGGER(adminLog, "com.velloro.dotwell", "Admin")
}  // namespace dotwell::admin

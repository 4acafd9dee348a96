#pragma once
// The project package's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace murra {
PLATFORM_MODULE_LOGGER(projectLog, "com.orvik.murra", "Project")
}  // namespace murra

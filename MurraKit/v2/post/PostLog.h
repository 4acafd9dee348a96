#pragma once
// The post package's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace murra {
PLATFORM_MODULE_LOGGER(postLog, "com.orvik.murra", "Post")
}  // namespace murra

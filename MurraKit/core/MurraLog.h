#pragma once
// The community library's loggers, one per package (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace murra {
PLATFORM_MODULE_LOGGER(databaseLog, "com.orvik.murra", "Database")
PLATFORM_MODULE_LOGGER(actionLog, "com.orvik.murra", "Actions")
PLATFORM_MODULE_LOGGER(remoteFileLog, "com.orvik.murra", "RemoteFileSystem")
PLATFORM_MODULE_LOGGER(networkLog, "com.orvik.murra", "Network")
PLATFORM_MODULE_LOGGER(facadeLog, "com.orvik.murra", "MurraKit")
}  // namespace murra

#pragma once
// The community bridge's and the account's logger.
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(communityLog, "com.velloro.dotwell", "Community")
}

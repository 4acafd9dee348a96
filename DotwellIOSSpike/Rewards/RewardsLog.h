#pragma once
// The reward panels' logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(rewardsLog, "com.velloro.dotwell", "Rewards")
}  // namespace dotwell

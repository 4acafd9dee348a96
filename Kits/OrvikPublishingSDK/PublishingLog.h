#pragma once
// The OrvikPublishingSDK module's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace orvik {
PLATFORM_MODULE_LOGGER(publishingLog, "com.orvik.OrvikPublishingSDK", "OrvikPublishingSDK")
}  // namespace orvik

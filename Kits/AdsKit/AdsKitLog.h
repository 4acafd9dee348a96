#pragma once
// The advertising kit's logger (the scheme is in Platform/Core/README.md, "Logging").
#include <Platform/Core/Log.h>

namespace orvik {
PLATFORM_MODULE_LOGGER(adsKitLog, "com.orvik.OrvikPublishingSDK", "AdsKit")
}  // namespace orvik

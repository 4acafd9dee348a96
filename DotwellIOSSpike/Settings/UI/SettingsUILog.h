#pragma once
// The settings screens' logger (the scheme is in Platform/Core/README.md, "Logging"). Nothing
// secret is written: no token, no account id.
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(settingsUILog, "com.velloro.dotwell", "SettingsUI")
}  // namespace dotwell

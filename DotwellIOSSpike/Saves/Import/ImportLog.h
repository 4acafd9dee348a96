#pragma once
// The import's logger (the scheme is in Platform/Core/README.md, "Logging"). Every line starts
// with "[UnityMigrator]".
#include <Platform/Core/Log.h>

namespace dotwell {
PLATFORM_MODULE_LOGGER(importLog, "com.velloro.dotwell", "UnityMigrator")
}  // namespace dotwell

/*
 * Declares `createLog()`, through which the new draft sheet reports failed imports.
 */
#pragma once
#include <Platform/Core/Log.h>

PLATFORM_MODULE_LOGGER(createLog, "com.velloro.dotwell", "Create")

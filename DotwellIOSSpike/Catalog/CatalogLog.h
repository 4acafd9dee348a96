/*
 * Declares the catalog's log channel through the platform's module logger macro.
 */
#pragma once
#include <Platform/Core/Log.h>

PLATFORM_MODULE_LOGGER(catalogLog, "com.velloro.dotwell", "Catalog")

/*
 * Declares the logger that the daily pictures' code reports through.
 */
#pragma once
#include <Platform/Core/Log.h>

PLATFORM_MODULE_LOGGER(dailyLog, "com.velloro.dotwell", "Daily")

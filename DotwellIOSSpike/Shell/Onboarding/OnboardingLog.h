#pragma once
// The immersive onboarding's log lines (the pick view's loads, the launch loader's errors).
#include <Platform/Core/Log.h>

namespace dotwell {

PLATFORM_MODULE_LOGGER(onboardingLog, "com.velloro.dotwell", "Onboarding")

}  // namespace dotwell

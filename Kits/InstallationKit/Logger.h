#pragma once
// The installation kit's logger holder: one process-wide delegate, held strongly, none until the
// facade sets it.
#include <InstallationKit/InstallationKitLoggerDelegate.h>
#include <Primitives/KitLogger.h>

namespace orvik::installation {

struct LoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.InstallationKit";
};

using Logger = KitLogger<InstallationKitLoggerDelegate, LoggerTag>;

}  // namespace orvik::installation

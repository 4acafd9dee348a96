#pragma once
// The A/B-test kit's logger holder: one process-wide delegate, held strongly, none until an engine
// is built.
#include <ABTestKit/ABTestLoggerDelegate.h>
#include <Primitives/KitLogger.h>

namespace orvik {

struct ABTestLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.ABTest";
};

using ABTestLogger = KitLogger<ABTestLoggerDelegate, ABTestLoggerTag>;

}  // namespace orvik

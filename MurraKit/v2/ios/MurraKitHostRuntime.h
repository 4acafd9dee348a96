#pragma once
// The host's run time, handed to the library. The library carries its own copy of the platform
// layer (linked in privately), so without this its "main run loop", shared clock and app
// container would be its own: observation blocks would never run on the app's main loop, its
// timers would ignore the app's (test) clock, and its database would open outside the app's
// container. The app calls `adopt` once, before anything else of the library.
#include <MurraKitExport.h>

#include <memory>
#include <string>

namespace platform {
class Clock;
class RunLoop;
}  // namespace platform

class MURRAKIT_EXPORT MurraKitHostRuntime {
 public:
  /// The library's main run loop becomes `mainLoop`, its shared clock `clock` and its container
  /// the one at `containerRoot` (created if needed; left alone when empty). The host keeps the
  /// loop and the clock alive until `release`.
  static void adopt(platform::RunLoop* mainLoop, std::shared_ptr<platform::Clock> clock,
                    const std::string& containerRoot);
  /// Back to the library's own loop and clock (before the host's go, as tests do).
  static void release();
};

#pragma once
// Keeps a host from leaving a dead screen. A host draws from its display link when the window
// stack needs display; should that chain ever break (a frame request lost, a link that stopped
// ticking, a frame that failed to reach the screen), the person sees a frozen window although the
// app runs on. The watchdog looks at the stack on its own timer, apart from the host's link: when
// the stack has needed display for `kStallSeconds` and no frame was drawn meanwhile, it has the
// host draw one and logs it as a warning, naming the host.
//
// A declarative tree can stall before it reaches the stack: its state changed but its rebuild was
// never run, so nothing asks for display. The watchdog rebuilds such a tree once its change has
// waited `kStallSeconds`, logs it, and draws.
//
// The stall is measured from the first check that saw the stack needing display, so a change is
// drawn by the watchdog at most `kStallSeconds + kCheckInterval` after it was made. A host that
// draws normally tells `frameDrawn` after every frame and is never disturbed.
//
// Lives on the main run loop; its timer is armed through `Clock::shared()`, so a virtual clock
// drives it in tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class FrameWatchdog {
 public:
  static constexpr double kStallSeconds = 1.0;
  static constexpr double kCheckInterval = 0.25;

  struct Options {
    /// Named in the log line ("window", "headless").
    std::string host;
    /// Draws a frame now, whatever the host's own pacing thinks (and calls `frameDrawn`).
    std::function<void()> drawFrame;
    /// Whether the screen shows something stale; by default the shared window stack's
    /// `needsDisplay()`.
    std::function<bool()> needsFrame = {};
  };

  explicit FrameWatchdog(Options options);
  /// Stops.
  ~FrameWatchdog();
  FrameWatchdog(const FrameWatchdog&) = delete;
  FrameWatchdog& operator=(const FrameWatchdog&) = delete;

  /// Starts the checks (again after `stop`); does nothing while running.
  void start();
  void stop();
  bool isRunning() const;

  /// The host drew a frame: whatever was pending is on the screen.
  void frameDrawn();

  /// How many frames the watchdog had to draw.
  std::uint64_t rescuedFrameCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::ui

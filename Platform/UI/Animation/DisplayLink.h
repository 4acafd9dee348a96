#pragma once
// A timer that calls back once per display frame, for drawing that follows the clock. Frames fall
// on a steady grid of 1/fps seconds from when the link started (or last changed rate or resumed),
// armed through `Clock::shared()` on the main run loop, so a virtual clock drives it in tests. A
// late frame skips the frames it missed rather than delivering them in a burst.
// Lives on the main run loop.
#include <Platform/Core/Clock.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

class DisplayLink {
 public:
  static constexpr int kNativeFramesPerSecond = 60;

  explicit DisplayLink(std::function<void(const DisplayLink&)> tick);
  /// Invalidates.
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  /// Starts ticking (unless paused); does nothing once started or after `invalidate`.
  void start();
  /// Stops for good; the callback is never called again. Safe to call from the callback.
  void invalidate();
  bool isValid() const;

  /// A paused link keeps its place but does not tick; resuming starts a fresh frame grid from now.
  void setPaused(bool paused);
  bool isPaused() const;

  /// 0 means the native rate (60); rates above the native one are held to it. Throws
  /// std::invalid_argument for a negative rate.
  void setPreferredFramesPerSecond(int fps);
  int preferredFramesPerSecond() const;

  /// Media time (seconds) of the frame being delivered, or of the last one.
  double timestamp() const;
  /// Media time (seconds) of the next frame.
  double targetTimestamp() const;
  /// Seconds between frames.
  double duration() const;

 private:
  struct State;
  void arm();
  void disarm();
  void fire();

  std::shared_ptr<State> state_;
};

}  // namespace platform::ui

#pragma once
// The pattern engine: started once and kept running, it makes a player for each pattern. The
// platform may stop it (the stopped handler is told) or reset it (the reset handler is told and
// must start it again); here the haptic device's triggers play that part.
//
// Lives on the main loop; its handlers are called on whatever thread the platform uses, so an
// owner that lives on the main loop hops there from them.
#include <Platform/Media/HapticPattern.h>

#include <functional>
#include <memory>

namespace platform::media {

class HapticPatternPlayer;

class HapticEngine {
 public:
  enum class StoppedReason { AudioSessionInterrupt, ApplicationSuspended, IdleTimeout, SystemError };
  using StoppedHandler = std::function<void(StoppedReason)>;
  using ResetHandler = std::function<void()>;

  /// Throws MediaError when the device does not support haptics.
  HapticEngine();
  ~HapticEngine();
  HapticEngine(const HapticEngine&) = delete;
  HapticEngine& operator=(const HapticEngine&) = delete;

  /// Throws MediaError when the device refuses to start.
  void start();
  void stop();
  bool isRunning() const;

  void setStoppedHandler(StoppedHandler handler);
  void setResetHandler(ResetHandler handler);

  /// A player of `pattern`. Throws MediaError when the engine is not running.
  std::unique_ptr<HapticPatternPlayer> makePlayer(const HapticPattern& pattern);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

/// Plays one pattern. Lives on the main loop, like its engine.
class HapticPatternPlayer {
 public:
  /// Starts the pattern `atTime` seconds from now (0: at once). Throws MediaError when the
  /// engine stopped since the player was made.
  void start(double atTime);
  /// Stops it (nothing when it is not playing).
  void stop(double atTime);
  bool isPlaying() const { return playing_; }

 private:
  friend class HapticEngine;
  HapticPatternPlayer(std::shared_ptr<HapticEngine::State> engine, HapticPattern pattern)
      : engine_(std::move(engine)), pattern_(std::move(pattern)) {}

  std::shared_ptr<HapticEngine::State> engine_;
  HapticPattern pattern_;
  bool playing_ = false;
};

}  // namespace platform::media

#pragma once
// The app's touch feedback: light, medium and heavy impact taps, and (where the hardware
// supports haptics) transient and continuous patterns with an intensity and a sharpness, which
// fall back to taps when there is no engine or it cannot start. Every request is counted, so a
// button adds its default light tap only when its own action asked for no haptic; with haptics
// off in the settings store nothing is felt, but requests are still counted.
//
// Lives on the main loop. The engine's stopped and reset handlers may be called on any thread;
// they hop to the main loop before they touch the player.
#include <Platform/Media/HapticEngine.h>
#include <Platform/Media/ImpactFeedbackGenerator.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace dotwell {

class SettingsStore;

class HapticsPlayer {
 public:
  static HapticsPlayer& shared();
  /// Replaces the shared player (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::unique_ptr<HapticsPlayer> player);

  explicit HapticsPlayer(SettingsStore& settings);
  ~HapticsPlayer();
  HapticsPlayer(const HapticsPlayer&) = delete;
  HapticsPlayer& operator=(const HapticsPlayer&) = delete;

  /// One tap of `style` (counted; felt only with haptics on).
  void impact(platform::media::ImpactStyle style);
  /// One short pattern; without a running engine, a tap chosen by intensity: above 0.5 heavy,
  /// above 0.3 medium, else light.
  void playTransient(float intensity, float sharpness);
  /// A buzz of `duration` seconds at `level`; without a running engine, one heavy tap. A
  /// duration not above 0 gives nothing (but is counted).
  void playContinuous(float level, double duration);
  /// Ends the running continuous pattern, if any. Not counted.
  void stopContinuous();
  /// Runs `action`, then adds a light tap when it made no haptic request of its own.
  void withDefaultTap(const std::function<void()>& action);

  std::int64_t requestSequence() const;
  bool hasEngine() const;
  bool engineStarted() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace dotwell

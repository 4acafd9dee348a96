#pragma once
// The feedback the kit's controls give, in one place: the "click" sound, the haptic requests and
// the press action of the 3D buttons. Everything goes to the settings players (SFXPlayer,
// HapticsPlayer), which obey the user's sound and haptics switches themselves.
//
// Press action: the click first (when the button plays sounds), then the action, wrapped in the
// default tap when the button plays haptics — the light tap is added only when the action asked
// for no haptic of its own.
//
// Tests replace the shared instance with a subclass that records what was asked. Lives on the
// main loop.
#include <Platform/Media/HapticPattern.h>

#include <functional>
#include <memory>

namespace dotwell {

class KitFeedback {
 public:
  static KitFeedback& shared();
  /// Replaces the shared instance (tests); nullptr goes back to the players.
  static void setShared(std::unique_ptr<KitFeedback> feedback);

  KitFeedback() = default;
  virtual ~KitFeedback() = default;
  KitFeedback(const KitFeedback&) = delete;
  KitFeedback& operator=(const KitFeedback&) = delete;

  /// The effect "click" at pitch 1.0 and volume 0.4.
  virtual void playClick();
  /// Runs `action`; adds a light tap when it requested no haptic itself.
  virtual void withDefaultTap(const std::function<void()>& action);
  /// One impact of `style` (counted by the haptics player even with haptics off).
  virtual void impact(platform::media::ImpactStyle style);
  void lightTap() { impact(platform::media::ImpactStyle::Light); }

  /// The press action of the kit's 3D buttons.
  static void press(bool playsSFX, bool playsHaptics, const std::function<void()>& action);
};

}  // namespace dotwell

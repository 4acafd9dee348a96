#pragma once
// The board's sound and haptic cues. `BoardCues::settingsPlayers()` plays them through the app's
// sound-effect and haptics players, which honour the user's switches; tests hand in a recorder.
// Main loop.
#include <memory>
#include <string>

namespace dotwell {

class BoardCues {
 public:
  virtual ~BoardCues() = default;
  /// A named effect ("click", "applause", "swoosh2", "complete", "fanfare", "whistle").
  virtual void play(const std::string& name, float pitch, float volume) = 0;
  /// The throttled paint pop at a random pitch.
  virtual void playPop() = 0;
  virtual void playTransient(float intensity, float sharpness) = 0;
  /// One medium impact (counted as a haptic request even when haptics are off).
  virtual void mediumImpact() = 0;

  /// Cues through SFXPlayer::shared() and HapticsPlayer::shared(), looked up at each cue.
  static std::shared_ptr<BoardCues> settingsPlayers();
};

}  // namespace dotwell

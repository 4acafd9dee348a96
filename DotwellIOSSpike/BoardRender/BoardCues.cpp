// The board's cues through the app's players.
#include <BoardRender/BoardCues.h>

#include <Platform/Media/HapticPattern.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>

namespace dotwell {

namespace {

// Turns each of the board's cue calls into one call on the app's shared sound or haptics player,
// keeping no state of its own, so every instance that settingsPlayers() makes drives the same
// players and they can be swapped freely.
class SettingsPlayerCues final : public BoardCues {
 public:
  void play(const std::string& name, float pitch, float volume) override {
    SFXPlayer::shared().play(name, pitch, volume);
  }
  void playPop() override { SFXPlayer::shared().playPop(); }
  void playTransient(float intensity, float sharpness) override {
    HapticsPlayer::shared().playTransient(intensity, sharpness);
  }
  void mediumImpact() override { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium); }
};

}  // namespace

std::shared_ptr<BoardCues> BoardCues::settingsPlayers() { return std::make_shared<SettingsPlayerCues>(); }

}  // namespace dotwell

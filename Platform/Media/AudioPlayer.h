#pragma once
// A streamed player of one audio file (music from the app package or the caches folder): it
// decodes a block at a time while it plays, converts to the engine's rate and channels on the
// fly, loops a given number of times (or for ever), and ramps its volume over time.
//
// Volume ramps follow the shared clock read when the player was opened: `volume()` is the ramp's
// value at the clock's current time, and the mixer applies the same value, so a virtual clock
// steps fades deterministically. Several players may play through one engine at once (a
// cross-fade is one fading in while another fades out).
//
// The player holds its engine weakly (the engine holds a playing player): whoever owns the
// engine keeps it alive; a player whose engine is gone does not play.
//
// Control calls come from any one thread at a time (the app uses the main loop); the engine's
// audio thread decodes under the player's own lock. A decoding error ends the playback silently
// (logged), never inside the audio thread's caller.
#include <Platform/Core/Clock.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/AudioStream.h>

#include <filesystem>
#include <memory>

namespace platform::media {

class AudioPlayer final : public AudioStream, public std::enable_shared_from_this<AudioPlayer> {
 public:
  /// Opens `path` for playing through `engine`. Throws MediaError when the file cannot be
  /// opened or decoded, std::invalid_argument for a null engine.
  static std::shared_ptr<AudioPlayer> open(const std::filesystem::path& path, std::shared_ptr<AudioEngine> engine);
  ~AudioPlayer() override;

  /// How many times to repeat after the first play; negative repeats for ever. Default 0.
  void setNumberOfLoops(int loops);
  int numberOfLoops() const;

  /// Attaches to the engine and starts it. False (and not playing) when the engine cannot start
  /// or no longer exists.
  bool play();
  /// Detaches from the engine; the position is kept.
  void stop();
  /// True from play() until stop() or the end of the last loop.
  bool isPlaying() const;

  /// The volume now (the ramp's value at the clock's time).
  float volume() const;
  /// Ramps from the current volume to `volume` (clamped to 0...1) over `fadeDuration`; at once
  /// when it is zero or less. A new call replaces a ramp in progress from where it stands.
  void setVolume(float volume, Nanoseconds fadeDuration = Nanoseconds::zero());

  /// The file's length in seconds.
  double duration() const;

  void mixInto(std::span<float> out, const AudioFormat& format) override;

  struct Impl;
  explicit AudioPlayer(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media

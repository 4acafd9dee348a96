#pragma once
// The app's short sound cues ("pop", "click", "complete"...), played with low latency on a fixed
// pool of eight mixer voices.
//
// Every effect of the app package is decoded once at start and converted to the mixer's format
// (that of the "pop" effect), so no cue decodes, allocates or converts anything; "pop" and
// "bubblePop" also get one resampled copy per entry of their pitch tables. Callers on the main
// loop ask by key; the request is dropped when sound effects are off in the settings store,
// while the app is inactive, or when no effect has that key. Accepted requests run on the
// "com.velloro.dotwell.sfx-playback" serial queue, which alone touches the voices and the
// engine's start and pause: each cue takes the next voice in turn, so a ninth overlapping cue
// cuts off the oldest. Painted-cell pops are throttled to one per 16 ms of request time.
//
// Entry points: main loop. State: the playback queue (the effect maps are filled before the
// first request and only read afterwards).
#include <Platform/Core/SerialQueue.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dotwell {

class SettingsStore;

class SFXPlayer {
 public:
  static constexpr std::array<float, 12> popPitches{0.4204f, 0.5f, 0.5612f, 0.5946f, 0.6674f, 0.7492f,
                                                    0.8909f, 1.0f, 1.1225f, 1.3348f, 1.4983f, 1.6818f};
  static constexpr std::array<float, 9> bubblePitches{0.63f,   0.7071f, 0.7937f, 0.8909f, 1.0f,
                                                      1.1225f, 1.2599f, 1.4142f, 1.5874f};
  static constexpr int kVoiceCount = 8;
  /// Pops closer together than this (in request time) are dropped.
  static constexpr double kPopInterval = 0.016;

  /// Makes the engine the voices play on, in the format every effect was converted to.
  using EngineFactory =
      std::function<std::shared_ptr<platform::media::AudioEngine>(const platform::media::AudioFormat&)>;

  static SFXPlayer& shared();
  /// Replaces the shared player (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::unique_ptr<SFXPlayer> player);

  /// Loads every effect from `bundle` ("sounds/<name>.wav", else ".mp3") and starts the engine.
  /// A missing "pop" effect leaves the player without voices: it never plays anything.
  SFXPlayer(SettingsStore& settings, platform::Bundle& bundle, EngineFactory makeEngine = {});
  ~SFXPlayer();
  SFXPlayer(const SFXPlayer&) = delete;
  SFXPlayer& operator=(const SFXPlayer&) = delete;

  /// Plays effect `name` at `pitch` (only table entries of "pop" and "bubblePop" change the
  /// sound) and `volume`.
  void play(std::string name, float pitch, float volume);
  /// The painted-cell cue: a random pitch of `popPitches`, a volume in 0.2...0.3, throttled.
  void playPop();
  /// A random pitch of `bubblePitches` at a volume in 0.7...0.9.
  void playBubblePop();

  /// The app resigned or regained the active state (the shell forwards these).
  void applicationWillResignActive();
  void applicationDidBecomeActive();

  /// The scene phase's word for the shared player: handed to it when one exists, and otherwise
  /// kept for the one made later (which then starts inactive, its device closed until a cue
  /// plays while active). Never makes a player: a quit or a minimise before the first sound does
  /// not open the audio device only to pause it.
  static void applicationActiveChanged(bool active);
  /// The shared player when one was made, else null.
  static SFXPlayer* existing();

  // For tests and diagnostics.
  const platform::SerialQueue& playbackQueue() const;
  /// The engine, or null when "pop" did not load.
  std::shared_ptr<platform::media::AudioEngine> engine() const;
  bool hasEffect(std::string_view name) const;
  /// The buffer a request for (name, pitch) would play, or null.
  std::shared_ptr<const platform::media::AudioBuffer> bufferFor(std::string_view name, float pitch) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace dotwell

#pragma once
// The mixer: a fixed pool of voices that each play one buffer at a time, plus attached streams
// (music players), summed, clipped and sent to an SDL2 audio device in the engine's format.
//
// - Voices are created with the engine and never per cue. `scheduleBuffer` starts a buffer on a
//   voice at once, cutting off whatever that voice was playing; `play` picks an idle voice, else
//   interrupts the one that started longest ago. A buffer must already be in the engine's format
//   (convert it when loading: AudioBuffer::converted); any other is refused, never played as is.
// - `start` opens the device on first use (SDL_AUDIODRIVER chooses the driver; with none set and
//   no usable device, the silent "dummy" driver is used, so headless runs take the same path),
//   resumes a paused one; `pause` holds the output; `stop` closes the device.
// - Manual rendering (`manualRendering`): no device is opened; `start` only marks the engine
//   running and the owner pulls output with `render` (tests, offline checks, benchmarks).
//
// Any thread may call. The device's callback mixes on SDL's audio thread under the engine's mix
// lock; scheduling holds that lock only to swap a voice's buffer, and no buffer is freed on the
// audio thread (a finished buffer is let go by the next call that replaces it).
#include <Platform/Media/AudioBuffer.h>
#include <Platform/Media/AudioFormat.h>
#include <Platform/Media/AudioStream.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>

namespace platform::media {

struct AudioEngineOptions {
  AudioFormat format{};
  int voiceCount = 8;
  /// Frames per device period: the latency of a cue (512 at 44.1 kHz is about 12 ms).
  int bufferFrames = 512;
  bool manualRendering = false;
};

/// What one voice is doing, for tests and diagnostics. Pure value.
struct VoiceState {
  bool playing = false;
  std::shared_ptr<const AudioBuffer> buffer;
  std::size_t position = 0;  // next frame of `buffer` to play
  float volume = 1.0f;
};

class AudioEngine {
 public:
  explicit AudioEngine(AudioEngineOptions options = {});
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  const AudioFormat& format() const;
  int voiceCount() const;

  /// Starts (or resumes) output. Throws MediaError when no audio device can be opened.
  void start();
  /// Opens the device ahead of `start`, held paused, so that the start only resumes it (opening a
  /// device can take a tenth of a second). Nothing is heard until `start`; an open device and a
  /// manual-rendering engine are left as they are. Throws MediaError as `start` does.
  void openPaused();
  /// `openPaused` on a thread of its own, for a caller that must not wait for the device: the
  /// future is ready once it has opened or failed to (a failure is logged and left for `start`
  /// to meet). `stop` and the engine's end wait for it. A call while one runs joins that one.
  std::shared_future<void> openPausedInBackground();
  /// Holds output; voices keep their place. start() resumes.
  void pause();
  /// Closes the device; voices are stopped.
  void stop();
  bool isRunning() const;

  /// Plays `buffer` on `voice` from its first frame at `volume` (clamped to 0...1), cutting off
  /// what the voice played. Throws std::invalid_argument for a voice out of range, a null buffer
  /// or a buffer whose format is not the engine's.
  void scheduleBuffer(int voice, std::shared_ptr<const AudioBuffer> buffer, float volume);
  /// Plays `buffer` on an idle voice, else on the voice that started longest ago; returns it.
  int play(std::shared_ptr<const AudioBuffer> buffer, float volume);
  void setVolume(int voice, float volume);
  void stopVoice(int voice);
  void stopAllVoices();
  VoiceState voiceState(int voice) const;

  void attach(std::shared_ptr<AudioStream> stream);
  void detach(const std::shared_ptr<AudioStream>& stream);
  std::size_t attachedStreams() const;

  /// Mixes the next out.size() / channels frames into `out` (overwritten, interleaved). The
  /// device callback calls this; so may the owner of a manual-rendering engine.
  void render(std::span<float> out);
  /// Frames rendered since the engine was built.
  std::uint64_t renderedFrames() const;

  /// The SDL audio driver in use once a device is open ("pulseaudio", "disk", "dummy"...), else "".
  std::string driverName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media

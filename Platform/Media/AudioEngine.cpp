// The mixer and its SDL2 device. Voices hold shared buffers; the render loop adds each playing
// voice and stream into the block, then clips. SDL converts from our float format to whatever
// the device wants (allowed changes 0), so the engine's format is the one the mix runs in.
#include <Platform/Media/MediaLog.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/MediaError.h>

#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// SDL's audio subsystem is process-wide and its init and open calls are not thread-safe.
std::mutex& sdlMutex() {
  static std::mutex m;
  return m;
}

// SDL keeps state for each thread that calls it (its last error), released only on that thread
// and not when the thread ends. The engine is opened and closed from pool threads (a cue played
// on its queue retries a device that would not open), which the pool ends at exit: each would
// leave that state behind. So a thread other than the main one gives it back once its SDL calls
// are done (what an error said has been read by then); the main thread keeps it, since its window
// lives on SDL too.
struct SdlThreadStateRelease {
  SdlThreadStateRelease() = default;
  SdlThreadStateRelease(const SdlThreadStateRelease&) = delete;
  SdlThreadStateRelease& operator=(const SdlThreadStateRelease&) = delete;
  ~SdlThreadStateRelease() {
    if (!platform::RunLoop::main().isCurrent()) SDL_TLSCleanup();
  }
};

float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

// out[i * stride] += in[i] * gain; a constant stride for mono and stereo lets the compiler
// vectorise the common cases.
template <std::size_t Stride>
void addScaled(float* out, const float* in, std::size_t n, float gain) {
  for (std::size_t i = 0; i < n; ++i) out[i * Stride] += in[i] * gain;
}

void addScaled(float* out, const float* in, std::size_t n, float gain, std::size_t stride) {
  switch (stride) {
    case 1:
      return addScaled<1>(out, in, n, gain);
    case 2:
      return addScaled<2>(out, in, n, gain);
    default:
      for (std::size_t i = 0; i < n; ++i) out[i * stride] += in[i] * gain;
  }
}

}  // namespace

struct AudioEngine::Impl {
  struct Voice {
    std::shared_ptr<const AudioBuffer> buffer;
    std::size_t position = 0;
    float volume = 1.0f;
    bool playing = false;
    std::uint64_t startSerial = 0;
  };

  explicit Impl(AudioEngineOptions o) : options(o), voices(static_cast<std::size_t>(std::max(0, o.voiceCount))) {}

  AudioEngineOptions options;

  mutable std::mutex mixMutex;  // guards voices, streams, serial
  std::vector<Voice> voices;
  std::vector<std::shared_ptr<AudioStream>> streams;
  std::uint64_t serial = 0;

  std::mutex openerMutex;  // guards opener and opened
  std::thread opener;      // the device opened ahead, while it runs or until it is joined
  std::shared_future<void> opened;

  // The opener, if any, ended. Never with controlMutex held (the opener takes it).
  void joinOpener() {
    std::thread ended;
    {
      std::lock_guard lock(openerMutex);
      ended = std::move(opener);
    }
    if (ended.joinable()) ended.join();
  }

  std::mutex controlMutex;  // guards device, subsystem, driver; never taken inside mixMutex
  SDL_AudioDeviceID device = 0;
  bool subsystemUp = false;
  std::string driver;
  std::atomic<bool> running{false};
  std::atomic<std::uint64_t> rendered{0};

  static void SDLCALL callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(user);
    self->mix({reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float)});
  }

  void mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const auto channels = static_cast<std::size_t>(options.format.channels);
    const std::size_t frames = out.size() / channels;
    {
      std::lock_guard lock(mixMutex);
      for (Voice& v : voices) {
        if (!v.playing) continue;
        const AudioBuffer& b = *v.buffer;
        const std::size_t n = std::min(frames, b.frameLength() - v.position);
        for (std::size_t c = 0; c < channels; ++c) {
          addScaled(out.data() + c, b.channel(static_cast<int>(c)).data() + v.position, n, v.volume, channels);
        }
        v.position += n;
        if (v.position >= b.frameLength()) v.playing = false;
      }
      for (auto& s : streams) s->mixInto(out, options.format);
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    rendered.fetch_add(frames, std::memory_order_relaxed);
  }

  // Called with controlMutex held.
  void openDevice() {
    const SdlThreadStateRelease release;
    std::lock_guard sdl(sdlMutex());
    if (!subsystemUp) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const std::string why = SDL_GetError();
        if (std::getenv("SDL_AUDIODRIVER")) throw MediaError("audio driver unavailable: " + why);
        mediaLog().warning("no audio output ({}); using the silent driver", why);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
          throw MediaError(std::string("audio init failed: ") + SDL_GetError());
      }
      subsystemUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(options.format.sampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(options.format.channels);
    want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
    want.callback = &Impl::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0 && !std::getenv("SDL_AUDIODRIVER")) {
      // A driver that initialises without a usable device (ALSA on a machine with no card).
      mediaLog().warning("no audio device ({}); using the silent driver", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        subsystemUp = false;
        throw MediaError(std::string("audio init failed: ") + SDL_GetError());
      }
      device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (device == 0) throw MediaError(std::string("cannot open audio device: ") + SDL_GetError());
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    mediaLog().info("audio output open: driver {}, {}", driver, describe(options.format));
  }

  // Called with controlMutex held. Closing waits for a running callback to finish.
  void closeDevice() {
    const SdlThreadStateRelease release;
    std::lock_guard sdl(sdlMutex());
    if (device != 0) {
      SDL_CloseAudioDevice(device);
      device = 0;
    }
    if (subsystemUp) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystemUp = false;
    }
    driver.clear();
  }

  void checkVoice(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices.size()))
      throw std::invalid_argument("AudioEngine: no such voice");
  }
};

AudioEngine::AudioEngine(AudioEngineOptions options) {
  if (!options.format.isValid()) throw std::invalid_argument("AudioEngine: invalid format " + describe(options.format));
  impl_ = std::make_unique<Impl>(options);
}

AudioEngine::~AudioEngine() {
  impl_->joinOpener();
  std::lock_guard lock(impl_->controlMutex);
  impl_->closeDevice();
}

const AudioFormat& AudioEngine::format() const { return impl_->options.format; }
int AudioEngine::voiceCount() const { return static_cast<int>(impl_->voices.size()); }

void AudioEngine::start() {
  std::lock_guard lock(impl_->controlMutex);
  if (!impl_->options.manualRendering) {
    if (impl_->device == 0) impl_->openDevice();
    SDL_PauseAudioDevice(impl_->device, 0);
  }
  impl_->running = true;
}

void AudioEngine::openPaused() {
  std::lock_guard lock(impl_->controlMutex);
  // SDL opens a device paused; only `start` lets it play.
  if (!impl_->options.manualRendering && impl_->device == 0) impl_->openDevice();
}

std::shared_future<void> AudioEngine::openPausedInBackground() {
  std::lock_guard lock(impl_->openerMutex);
  if (impl_->opener.joinable()) return impl_->opened;
  auto done = std::make_shared<std::promise<void>>();
  impl_->opened = done->get_future().share();
  impl_->opener = std::thread([this, done] {
    try {
      openPaused();
    } catch (const MediaError& e) {
      mediaLog().notice("the audio output did not open ahead: {}", e.what());
    }
    done->set_value();
  });
  return impl_->opened;
}

void AudioEngine::pause() {
  std::lock_guard lock(impl_->controlMutex);
  if (impl_->device != 0) SDL_PauseAudioDevice(impl_->device, 1);
  impl_->running = false;
}

void AudioEngine::stop() {
  impl_->joinOpener();
  {
    std::lock_guard lock(impl_->controlMutex);
    impl_->closeDevice();
    impl_->running = false;
  }
  stopAllVoices();
}

bool AudioEngine::isRunning() const { return impl_->running.load(); }

void AudioEngine::scheduleBuffer(int voice, std::shared_ptr<const AudioBuffer> buffer, float volume) {
  impl_->checkVoice(voice);
  if (!buffer) throw std::invalid_argument("AudioEngine: no buffer");
  if (buffer->format() != impl_->options.format) {
    throw std::invalid_argument("AudioEngine: buffer format " + describe(buffer->format()) + " is not the engine's " +
                                describe(impl_->options.format));
  }
  const bool empty = buffer->frameLength() == 0;
  {
    std::lock_guard lock(impl_->mixMutex);
    auto& v = impl_->voices[static_cast<std::size_t>(voice)];
    std::swap(v.buffer, buffer);  // the old buffer is released below, outside the lock
    v.position = 0;
    v.volume = clampVolume(volume);
    v.playing = !empty;
    v.startSerial = ++impl_->serial;
  }
}

int AudioEngine::play(std::shared_ptr<const AudioBuffer> buffer, float volume) {
  int chosen = -1;
  {
    std::lock_guard lock(impl_->mixMutex);
    if (impl_->voices.empty()) throw std::invalid_argument("AudioEngine: no voices");
    std::uint64_t oldest = UINT64_MAX;
    for (std::size_t i = 0; i < impl_->voices.size(); ++i) {
      const auto& v = impl_->voices[i];
      if (!v.playing) {
        chosen = static_cast<int>(i);
        break;
      }
      if (v.startSerial < oldest) {
        oldest = v.startSerial;
        chosen = static_cast<int>(i);
      }
    }
  }
  scheduleBuffer(chosen, std::move(buffer), volume);
  return chosen;
}

void AudioEngine::setVolume(int voice, float volume) {
  impl_->checkVoice(voice);
  std::lock_guard lock(impl_->mixMutex);
  impl_->voices[static_cast<std::size_t>(voice)].volume = clampVolume(volume);
}

void AudioEngine::stopVoice(int voice) {
  impl_->checkVoice(voice);
  std::shared_ptr<const AudioBuffer> released;
  std::lock_guard lock(impl_->mixMutex);
  auto& v = impl_->voices[static_cast<std::size_t>(voice)];
  v.playing = false;
  v.position = 0;
  released = std::move(v.buffer);
}

void AudioEngine::stopAllVoices() {
  std::vector<std::shared_ptr<const AudioBuffer>> released;
  std::lock_guard lock(impl_->mixMutex);
  for (auto& v : impl_->voices) {
    v.playing = false;
    v.position = 0;
    released.push_back(std::move(v.buffer));
  }
}

VoiceState AudioEngine::voiceState(int voice) const {
  impl_->checkVoice(voice);
  std::lock_guard lock(impl_->mixMutex);
  const auto& v = impl_->voices[static_cast<std::size_t>(voice)];
  return VoiceState{v.playing, v.buffer, v.position, v.volume};
}

void AudioEngine::attach(std::shared_ptr<AudioStream> stream) {
  if (!stream) return;
  std::lock_guard lock(impl_->mixMutex);
  if (std::find(impl_->streams.begin(), impl_->streams.end(), stream) == impl_->streams.end()) {
    impl_->streams.push_back(std::move(stream));
  }
}

void AudioEngine::detach(const std::shared_ptr<AudioStream>& stream) {
  std::shared_ptr<AudioStream> released;
  std::lock_guard lock(impl_->mixMutex);
  auto it = std::find(impl_->streams.begin(), impl_->streams.end(), stream);
  if (it == impl_->streams.end()) return;
  released = std::move(*it);
  impl_->streams.erase(it);
}

std::size_t AudioEngine::attachedStreams() const {
  std::lock_guard lock(impl_->mixMutex);
  return impl_->streams.size();
}

void AudioEngine::render(std::span<float> out) { impl_->mix(out); }

std::uint64_t AudioEngine::renderedFrames() const { return impl_->rendered.load(); }

std::string AudioEngine::driverName() const {
  std::lock_guard lock(impl_->controlMutex);
  return impl_->driver;
}

}  // namespace platform::media

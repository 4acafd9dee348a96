// The streamed player. The audio thread pulls source frames one at a time from a decoded block
// and interpolates linearly between the two around the output position: the same resampler as
// the load-time one, run incrementally so a long tune never sits in memory whole.
#include <Platform/Media/MediaLog.h>
#include <Platform/Media/AudioPlayer.h>
#include <Platform/Media/AudioFile.h>
#include <Platform/Media/MediaError.h>

#include <Platform/Core/Log.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform::media {

namespace {

constexpr std::size_t kBlockFrames = 2048;

}  // namespace

struct AudioPlayer::Impl {
  Impl(AudioFile f, std::shared_ptr<AudioEngine> e, Clock& c)
      : file(std::move(f)), engine(std::move(e)), clock(c), src(file.fileFormat()) {
    block.resize(kBlockFrames * static_cast<std::size_t>(src.channels));
    a.assign(static_cast<std::size_t>(src.channels), 0.0f);
    b = a;
  }

  AudioFile file;
  // Weak: the engine holds an attached player strongly, and a cycle would keep both for ever.
  std::weak_ptr<AudioEngine> engine;
  Clock& clock;
  AudioFormat src;

  mutable std::mutex mutex;  // guards everything below
  // Decoding state (audio thread while attached).
  std::vector<float> block;
  std::size_t blockFrames = 0;
  std::size_t blockPos = 0;
  std::vector<float> a, b;  // the source frames around the output position
  double frac = 0.0;
  bool primed = false;
  bool lastFrame = false;  // `b` repeats `a`: the source has no frame after it
  bool ended = false;
  int loops = 0;
  int loopsLeft = 0;
  // Volume ramp on the clock.
  float rampFrom = 1.0f;
  float rampTo = 1.0f;
  MonotonicTime rampStart{};
  Nanoseconds rampLength{0};
  float lastGain = -1.0f;

  std::atomic<bool> playing{false};
  bool attached = false;

  float volumeAt(MonotonicTime now) const {
    if (rampLength <= Nanoseconds::zero() || now >= rampStart + rampLength) return rampTo;
    if (now <= rampStart) return rampFrom;
    const double t = std::chrono::duration<double>(now - rampStart) / std::chrono::duration<double>(rampLength);
    return rampFrom + (rampTo - rampFrom) * static_cast<float>(t);
  }

  // Next source frame into `into`; false at the true end (after the last loop).
  bool nextFrame(std::vector<float>& into) {
    const auto ch = static_cast<std::size_t>(src.channels);
    while (blockPos >= blockFrames) {
      blockFrames = file.readInterleaved(block);
      blockPos = 0;
      if (blockFrames == 0) {
        if (loopsLeft == 0) return false;
        if (loopsLeft > 0) --loopsLeft;
        file.seek(0);
        blockFrames = file.readInterleaved(block);
        if (blockFrames == 0) return false;  // an empty file does not loop for ever
      }
    }
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(blockPos * ch), ch, into.begin());
    ++blockPos;
    return true;
  }

  // Source channel feeding output channel c.
  float sample(const std::vector<float>& frame, int c, int outChannels) const {
    if (src.channels == outChannels) return frame[static_cast<std::size_t>(c)];
    if (src.channels == 1) return frame[0];
    if (outChannels == 1) {
      float sum = 0.0f;
      for (float s : frame) sum += s;
      return sum / static_cast<float>(src.channels);
    }
    return frame[static_cast<std::size_t>(std::min(c, src.channels - 1))];
  }
};

std::shared_ptr<AudioPlayer> AudioPlayer::open(const std::filesystem::path& path, std::shared_ptr<AudioEngine> engine) {
  if (!engine) throw std::invalid_argument("AudioPlayer: no engine");
  AudioFile file(path);
  return std::make_shared<AudioPlayer>(std::make_unique<Impl>(std::move(file), std::move(engine), Clock::shared()));
}

AudioPlayer::AudioPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setNumberOfLoops(int loops) {
  std::lock_guard lock(impl_->mutex);
  impl_->loops = loops;
  impl_->loopsLeft = loops;
}

int AudioPlayer::numberOfLoops() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->loops;
}

bool AudioPlayer::play() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->ended) {
      // Played to the end before: start over.
      impl_->file.seek(0);
      impl_->blockFrames = impl_->blockPos = 0;
      impl_->primed = impl_->lastFrame = impl_->ended = false;
      impl_->frac = 0.0;
      impl_->loopsLeft = impl_->loops;
    }
  }
  auto engine = impl_->engine.lock();
  if (!engine) return false;
  try {
    engine->start();
  } catch (const MediaError& e) {
    mediaLog().error("cannot start the audio output: {}", e.what());
    return false;
  }
  engine->attach(shared_from_this());
  impl_->playing = true;
  return true;
}

void AudioPlayer::stop() {
  impl_->playing = false;
  if (auto engine = impl_->engine.lock()) engine->detach(shared_from_this());
}

bool AudioPlayer::isPlaying() const { return impl_->playing.load(); }

float AudioPlayer::volume() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->volumeAt(impl_->clock.monotonicNow());
}

void AudioPlayer::setVolume(float volume, Nanoseconds fadeDuration) {
  const auto now = impl_->clock.monotonicNow();
  std::lock_guard lock(impl_->mutex);
  impl_->rampFrom = impl_->volumeAt(now);
  impl_->rampTo = std::clamp(volume, 0.0f, 1.0f);
  impl_->rampStart = now;
  impl_->rampLength = std::max(fadeDuration, Nanoseconds::zero());
}

double AudioPlayer::duration() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<double>(impl_->file.length()) / impl_->src.sampleRate;
}

void AudioPlayer::mixInto(std::span<float> out, const AudioFormat& format) {
  Impl& p = *impl_;
  if (!p.playing.load()) return;
  const auto now = p.clock.monotonicNow();
  std::lock_guard lock(p.mutex);
  if (p.ended) return;
  const auto channels = static_cast<std::size_t>(format.channels);
  const std::size_t frames = out.size() / channels;
  const float gain = p.volumeAt(now);
  // Glide from the previous block's gain to this one's so a fade has no steps in it.
  const float startGain = p.lastGain < 0.0f ? gain : p.lastGain;
  p.lastGain = gain;
  const double step = p.src.sampleRate / format.sampleRate;
  try {
    if (!p.primed) {
      if (!p.nextFrame(p.a)) {
        p.ended = true;
      } else if (!p.nextFrame(p.b)) {
        p.b = p.a;
        p.lastFrame = true;
      }
      p.primed = true;
    }
    for (std::size_t i = 0; i < frames && !p.ended; ++i) {
      const float g = startGain + (gain - startGain) * static_cast<float>(i) / static_cast<float>(frames);
      const auto f = static_cast<float>(p.frac);
      for (std::size_t c = 0; c < channels; ++c) {
        const int ci = static_cast<int>(c);
        const float s0 = p.sample(p.a, ci, format.channels);
        const float s1 = p.sample(p.b, ci, format.channels);
        out[i * channels + c] += (s0 + (s1 - s0) * f) * g;
      }
      p.frac += step;
      while (p.frac >= 1.0) {
        p.frac -= 1.0;
        if (p.lastFrame) {
          p.ended = true;
          break;
        }
        std::swap(p.a, p.b);
        if (!p.nextFrame(p.b)) {
          p.b = p.a;
          p.lastFrame = true;
        }
      }
    }
  } catch (const std::exception& e) {
    mediaLog().error("music decoding failed, playback ends: {}", e.what());
    p.ended = true;
  }
  if (p.ended) p.playing = false;
}

}  // namespace platform::media

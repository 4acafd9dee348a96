// Buffers and the load-time conversions. The resampler is the plain linear interpolation the
// pitch variants are defined by; it runs once per cue at start-up, never per play.
#include <Platform/Media/AudioBuffer.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::media {

// Turns load-time audio into the planar float layout the mixer reads, either as a pitch variant or
// in another format. Both conversions write into a freshly built, silent buffer through its
// channel spans, and both do their resampling in interpolate, which needs at least one source
// frame; each caller deals with an empty buffer first.
std::string describe(const AudioFormat& format) {
  return fmt::format("{} Hz, {} ch", format.sampleRate, format.channels);
}

AudioBuffer::AudioBuffer(AudioFormat format, std::size_t frames) : format_(format), frames_(frames) {
  // Checked before the allocation, so a rejected format never determines the size of the sample
  // array.
  if (!format.isValid()) throw std::invalid_argument("AudioBuffer: invalid format " + describe(format));
  samples_.assign(frames * static_cast<std::size_t>(format.channels), 0.0f);
}

// The span points into this buffer's own storage, so it must not outlive the buffer. With 100
// frames, channel 1 covers samples 100 to 199.
std::span<float> AudioBuffer::channel(int c) {
  if (c < 0 || c >= format_.channels) throw std::out_of_range("AudioBuffer: no such channel");
  return {samples_.data() + static_cast<std::size_t>(c) * frames_, frames_};
}

std::span<const float> AudioBuffer::channel(int c) const {
  if (c < 0 || c >= format_.channels) throw std::out_of_range("AudioBuffer: no such channel");
  return {samples_.data() + static_cast<std::size_t>(c) * frames_, frames_};
}

namespace {

// Output frame j reads the source at x = min(j * step, n - 1).
void interpolate(std::span<const float> in, std::span<float> out, double step) {
  const std::size_t n = in.size();
  // An empty input would wrap n - 1 around to a huge index, hence the callers' checks for zero
  // frames.
  const double last = static_cast<double>(n - 1);
  for (std::size_t j = 0; j < out.size(); ++j) {
    const double x = std::min(static_cast<double>(j) * step, last);
    const auto i0 = static_cast<std::size_t>(x);
    // At the final sample i0 + 1 would lie past the end; clamping makes both neighbours the same
    // sample.
    const std::size_t i1 = std::min(i0 + 1, n - 1);
    const auto frac = static_cast<float>(x - static_cast<double>(i0));
    out[j] = in[i0] + (in[i1] - in[i0]) * frac;
  }
}

}  // namespace

std::optional<AudioBuffer> AudioBuffer::resampled(double pitch) const {
  // The negated comparison also catches NaN, which a plain pitch <= 0 would let past; infinity
  // needs the separate test.
  if (!(pitch > 0.0) || frames_ == 0 || !std::isfinite(pitch)) return std::nullopt;
  // Four frames at pitch 1.5 give ceil(2.67) = 3 frames, read at 0, 1.5 and 3.
  const double wanted = std::ceil(static_cast<double>(frames_) / pitch);
  const auto m = static_cast<std::size_t>(std::max(1.0, wanted));
  AudioBuffer out(format_, m);
  for (int c = 0; c < format_.channels; ++c) interpolate(channel(c), out.channel(c), pitch);
  return out;
}

AudioBuffer AudioBuffer::converted(const AudioFormat& target) const {
  if (!target.isValid()) throw std::invalid_argument("AudioBuffer: invalid target format " + describe(target));
  if (format_ == target) return *this;

  // Channels first, at the source rate.
  AudioBuffer mixed(AudioFormat{format_.sampleRate, target.channels}, frames_);
  for (int c = 0; c < target.channels; ++c) {
    auto out = mixed.channel(c);
    if (format_.channels == target.channels) {
      std::copy_n(channel(c).begin(), frames_, out.begin());
    } else if (format_.channels == 1) {
      std::copy_n(channel(0).begin(), frames_, out.begin());
    } else if (target.channels == 1) {
      // Weighting by 1 / channels keeps the sum within the range of the inputs: stereo 0.8 and 0.4
      // become 0.6. The += below relies on mixed starting out silent.
      const float scale = 1.0f / static_cast<float>(format_.channels);
      for (int s = 0; s < format_.channels; ++s) {
        auto in = channel(s);
        for (std::size_t i = 0; i < frames_; ++i) out[i] += in[i] * scale;
      }
    } else {
      // Unequal multichannel layouts: keep the channels both have, repeat the last one.
      std::copy_n(channel(std::min(c, format_.channels - 1)).begin(), frames_, out.begin());
    }
  }
  // With no frames there is nothing to interpolate, so changing the rate label is enough.
  if (format_.sampleRate == target.sampleRate || frames_ == 0) {
    mixed.format_.sampleRate = target.sampleRate;
    return mixed;
  }
  // Source frames per output frame: 441 frames going from 44100 to 48000 Hz become 480, with a
  // step of 0.91875.
  const double step = format_.sampleRate / target.sampleRate;
  const auto m = static_cast<std::size_t>(
      std::max(1.0, std::ceil(static_cast<double>(frames_) * target.sampleRate / format_.sampleRate)));
  AudioBuffer out(target, m);
  for (int c = 0; c < target.channels; ++c) interpolate(mixed.channel(c), out.channel(c), step);
  return out;
}

}  // namespace platform::media

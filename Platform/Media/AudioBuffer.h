#pragma once
// A block of decoded audio in the common processing format: non-interleaved 32-bit float, one
// contiguous run of `frameLength()` samples per channel. Pure value; a buffer handed to the mixer
// is shared read-only (`std::shared_ptr<const AudioBuffer>`), so it is never copied per cue.
//
// Also the conversions done once at load: `converted` brings any buffer to the mixer's format
// (linear resampling of the rate, channel up- or down-mix), `resampled` makes a pitch variant.
#include <Platform/Media/AudioFormat.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace platform::media {

class AudioBuffer {
 public:
  AudioBuffer() = default;
  /// `frames` frames of silence. Throws std::invalid_argument for an invalid format.
  AudioBuffer(AudioFormat format, std::size_t frames);

  const AudioFormat& format() const { return format_; }
  std::size_t frameLength() const { return frames_; }
  int channelCount() const { return format_.channels; }
  double duration() const { return static_cast<double>(frames_) / format_.sampleRate; }

  /// Channel `c` (0-based); throws std::out_of_range for a channel the buffer lacks.
  std::span<float> channel(int c);
  std::span<const float> channel(int c) const;

  /// This buffer in `target`'s format: the same sound, rate changed by linear interpolation
  /// (length scaled by the rate ratio, at least one frame), mono spread to every channel, more
  /// channels averaged into fewer. A buffer already in `target`'s format comes back as a copy.
  AudioBuffer converted(const AudioFormat& target) const;

  /// A copy played `pitch` times as fast: ceil(n / pitch) frames (at least 1), frame j taken at
  /// source position min(j * pitch, n - 1) by linear interpolation, so the last frames repeat
  /// the final sample. Nothing for pitch <= 0 (or not a number) and for an empty buffer.
  std::optional<AudioBuffer> resampled(double pitch) const;

  bool operator==(const AudioBuffer&) const = default;

 private:
  AudioFormat format_{};
  std::size_t frames_ = 0;
  std::vector<float> samples_;  // channel-major: channel c starts at c * frames_
};

}  // namespace platform::media

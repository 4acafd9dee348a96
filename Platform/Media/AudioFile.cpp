// Decoding with libsndfile (1.1 and later read MP3 as well as WAV and OGG). The library scales
// integer samples to [-1, 1] when read as float, so every file lands in one sample format.
#include <Platform/Media/AudioFile.h>
#include <Platform/Media/MediaError.h>

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace platform::media {

// Opens a sound file through libsndfile and hands out its samples as interleaved floats, turning
// library failures into MediaError. Reads and seeks share the one position kept in the library
// handle, so a seek decides where the next read begins. The whole-file loader runs on the same
// block reads, then splits the result into one run per channel.
struct AudioFile::Handle {
  SNDFILE* file = nullptr;
  ~Handle() {
    if (file) sf_close(file);
  }
};

// The handle is owned before the open, so the format check can throw and the file is still closed.
AudioFile::AudioFile(const std::filesystem::path& path) : handle_(std::make_unique<Handle>()) {
  SF_INFO info{};
  handle_->file = sf_open(path.c_str(), SFM_READ, &info);
  if (!handle_->file) {
    // A failed open leaves no handle to ask, so the error is fetched with a null one.
    throw MediaError("cannot open audio file " + path.filename().string() + ": " + sf_strerror(nullptr));
  }
  format_ = AudioFormat{static_cast<double>(info.samplerate), info.channels};
  length_ = info.frames;
  if (!format_.isValid()) {
    throw MediaError("audio file " + path.filename().string() + " has an unsupported format (" + describe(format_) +
                     ")");
  }
}

// Defaulted here because destroying the handle needs the complete Handle type.
AudioFile::~AudioFile() = default;
AudioFile::AudioFile(AudioFile&&) noexcept = default;
AudioFile& AudioFile::operator=(AudioFile&&) noexcept = default;

// Only whole frames are requested: 7 floats of stereo ask for 3 frames and leave the last float
// untouched. The result counts frames, not floats.
std::size_t AudioFile::readInterleaved(std::span<float> out) {
  const auto frames = static_cast<sf_count_t>(out.size() / static_cast<std::size_t>(format_.channels));
  if (frames == 0) return 0;
  const sf_count_t got = sf_readf_float(handle_->file, out.data(), frames);
  if (got < 0) throw MediaError(std::string("audio decoding failed: ") + sf_strerror(handle_->file));
  // Zero frames can mean the end of the file or a decoding error; only the library's error state
  // tells them apart.
  if (got == 0 && sf_error(handle_->file) != SF_ERR_NO_ERROR) {
    throw MediaError(std::string("audio decoding failed: ") + sf_strerror(handle_->file));
  }
  return static_cast<std::size_t>(got);
}

// The position is absolute, counted in frames from the start of the file.
void AudioFile::seek(std::int64_t frame) {
  if (sf_seek(handle_->file, frame, SEEK_SET) < 0) {
    throw MediaError(std::string("audio seek failed: ") + sf_strerror(handle_->file));
  }
}

AudioBuffer AudioFile::readAll(const std::filesystem::path& path, double maxSeconds) {
  AudioFile file(path);
  const AudioFormat format = file.fileFormat();
  const auto maxFrames = static_cast<std::size_t>(maxSeconds * format.sampleRate);
  const auto channels = static_cast<std::size_t>(format.channels);

  // Read in blocks rather than trusting the header's length: compressed files may estimate it.
  std::vector<float> interleaved;
  std::vector<float> block(4096 * channels);
  for (;;) {
    const std::size_t got = file.readInterleaved(block);
    if (got == 0) break;
    interleaved.insert(interleaved.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * channels));
    // Checking after each block stops an overlong file at most one block past the limit. Exactly
    // maxFrames is still accepted.
    if (interleaved.size() / channels > maxFrames) {
      throw MediaError("audio file " + path.filename().string() + " is longer than the limit");
    }
  }
  const std::size_t frames = interleaved.size() / channels;
  if (frames == 0) throw MediaError("audio file " + path.filename().string() + " holds no audio");

  AudioBuffer buffer(format, frames);
  for (int c = 0; c < format.channels; ++c) {
    auto out = buffer.channel(c);
    // Stereo frame 3 of channel 1 comes from interleaved index 3 * 2 + 1 = 7.
    for (std::size_t i = 0; i < frames; ++i) out[i] = interleaved[i * channels + static_cast<std::size_t>(c)];
  }
  return buffer;
}

}  // namespace platform::media

#pragma once
// An audio file opened for reading: WAV, OGG (Vorbis) and MP3, told apart by their content, not
// their name. Samples come out as 32-bit float in the file's own rate and channel count.
//
// `readAll` decodes a whole (short) file into a buffer, as effects are loaded once; an open
// file is read a block at a time, as music is streamed. Sizes are bounded: a file longer than
// the given limit is refused rather than decoded into memory.
//
// Lives on one thread at a time (the streaming player reads it on the audio thread).
#include <Platform/Media/AudioBuffer.h>
#include <Platform/Media/AudioFormat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace platform::media {

class AudioFile {
 public:
  /// Opens `path`. Throws MediaError when it is missing, unreadable, not audio we decode, or
  /// has a format outside AudioFormat::isValid.
  explicit AudioFile(const std::filesystem::path& path);
  ~AudioFile();
  AudioFile(AudioFile&&) noexcept;
  AudioFile& operator=(AudioFile&&) noexcept;

  /// The file's own format (the processing format is always 32-bit float).
  const AudioFormat& fileFormat() const { return format_; }
  /// Length in frames (an estimate for some compressed files; reads stop at the true end).
  std::int64_t length() const { return length_; }

  /// Reads up to out.size() / channels frames, interleaved, from the current position.
  /// Returns the frames read; 0 at the end. Throws MediaError on a decoding error.
  std::size_t readInterleaved(std::span<float> out);
  /// Moves to `frame` (0 rewinds). Throws MediaError when the file cannot seek.
  void seek(std::int64_t frame);

  /// The whole of `path`, decoded. Throws MediaError as the constructor does, and when the
  /// file holds no frame or more than `maxSeconds` of audio.
  static AudioBuffer readAll(const std::filesystem::path& path, double maxSeconds = 120.0);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  AudioFormat format_{};
  std::int64_t length_ = 0;
};

}  // namespace platform::media

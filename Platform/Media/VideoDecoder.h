#pragma once
// Decoding of one local video file with FFmpeg: video frames converted to RGBA bitmaps, sound
// converted to interleaved float samples in a given format. Opening checks the file: only the
// "file" protocol is allowed, a video stream with a decoder must be there, its size bounded, and
// every sample the container's index names must lie inside the file (a download cut short fails
// here instead of playing a part and stopping).
//
// One thread at a time (the player's decoding thread). No FFmpeg header leaves the .cpp file.
#include <Platform/Media/AudioFormat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class Bitmap;
}

namespace platform::media {

/// One decoded picture and when it is shown, in seconds from the start of the file.
struct VideoFrame {
  std::shared_ptr<const ui::Bitmap> pixels;
  double time = 0;
};

class VideoDecoder {
 public:
  /// The largest picture accepted, per side.
  static constexpr int kMaxDimension = 4096;

  /// Opens and checks `file`. Sound is decoded only when `audioFormat` is given and the file has
  /// a sound stream. Throws MediaError.
  explicit VideoDecoder(const std::filesystem::path& file, std::optional<AudioFormat> audioFormat = std::nullopt);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const;
  int height() const;
  bool hasAudio() const;

  /// What one step of decoding gave: a picture, some sound, or the end of the file.
  struct Step {
    std::optional<VideoFrame> frame;
    std::vector<float> samples;  // interleaved, in the audio format
    bool end = false;
  };
  /// Decodes until a picture, some sound or the end is there. Throws MediaError on a damaged file.
  Step next();
  /// Back to the start of the file.
  void rewind();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media

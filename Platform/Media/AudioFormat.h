#pragma once
// The common processing format of every buffer and stream: 32-bit float samples at a sample
// rate, with a channel count. Buffers keep their channels apart (non-interleaved); the output
// device gets them interleaved. Pure value.
#include <string>

namespace platform::media {

struct AudioFormat {
  double sampleRate = 44100.0;
  int channels = 2;

  bool isValid() const { return sampleRate >= 1000.0 && sampleRate <= 384000.0 && channels >= 1 && channels <= 8; }
  bool operator==(const AudioFormat&) const = default;
};

/// "22050 Hz, 1 ch": for logs and error messages.
std::string describe(const AudioFormat& format);

}  // namespace platform::media

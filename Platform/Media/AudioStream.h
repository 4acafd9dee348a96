#pragma once
// A source the mixer pulls continuously (a streamed music player), beside the voices that play
// whole buffers. Implementations guard their own state: `mixInto` runs on the audio thread while
// the engine's mix lock is held, so it must not call back into the engine.
#include <Platform/Media/AudioFormat.h>

#include <span>

namespace platform::media {

class AudioStream {
 public:
  virtual ~AudioStream() = default;
  /// Adds (does not overwrite) this source's next out.size() / format.channels frames to
  /// `out`, interleaved in `format`, the engine's format.
  virtual void mixInto(std::span<float> out, const AudioFormat& format) = 0;
};

}  // namespace platform::media

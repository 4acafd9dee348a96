// Load-time conversions: pitch variants (lengths, interpolation, the repeated tail) and
// conversion of any decoded buffer into the mixer's format.
#include <Platform/Media/AudioBuffer.h>

#include <gtest/gtest.h>

#include <cmath>

using platform::media::AudioBuffer;
using platform::media::AudioFormat;

namespace {

// Builds a buffer whose sample values name their own place: frame i of channel c holds i + 1000c.
// An interpolated value therefore reads directly as a source position, and a mixed-up channel
// shows as an offset of 1000.
AudioBuffer ramp(std::size_t n, AudioFormat format = {22050, 1}) {
  AudioBuffer b(format, n);
  for (int c = 0; c < format.channels; ++c) {
    auto ch = b.channel(c);
    for (std::size_t i = 0; i < n; ++i) ch[i] = static_cast<float>(i) + 1000.0f * static_cast<float>(c);
  }
  return b;
}

}  // namespace

TEST(AudioBufferResample, LengthIsCeilingOfFramesOverPitch) {
  struct Case {
    std::size_t frames;
    double pitch;
    std::size_t expected;
  };
  const Case cases[] = {
      {1000, 0.5, 2000},
      {1000, 1.0, 1000},
      {1000, 2.0, 500},
      {1000, 1.6818, static_cast<std::size_t>(std::ceil(1000 / 1.6818))},  // 595
      {1000, 0.4204, static_cast<std::size_t>(std::ceil(1000 / 0.4204))},  // 2379
      {1, 4.0, 1},                                                         // never less than one frame
  };
  for (const auto& c : cases) {
    auto out = ramp(c.frames).resampled(c.pitch);
    // Ends the test on a refused conversion, since the next line dereferences the result.
    ASSERT_TRUE(out) << c.pitch;
    EXPECT_EQ(out->frameLength(), c.expected) << c.frames << " at " << c.pitch;
  }
}

// Output frame j reads source position j times the pitch. Frame 7 falls at 3.5, past the last
// sample, so it repeats 3 rather than fading towards silence.
TEST(AudioBufferResample, InterpolatesLinearlyAndRepeatsTheLastSample) {
  auto out = ramp(4, {22050, 2}).resampled(0.5);  // 8 frames at positions 0, 0.5 ... 3.5 -> capped at 3
  ASSERT_TRUE(out);
  const float expected[] = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3};
  for (std::size_t j = 0; j < 8; ++j) {
    EXPECT_FLOAT_EQ(out->channel(0)[j], expected[j]) << j;
    EXPECT_FLOAT_EQ(out->channel(1)[j], 1000.0f + expected[j]) << j;
  }
  EXPECT_EQ(ramp(5).resampled(1.0), ramp(5));  // pitch 1 copies
}

TEST(AudioBufferResample, RefusesBadPitchAndEmptyBuffers) {
  EXPECT_FALSE(ramp(10).resampled(0.0));
  EXPECT_FALSE(ramp(10).resampled(-1.0));
  // NaN fails every ordered comparison, so a plain `pitch <= 0` test would let it through.
  EXPECT_FALSE(ramp(10).resampled(std::nan("")));
  // An empty buffer is refused even at pitch 1, where others are copied.
  EXPECT_FALSE(ramp(0).resampled(1.0));
}

TEST(AudioBufferConvert, MonoLowRateBecomesStereoAtTheMixerRate) {
  auto out = ramp(100).converted({44100, 2});
  EXPECT_EQ(out.format(), (AudioFormat{44100, 2}));
  EXPECT_EQ(out.frameLength(), 200u);
  // Doubling the rate halves the step through the source, so output frame 3 reads position 1.5.
  EXPECT_FLOAT_EQ(out.channel(0)[3], 1.5f);
  EXPECT_FLOAT_EQ(out.channel(1)[3], 1.5f);  // mono spread to both channels
}

TEST(AudioBufferConvert, StereoDownmixAveragesAndSameFormatCopies) {
  auto out = ramp(10, {44100, 2}).converted({44100, 1});
  EXPECT_EQ(out.frameLength(), 10u);
  // Frame 2 holds 2 on the left and 1002 on the right, giving 502.
  EXPECT_FLOAT_EQ(out.channel(0)[2], (2.0f + 1002.0f) / 2.0f);
  EXPECT_EQ(ramp(7).converted({22050, 1}), ramp(7));
  // A zero sample rate throws, whereas a bad pitch in `resampled` yields an empty result.
  EXPECT_THROW(ramp(7).converted({0, 1}), std::invalid_argument);
}

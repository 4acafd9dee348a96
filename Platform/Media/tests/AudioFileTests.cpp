// Decoding: WAV, OGG and MP3 from the app package and the sample content, bounded reads, and
// clear errors for files that are not audio.
#include <Platform/Media/AudioFile.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>

#include "WavFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform::media;

namespace {

// Runs files through AudioFile::readAll and checks the format, frame count and sample values that
// come back. The packaged sounds are checked only for plausible loudness, using the largest
// absolute sample over all channels. The other tests write small WAV files into a temporary
// folder, so exact samples and exact failures can be expected.
float peak(const AudioBuffer& b) {
  float p = 0;
  for (int c = 0; c < b.channelCount(); ++c)
    for (float s : b.channel(c)) p = std::max(p, std::abs(s));
  return p;
}

}  // namespace

TEST(AudioFileDecode, ReadsWavOggAndMp3IntoFloat) {
  const auto& bundle = platform::Bundle::main();
  const struct {
    std::optional<std::filesystem::path> path;
    const char* what;
  } files[] = {
      {bundle.url("SFX_PixelSimple", "wav", "sounds"), "wav"},
      {bundle.url("SFX_Applause", "mp3", "sounds"), "mp3"},
      {bundle.url("455c0d33-7c8a-4ac0-80a1-acec4c5a39bc", "", "content/raw_files"), "ogg without extension"},
      {bundle.url("Music_Menu", "mp3", "music"), "mp3 tune"},
  };
  for (const auto& f : files) {
    // Stops the test here when a resource is not found, because the next line dereferences the
    // optional.
    ASSERT_TRUE(f.path) << f.what;
    auto buffer = AudioFile::readAll(*f.path);
    EXPECT_EQ(buffer.format(), (AudioFormat{22050, 1})) << f.what;
    EXPECT_GT(buffer.frameLength(), 500u) << f.what;
    // The lower bound catches a decode that yields silence, the upper one samples that were not
    // scaled down to unit range.
    EXPECT_GT(peak(buffer), 0.05f) << f.what;
    EXPECT_LE(peak(buffer), 1.0f) << f.what;
  }
}

TEST(AudioFileDecode, SamplesAreScaledToUnitRange) {
  platform::test::TempDir dir;
  // The samples are interleaved, so four values in two channels make two frames: channel 0 gets
  // 16384 and 0, channel 1 gets -32768 and 8192. Divided by 32768 these give 0.5, 0, -1 and 0.25.
  test::writeWav(dir / "s.wav", 8000, 2, {16384, -32768, 0, 8192});
  auto b = AudioFile::readAll(dir / "s.wav");
  EXPECT_EQ(b.format(), (AudioFormat{8000, 2}));
  ASSERT_EQ(b.frameLength(), 2u);
  EXPECT_FLOAT_EQ(b.channel(0)[0], 0.5f);
  EXPECT_FLOAT_EQ(b.channel(1)[0], -1.0f);
  EXPECT_FLOAT_EQ(b.channel(1)[1], 0.25f);
}

TEST(AudioFileDecode, BadInputGetsAClearError) {
  platform::test::TempDir dir;
  std::ofstream(dir / "page.mp3") << "<html>404 Not Found</html>";
  test::writeWav(dir / "empty.wav", 8000, 1, {});
  // 24000 samples at 8000 Hz last 3 seconds, so a limit of 2.0 throws instead of cutting the sound
  // short, and 4.0 lets it through.
  test::writeWav(dir / "long.wav", 8000, 1, std::vector<std::int16_t>(8000 * 3, 100));
  EXPECT_THROW(AudioFile::readAll(dir / "page.mp3"), MediaError);
  EXPECT_THROW(AudioFile::readAll(dir / "missing.wav"), MediaError);
  EXPECT_THROW(AudioFile::readAll(dir / "empty.wav"), MediaError);
  EXPECT_THROW(AudioFile::readAll(dir / "long.wav", 2.0), MediaError);
  EXPECT_NO_THROW(AudioFile::readAll(dir / "long.wav", 4.0));
}

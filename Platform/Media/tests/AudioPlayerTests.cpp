// Streamed players: output through a manual engine, looping, rate conversion on the fly, and
// volume ramps that follow the virtual clock (two players cross-fading).
#include <Platform/Media/AudioPlayer.h>
#include <Platform/Media/MediaError.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include "WavFixture.h"

#include <gtest/gtest.h>

using namespace platform::media;
using namespace std::chrono_literals;

namespace {

struct PlayerFixture : ::testing::Test {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<AudioEngine> engine = std::make_shared<AudioEngine>(AudioEngineOptions{{8000, 1}, 0, 512, true});

  std::filesystem::path wav(const char* name, int rate, std::vector<std::int16_t> samples) {
    test::writeWav(dir / name, rate, 1, samples);
    return dir / name;
  }
  std::vector<float> render(std::size_t frames) {
    std::vector<float> out(frames);
    engine->render(out);
    return out;
  }
};

}  // namespace

TEST_F(PlayerFixture, PlaysTheFileThenEnds) {
  auto player = AudioPlayer::open(wav("a.wav", 8000, {8192, 8192, 8192, 8192}), engine);
  EXPECT_TRUE(player->play());
  EXPECT_TRUE(engine->isRunning());
  auto out = render(6);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[3], 0.25f);
  EXPECT_FLOAT_EQ(out[5], 0.0f);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(PlayerFixture, LoopsForEverAndConvertsTheRate) {
  // 4000 Hz source into an 8000 Hz mix: every source frame lasts two output frames.
  auto player = AudioPlayer::open(wav("b.wav", 4000, {0, 16384}), engine);
  player->setNumberOfLoops(-1);
  player->play();
  auto out = render(4000);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  EXPECT_FLOAT_EQ(out[2], 0.5f);
  EXPECT_TRUE(player->isPlaying());
  float loudest = 0;
  for (std::size_t i = 3900; i < 4000; ++i) loudest = std::max(loudest, out[i]);
  EXPECT_FLOAT_EQ(loudest, 0.5f);  // still going after many loops
}

TEST_F(PlayerFixture, CrossFadeFollowsTheClock) {
  auto path = wav("c.wav", 8000, test::sine(8000, 8000));
  auto outgoing = AudioPlayer::open(path, engine);
  auto incoming = AudioPlayer::open(path, engine);
  outgoing->setVolume(0.6f);
  outgoing->play();
  incoming->setVolume(0.0f);
  incoming->play();
  EXPECT_EQ(engine->attachedStreams(), 2u);

  incoming->setVolume(0.6f, 1s);
  outgoing->setVolume(0.0f, 1s);
  const struct {
    std::chrono::milliseconds at;
    float in, out;
  } samples[] = {
      {0ms, 0.0f, 0.6f}, {250ms, 0.15f, 0.45f}, {500ms, 0.3f, 0.3f}, {1000ms, 0.6f, 0.0f}, {1500ms, 0.6f, 0.0f}};
  auto elapsed = 0ms;
  for (const auto& s : samples) {
    loop.advance(s.at - elapsed);
    elapsed = s.at;
    EXPECT_NEAR(incoming->volume(), s.in, 1e-5) << s.at.count();
    EXPECT_NEAR(outgoing->volume(), s.out, 1e-5) << s.at.count();
  }
  // A new ramp starts from where the last one stands.
  incoming->setVolume(0.0f, 2s);
  loop.advance(1s);
  EXPECT_NEAR(incoming->volume(), 0.3f, 1e-5);
}

TEST_F(PlayerFixture, AMutedPlayerAddsNothing) {
  auto player = AudioPlayer::open(wav("d.wav", 8000, std::vector<std::int16_t>(100, 8192)), engine);
  player->setVolume(0.0f);
  player->play();
  render(10);  // the first block glides from its own gain, so it starts at 0 too
  for (float s : render(10)) EXPECT_FLOAT_EQ(s, 0.0f);
  player->stop();
  EXPECT_EQ(engine->attachedStreams(), 0u);
}

TEST_F(PlayerFixture, UnreadableFileIsAnError) {
  std::ofstream(dir / "e.mp3") << "not audio";
  EXPECT_THROW(AudioPlayer::open(dir / "e.mp3", engine), MediaError);
  EXPECT_THROW(AudioPlayer::open(dir / "none.mp3", engine), MediaError);
}

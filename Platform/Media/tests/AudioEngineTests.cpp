// The mixer: voices mixed at their volumes and clipped, a buffer cut off when its voice is reused,
// the oldest voice taken when all are busy, buffers of another format refused, pause and restart;
// and the whole path through SDL's disk driver to a file.
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/MediaError.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace platform::media;

namespace {

const AudioFormat kMono{8000, 1};

std::shared_ptr<const AudioBuffer> constant(float value, std::size_t frames, AudioFormat format = kMono) {
  auto b = std::make_shared<AudioBuffer>(format, frames);
  for (int c = 0; c < format.channels; ++c)
    for (float& s : b->channel(c)) s = value;
  return b;
}

std::vector<float> render(AudioEngine& engine, std::size_t frames) {
  std::vector<float> out(frames * static_cast<std::size_t>(engine.format().channels), 7.0f);
  engine.render(out);
  return out;
}

}  // namespace

TEST(AudioEngineMix, SumsVoicesAtTheirVolumesAndClips) {
  AudioEngine engine({kMono, 8, 512, true});
  engine.scheduleBuffer(0, constant(0.5f, 4), 0.5f);
  engine.scheduleBuffer(1, constant(0.2f, 2), 1.0f);
  auto out = render(engine, 6);
  EXPECT_FLOAT_EQ(out[0], 0.45f);
  EXPECT_FLOAT_EQ(out[1], 0.45f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);  // both ended: silence, not the old contents
  EXPECT_FALSE(engine.voiceState(0).playing);

  engine.scheduleBuffer(0, constant(0.9f, 2), 1.0f);
  engine.scheduleBuffer(1, constant(0.9f, 2), 1.0f);
  EXPECT_FLOAT_EQ(render(engine, 1)[0], 1.0f);
}

TEST(AudioEngineMix, StereoVoicesKeepTheirChannels) {
  AudioEngine engine({{8000, 2}, 2, 512, true});
  auto b = std::make_shared<AudioBuffer>(AudioFormat{8000, 2}, 2);
  b->channel(0)[0] = 0.1f;
  b->channel(1)[0] = -0.3f;
  engine.scheduleBuffer(0, b, 1.0f);
  auto out = render(engine, 2);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[1], -0.3f);
}

TEST(AudioEngineVoices, SchedulingCutsOffWhatTheVoicePlayed) {
  AudioEngine engine({kMono, 1, 512, true});
  engine.scheduleBuffer(0, constant(0.3f, 100), 1.0f);
  render(engine, 10);
  auto next = constant(0.1f, 5);
  engine.scheduleBuffer(0, next, 0.5f);
  const auto state = engine.voiceState(0);
  EXPECT_EQ(state.buffer, next);
  EXPECT_EQ(state.position, 0u);
  EXPECT_FLOAT_EQ(state.volume, 0.5f);
  EXPECT_FLOAT_EQ(render(engine, 1)[0], 0.05f);
}

TEST(AudioEngineVoices, PlayTakesAnIdleVoiceElseTheOldest) {
  AudioEngine engine({kMono, 3, 512, true});
  auto a = constant(0.1f, 100);
  EXPECT_EQ(engine.play(a, 1), 0);
  EXPECT_EQ(engine.play(a, 1), 1);
  EXPECT_EQ(engine.play(a, 1), 2);
  EXPECT_EQ(engine.play(a, 1), 0);  // all busy: the first started goes
  EXPECT_EQ(engine.play(a, 1), 1);
  engine.stopVoice(2);
  EXPECT_EQ(engine.play(a, 1), 2);  // idle again
}

TEST(AudioEngineVoices, RefusesABufferOfAnotherFormat) {
  AudioEngine engine({kMono, 2, 512, true});
  EXPECT_THROW(engine.scheduleBuffer(0, constant(0.1f, 10, {44100, 1}), 1), std::invalid_argument);
  EXPECT_THROW(engine.scheduleBuffer(0, constant(0.1f, 10, {8000, 2}), 1), std::invalid_argument);
  EXPECT_THROW(engine.scheduleBuffer(2, constant(0.1f, 10), 1), std::invalid_argument);
  EXPECT_THROW(engine.scheduleBuffer(0, nullptr, 1), std::invalid_argument);
  EXPECT_FALSE(engine.voiceState(0).playing);
}

TEST(AudioEngineLifecycle, StartPauseAndRestart) {
  AudioEngine engine({kMono, 2, 512, true});
  EXPECT_FALSE(engine.isRunning());
  engine.openPaused();  // a manual-rendering engine has no device to open
  EXPECT_FALSE(engine.isRunning());
  EXPECT_EQ(engine.driverName(), "");
  engine.start();
  EXPECT_TRUE(engine.isRunning());
  engine.scheduleBuffer(0, constant(0.2f, 50), 1);
  engine.pause();
  EXPECT_FALSE(engine.isRunning());
  EXPECT_TRUE(engine.voiceState(0).playing);  // a pause keeps the voices where they are
  engine.start();
  EXPECT_TRUE(engine.isRunning());
  engine.stop();
  EXPECT_FALSE(engine.voiceState(0).playing);
}

// Reads `file` (written by SDL's disk driver) until a sample of about `level` arrives; bounded.
// Waits for the audio thread's work, it does not let time pass for the test.
bool heardInFile(const std::filesystem::path& file, float level) {
  std::ifstream in;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    if (!in.is_open()) in.open(file, std::ios::binary);
    float sample = 0;
    if (in.is_open() && in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
      if (sample > level - 0.05f && sample < level + 0.05f) return true;
    } else {
      in.clear();  // at the end of what was written so far; more is coming
      std::this_thread::yield();
    }
  }
  return false;
}

// The real device path: SDL's disk driver writes what the mixer produced to a file. Started at
// once, or opened ahead (here or on a thread of its own) and held silent until started: then
// nothing is mixed before the start.
TEST(AudioEngineDevice, APlayedBufferReachesTheDiskDriversOutput) {
  enum class Opened { atStart, ahead, aheadInBackground };
  for (const Opened opened : {Opened::atStart, Opened::ahead, Opened::aheadInBackground}) {
    const bool openedAhead = opened != Opened::atStart;
    SCOPED_TRACE(static_cast<int>(opened));
    platform::test::TempDir dir;
    const auto file = dir / "out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);

    AudioEngine engine({{22050, 1}, 8, 256, false});
    if (opened == Opened::aheadInBackground) {
      const auto done = engine.openPausedInBackground();
      EXPECT_EQ(engine.openPausedInBackground().wait_for(std::chrono::seconds(10)), std::future_status::ready);
      EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);  // the same opening
    }
    if (openedAhead) {
      if (opened == Opened::ahead) engine.openPaused();
      EXPECT_EQ(engine.driverName(), "disk");
      EXPECT_FALSE(engine.isRunning());
      engine.scheduleBuffer(0, constant(0.25f, 2048, {22050, 1}), 1.0f);
      engine.openPaused();  // already open: left as it is
      EXPECT_EQ(engine.renderedFrames(), 0u);
      EXPECT_EQ(engine.voiceState(0).position, 0u);
    }
    engine.start();
    EXPECT_EQ(engine.driverName(), "disk");
    EXPECT_TRUE(engine.isRunning());
    if (!openedAhead) engine.scheduleBuffer(0, constant(0.25f, 2048, {22050, 1}), 1.0f);
    const bool heard = heardInFile(file, 0.25f);
    engine.stop();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(heard);
    EXPECT_GT(engine.renderedFrames(), 0u);
  }
}

// A device that will not open (the silent driver has room for one only), tried from threads that
// then end, as a cue's retry on a pool thread is: the threads leave none of SDL's per-thread state
// behind, which the leak checker would report when the program ends.
TEST(AudioEngineDevice, AFailedOpenOnAnotherThreadLeavesNothingOfThatThreadBehind) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine first({{22050, 1}, 2, 256, false});
  first.start();
  AudioEngine second({{22050, 1}, 2, 256, false});
  for (int i = 0; i < 3; ++i) {
    bool refused = false;
    std::thread([&] {
      try {
        second.start();
      } catch (const MediaError&) {
        refused = true;
      }
    }).join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(second.isRunning());
  }
  first.stop();
  ::unsetenv("SDL_AUDIODRIVER");
}

// The cue player over the app package's effects and a manual-rendering engine: pitch tables and
// their variants, the pop throttle on the virtual clock, voice rotation (the ninth cue cuts the
// first), the gates (setting, activity, unknown keys), conversion at load to the engine's format,
// and a cue reaching SDL's disk driver.
#include "SettingsFixture.h"

#include <Platform/Core/Random.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>
#include <Settings/SFXPlayer.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

using dotwell::SFXPlayer;
using namespace platform::media;
using namespace std::chrono_literals;

namespace {

struct SFXFixture : dotwell::test::SettingsFixture {
  std::unique_ptr<dotwell::SettingsStore> store = makeStore();
  std::shared_ptr<AudioEngine> engine;

  SFXPlayer::EngineFactory manual(std::optional<AudioFormat> format = std::nullopt) {
    return [this, format](const AudioFormat& pop) {
      engine = std::make_shared<AudioEngine>(
          AudioEngineOptions{format.value_or(pop), SFXPlayer::kVoiceCount, 512, true});
      return engine;
    };
  }
  std::unique_ptr<SFXPlayer> makePlayer(std::optional<AudioFormat> format = std::nullopt) {
    return std::make_unique<SFXPlayer>(*store, platform::Bundle::main(), manual(format));
  }
  // Runs what the playback queue holds so far.
  void drain(const SFXPlayer& player) {
    std::atomic<bool> done{false};
    player.playbackQueue().post([&] { done = true; });
    loop.runUntil([&] { return done.load(); });
  }
  int playingVoices() const {
    int n = 0;
    for (int v = 0; v < engine->voiceCount(); ++v) n += engine->voiceState(v).playing ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST(SFXPitchTables, AreSemitonesRoundedToFourDecimals) {
  const int pop[] = {-15, -12, -10, -9, -7, -5, -2, 0, 2, 5, 7, 9};
  const int bubble[] = {-8, -6, -4, -2, 0, 2, 4, 6, 8};
  auto rounded = [](int k) { return static_cast<float>(std::round(std::pow(2.0, k / 12.0) * 10000.0) / 10000.0); };
  for (std::size_t i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(SFXPlayer::popPitches[i], rounded(pop[i])) << i;
  for (std::size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(SFXPlayer::bubblePitches[i], rounded(bubble[i])) << i;
}

TEST_F(SFXFixture, PitchVariantsAreResampledCopiesOfTheirEffect) {
  auto player = makePlayer();
  const auto pop = player->bufferFor("pop", 1.05f);  // not a table entry: the plain buffer
  ASSERT_TRUE(pop);
  const std::size_t n = pop->frameLength();
  for (float p : SFXPlayer::popPitches) {
    auto variant = player->bufferFor("pop", p);
    EXPECT_EQ(variant->frameLength(), static_cast<std::size_t>(std::ceil(n / static_cast<double>(p)))) << p;
  }
  EXPECT_EQ(player->bufferFor("pop", 0.5f)->frameLength(), 2 * n);

  const auto bubble = player->bufferFor("bubblePop", 1.05f);
  const auto bubbleAtOne = player->bufferFor("bubblePop", 1.0f);
  EXPECT_NE(bubbleAtOne, bubble);  // resampled at 1.0: a copy, not the plain buffer
  EXPECT_EQ(*bubbleAtOne, *bubble);
  EXPECT_EQ(player->bufferFor("click", 2.0f), player->bufferFor("click", 1.0f));  // no variants
  EXPECT_EQ(player->bufferFor("fw5", 1.0f), nullptr);
}

TEST_F(SFXFixture, EveryEffectLoadsIncludingTheMp3Only) {
  auto player = makePlayer();
  for (const char* key : {"pop", "bubbleAppear", "bubblePop", "swoosh", "complete", "fanfare", "whistle", "wheelSpin",
                          "wheelReward", "swoosh2", "applause", "click", "achievement", "fw1", "fw2", "fw3", "fw4"}) {
    EXPECT_TRUE(player->hasEffect(key)) << key;
  }
}

TEST_F(SFXFixture, PopsCloserThan16msPlayOnce) {
  platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(7));
  const struct {
    std::chrono::milliseconds gap;
    int voices;
  } cases[] = {{10ms, 1}, {15ms, 1}, {16ms, 2}, {40ms, 2}};
  for (const auto& c : cases) {
    auto player = makePlayer();
    player->playPop();
    loop.advance(c.gap);
    player->playPop();
    drain(*player);
    EXPECT_EQ(playingVoices(), c.voices) << c.gap.count() << " ms";
    loop.advance(1s);
  }
  platform::RandomSource::setShared(nullptr);
}

TEST_F(SFXFixture, PopVolumeAndPitchComeFromTheirRanges) {
  auto player = makePlayer();
  for (int i = 0; i < 20; ++i) {
    player->playPop();
    loop.advance(20ms);
  }
  drain(*player);
  for (int v = 0; v < engine->voiceCount(); ++v) {
    const auto state = engine->voiceState(v);
    EXPECT_GE(state.volume, 0.2f);
    EXPECT_LE(state.volume, 0.3f);
    bool fromTable = false;
    for (float p : SFXPlayer::popPitches) fromTable |= state.buffer == player->bufferFor("pop", p);
    EXPECT_TRUE(fromTable) << v;
  }
}

TEST_F(SFXFixture, TheNinthOverlappingCueCutsTheFirst) {
  auto player = makePlayer();
  player->play("swoosh", 1, 0.4f);
  for (int i = 0; i < 7; ++i) player->play("click", 1, 0.4f);
  drain(*player);
  std::vector<float> out(64);
  engine->render(out);
  EXPECT_GT(engine->voiceState(0).position, 0u);

  player->play("complete", 1, 0.9f);  // voice index wrapped from 7 to 0
  drain(*player);
  const auto first = engine->voiceState(0);
  EXPECT_EQ(first.buffer, player->bufferFor("complete", 1));
  EXPECT_EQ(first.position, 0u);
  EXPECT_FLOAT_EQ(first.volume, 0.9f);
  EXPECT_EQ(engine->voiceState(1).buffer, player->bufferFor("click", 1));
}

TEST_F(SFXFixture, RequestsAreDroppedWhenOffInactiveOrUnknown) {
  auto player = makePlayer();
  store->setSfx(false);
  player->play("click", 1, 0.4f);
  player->playPop();
  player->play("fw5", 1, 0.5f);
  drain(*player);
  EXPECT_EQ(playingVoices(), 0);

  store->setSfx(true);  // no restart needed
  player->applicationWillResignActive();
  player->play("click", 1, 0.4f);
  drain(*player);
  EXPECT_EQ(playingVoices(), 0);
  EXPECT_FALSE(engine->isRunning());  // paused while inactive

  player->applicationDidBecomeActive();
  player->play("click", 1, 0.4f);
  drain(*player);
  EXPECT_TRUE(engine->isRunning());  // the first cue after reactivation restarts it
  EXPECT_EQ(playingVoices(), 1);
}

TEST_F(SFXFixture, WithoutThePopEffectThePlayerNeverPlays) {
  platform::Bundle empty(dir / "empty-package");
  SFXPlayer player(*store, empty, manual());
  EXPECT_EQ(player.engine(), nullptr);
  EXPECT_EQ(engine, nullptr);  // no engine was even made
  player.play("click", 1, 0.4f);
  player.playPop();
  drain(player);
}

TEST_F(SFXFixture, EffectsAreConvertedToTheEnginesFormatAtLoad) {
  const AudioFormat stereo{44100, 2};
  auto player = makePlayer(stereo);
  for (const char* key : {"pop", "click", "applause", "fw3"}) {
    EXPECT_EQ(player->bufferFor(key, 1)->format(), stereo) << key;
  }
  EXPECT_EQ(player->bufferFor("pop", 0.5f)->format(), stereo);
  player->play("click", 1, 0.4f);
  drain(*player);
  EXPECT_EQ(playingVoices(), 1);
}

TEST_F(SFXFixture, ACueReachesTheDiskDriversOutput) {
  const auto file = dir / "sfx.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  auto player = std::make_unique<SFXPlayer>(*store, platform::Bundle::main());
  ASSERT_TRUE(player->engine());
  EXPECT_EQ(player->engine()->driverName(), "disk");
  player->play("complete", 1, 1.0f);
  drain(*player);

  // Waits (bounded) for the audio thread to write the cue; no time passes for the player.
  bool heard = false;
  std::ifstream in;
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!heard && std::chrono::steady_clock::now() < giveUp) {
    if (!in.is_open()) in.open(file, std::ios::binary);
    float sample = 0;
    if (in.is_open() && in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
      heard = std::abs(sample) > 0.05f;
    } else {
      in.clear();
      std::this_thread::yield();
    }
  }
  player.reset();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(heard);
}

// The queue's jobs hold the engine: the player's destruction waits them out, so the engine (and
// the device it may hold) goes with the player, on the destroying thread, not later on a pool thread.
TEST_F(SFXFixture, DestroyingThePlayerEndsItsQueuedCuesAndReleasesTheEngine) {
  auto player = makePlayer();
  std::weak_ptr<AudioEngine> released = engine;
  engine.reset();
  for (int i = 0; i < 200; ++i) player->play("click", 1, 0.4f);
  player->applicationWillResignActive();
  player.reset();
  EXPECT_TRUE(released.expired());
}

// The scene phase's word reaches the shared player only when there is one: going inactive (a
// quit, a minimise) before the first sound makes no player and opens no device. A player made
// afterwards starts inactive and opens its device at the first cue once the app is active.
TEST_F(SFXFixture, TheScenePhaseNeverMakesAPlayerAndALaterOneStartsInItsState) {
  SFXPlayer::setShared(nullptr);
  SFXPlayer::applicationActiveChanged(false);
  EXPECT_EQ(SFXPlayer::existing(), nullptr) << "nothing made only to be paused";
  auto player = makePlayer();
  EXPECT_FALSE(engine->isRunning()) << "made while inactive: the device stays closed";
  player->play("click", 1, 0.4f);
  drain(*player);
  EXPECT_FALSE(engine->isRunning());
  SFXPlayer::setShared(std::move(player));
  SFXPlayer::applicationActiveChanged(true);
  SFXPlayer::existing()->play("click", 1, 0.4f);
  drain(*SFXPlayer::existing());
  EXPECT_TRUE(engine->isRunning());
  EXPECT_EQ(playingVoices(), 1);
  SFXPlayer::applicationActiveChanged(false);
  drain(*SFXPlayer::existing());
  EXPECT_FALSE(engine->isRunning()) << "the shared player pauses with the app";
  SFXPlayer::applicationActiveChanged(true);
  SFXPlayer::setShared(nullptr);
}

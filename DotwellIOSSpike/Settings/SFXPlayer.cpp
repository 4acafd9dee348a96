#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Settings/SettingsLog.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/AudioFile.h>
#include <Platform/Media/MediaError.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <stdexcept>

namespace dotwell {

namespace media = platform::media;
using BufferPtr = std::shared_ptr<const media::AudioBuffer>;

namespace {

struct Effect {
  const char* key;
  const char* resource;
};

// In load order.
constexpr Effect kEffects[] = {
    {"pop", "SFX_PixelSimple"},
    {"bubbleAppear", "SFX_ColorCompletionStart"},
    {"bubblePop", "SFX_BubblePop"},
    {"swoosh", "SFX_Swoosh"},
    {"complete", "SFX_DrawingCompleted"},
    {"fanfare", "SFX_FireworksApplause"},
    {"whistle", "SFX_FireworkWhistle"},
    {"wheelSpin", "SFX_DailyWheel_Spin"},
    {"wheelReward", "SFX_DailyWheel_Reward"},
    {"swoosh2", "SFX_Swoosh2"},
    {"applause", "SFX_Applause"},
    {"click", "SFX_ButtonClick"},
    {"achievement", "SFX_AchievementTrigger"},
};

// The shared player is let go by the quit path (`setShared(nullptr)`), while its queue can still
// run; a player still held when the process exits is left to the system, since its destructor
// would wait on a queue whose threads are already gone.
std::unique_ptr<SFXPlayer>& sfxPlayerSlot() {
  static auto* player = new std::unique_ptr<SFXPlayer>();
  return *player;
}

// The application's active state as the scene phase last reported it, for a player made later.
std::atomic<bool>& applicationActive() {
  static std::atomic<bool> active{true};
  return active;
}

// Uniform in the closed range [lo, hi].
float uniformClosed(float lo, float hi) {
  constexpr std::int64_t kSteps = std::int64_t{1} << 24;
  const auto k = platform::RandomSource::shared().uniform(0, kSteps);
  return lo + (hi - lo) * static_cast<float>(static_cast<double>(k) / static_cast<double>(kSteps));
}

template <std::size_t N>
float pick(const std::array<float, N>& table) {
  if constexpr (N == 0) return 1.0f;
  return table[static_cast<std::size_t>(platform::RandomSource::shared().uniform(0, N - 1))];
}

}  // namespace

struct SFXPlayer::Impl {
  explicit Impl(SettingsStore& s) : settings(s) {}

  SettingsStore& settings;
  platform::SerialQueue playbackQueue{"com.velloro.dotwell.sfx-playback"};
  std::shared_ptr<media::AudioEngine> engine;
  // Filled in the constructor, read-only afterwards.
  std::map<std::string, BufferPtr, std::less<>> buffers;
  std::map<std::string, std::map<float, BufferPtr>, std::less<>> pitchedBuffers;
  // Queue-only.
  int idx = 0;
  double lastPop = 0.0;
  bool isApplicationActive = true;

  std::optional<media::AudioBuffer> loadBuffer(const platform::Bundle& bundle, const std::string& name) {
    auto url = bundle.url(name, "wav", "sounds");
    if (!url) url = bundle.url(name, "mp3", "sounds");
    if (!url) return std::nullopt;
    try {
      return media::AudioFile::readAll(*url);
    } catch (const media::MediaError& e) {
      settingsLog().error("effect {} not loaded: {}", name, e.what());
      return std::nullopt;
    }
  }

  BufferPtr choose(std::string_view name, float pitch) const {
    if (auto inner = pitchedBuffers.find(name); inner != pitchedBuffers.end()) {
      if (auto it = inner->second.find(pitch); it != inner->second.end()) return it->second;
    }
    if (auto it = buffers.find(name); it != buffers.end()) return it->second;
    return nullptr;
  }

  // On the playback queue.
  void playNow(const std::string& name, float pitch, float volume) {
    if (!isApplicationActive) return;
    BufferPtr buffer = choose(name, pitch);
    if (!buffer || !engine) return;
    if (!engine->isRunning()) {
      try {
        engine->start();
      } catch (const media::MediaError&) {
        return;  // the next request tries again
      }
    }
    const int voice = idx;
    idx = (idx + 1) % engine->voiceCount();
    try {
      engine->scheduleBuffer(voice, std::move(buffer), volume);
    } catch (const std::invalid_argument& e) {
      settingsLog().fault("cue {} not scheduled: {}", name, e.what());
    }
  }

  void playPopAt(double t, float pitch, float volume) {
    // A nanosecond of slack: request times 16 ms apart must not read as 15.999... through doubles.
    if (t - lastPop < kPopInterval - 1e-9) return;
    lastPop = t;
    playNow("pop", pitch, volume);
  }
};

SFXPlayer& SFXPlayer::shared() {
  platform::assertOnMainLoop();
  auto& slot = sfxPlayerSlot();
  if (!slot) slot = std::make_unique<SFXPlayer>(SettingsStore::shared(), platform::Bundle::main());
  return *slot;
}

void SFXPlayer::setShared(std::unique_ptr<SFXPlayer> player) { sfxPlayerSlot() = std::move(player); }

SFXPlayer* SFXPlayer::existing() {
  platform::assertOnMainLoop();
  return sfxPlayerSlot().get();
}

void SFXPlayer::applicationActiveChanged(bool active) {
  platform::assertOnMainLoop();
  applicationActive() = active;
  if (SFXPlayer* player = existing()) {
    if (active) {
      player->applicationDidBecomeActive();
    } else {
      player->applicationWillResignActive();
    }
  }
}

SFXPlayer::SFXPlayer(SettingsStore& settings, platform::Bundle& bundle, EngineFactory makeEngine)
    : impl_(std::make_shared<Impl>(settings)) {
  Impl& p = *impl_;
  std::map<std::string, media::AudioBuffer> decoded;
  auto load = [&](const std::string& key, const std::string& resource) {
    if (auto b = p.loadBuffer(bundle, resource)) decoded.insert_or_assign(key, std::move(*b));
  };
  for (const auto& e : kEffects) load(e.key, e.resource);
  for (int n = 1; n <= 4; ++n) load("fw" + std::to_string(n), "SFX_FireworkPop" + std::to_string(n));

  auto pop = decoded.find("pop");
  if (pop == decoded.end()) {
    settingsLog().error("no \"pop\" effect: sound effects are off for this run");
    return;
  }
  if (!makeEngine) {
    makeEngine = [](const media::AudioFormat& format) {
      return std::make_shared<media::AudioEngine>(media::AudioEngineOptions{format, kVoiceCount, 512, false});
    };
  }
  p.engine = makeEngine(pop->second.format());
  const media::AudioFormat format = p.engine->format();

  // Every buffer is brought to the voices' format here, once; the engine refuses any other.
  for (auto& [key, buffer] : decoded) {
    if (buffer.format() != format) buffer = buffer.converted(format);
    p.buffers.emplace(key, std::make_shared<const media::AudioBuffer>(std::move(buffer)));
  }
  auto variants = [&](const std::string& key, auto const& table) {
    auto base = p.buffers.find(key);
    if (base == p.buffers.end()) return;
    std::map<float, BufferPtr> byPitch;
    for (float pitch : table) {
      auto copy = base->second->resampled(pitch);
      byPitch.emplace(pitch, copy ? std::make_shared<const media::AudioBuffer>(std::move(*copy)) : base->second);
    }
    p.pitchedBuffers.emplace(key, std::move(byPitch));
  };
  variants("pop", popPitches);
  variants("bubblePop", bubblePitches);

  // Made while the app is inactive, the player waits with its device closed: the first cue
  // played once the app is active again opens it.
  p.isApplicationActive = applicationActive();
  if (!p.isApplicationActive) return;
  try {
    p.engine->start();
  } catch (const media::MediaError& e) {
    settingsLog().warning("audio output not started ({}); the next cue tries again", e.what());
  }
}

SFXPlayer::~SFXPlayer() {
  // The playback queue's jobs hold the state, the audio engine with it: they end here, so the
  // engine closes its device on this thread, now, and not on a pool thread while the process
  // is already ending.
  if (impl_->playbackQueue.isCurrent()) return;
  auto ended = std::make_shared<std::promise<void>>();
  auto done = ended->get_future();
  impl_->playbackQueue.post([ended] { ended->set_value(); });
  if (done.wait_for(platform::CoroutineScope::kJoinTimeout) != std::future_status::ready)
    settingsLog().error("the sound effects' queue did not end in time");
}

void SFXPlayer::play(std::string name, float pitch, float volume) {
  platform::assertOnMainLoop();
  if (!impl_->settings.sfx()) return;
  impl_->playbackQueue.post(
      [impl = impl_, name = std::move(name), pitch, volume] { impl->playNow(name, pitch, volume); });
}

void SFXPlayer::playPop() {
  platform::assertOnMainLoop();
  const float pitch = pick(popPitches);
  const float volume = uniformClosed(0.2f, 0.3f);
  const double t = platform::Clock::shared().mediaTime();
  if (!impl_->settings.sfx()) return;
  impl_->playbackQueue.post([impl = impl_, t, pitch, volume] { impl->playPopAt(t, pitch, volume); });
}

void SFXPlayer::playBubblePop() {
  const float pitch = pick(bubblePitches);
  const float volume = uniformClosed(0.7f, 0.9f);
  play("bubblePop", pitch, volume);
}

void SFXPlayer::applicationWillResignActive() {
  impl_->playbackQueue.post([impl = impl_] {
    impl->isApplicationActive = false;
    if (!impl->engine) return;
    impl->engine->stopAllVoices();
    impl->engine->pause();
  });
}

void SFXPlayer::applicationDidBecomeActive() {
  impl_->playbackQueue.post([impl = impl_] { impl->isApplicationActive = true; });
}

const platform::SerialQueue& SFXPlayer::playbackQueue() const { return impl_->playbackQueue; }
std::shared_ptr<media::AudioEngine> SFXPlayer::engine() const { return impl_->engine; }
bool SFXPlayer::hasEffect(std::string_view name) const { return impl_->buffers.find(name) != impl_->buffers.end(); }
BufferPtr SFXPlayer::bufferFor(std::string_view name, float pitch) const { return impl_->choose(name, pitch); }

}  // namespace dotwell

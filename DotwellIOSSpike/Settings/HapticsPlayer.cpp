/*
 * Turns haptic requests into engine patterns or plain impact taps, with everything mutable held in
 * a State block. An impact or pattern request first bumps requestSequence, then checks the haptics
 * setting, and only then touches hardware. Patterns go to the engine if it runs or can be started,
 * otherwise to an impact generator. The transient and constant slots exclude each other: starting
 * one kind stops and drops the other. The engine's handlers correct engineStarted on the main
 * loop, so the next pattern request knows whether a new start is needed.
 */
#include <Settings/HapticsPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/Executor.h>
#include <Settings/SettingsLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/HapticDevice.h>
#include <Platform/Media/MediaError.h>

#include <algorithm>

namespace dotwell {

namespace media = platform::media;
using media::ImpactStyle;

namespace {

std::unique_ptr<HapticsPlayer>& hapticsPlayerSlot() {
  static std::unique_ptr<HapticsPlayer> player;
  return player;
}

}  // namespace

struct HapticsPlayer::State {
  explicit State(SettingsStore& s) : settings(s) {}

  SettingsStore& settings;
  std::unique_ptr<media::HapticEngine> engine;
  // Follows the engine with a small delay: a stop reported by the platform shows here only once
  // the posted task has run on the main loop.
  bool engineStarted = false;
  std::unique_ptr<media::HapticPatternPlayer> transientPlayer;
  std::unique_ptr<media::HapticPatternPlayer> constantPlayer;
  media::ImpactFeedbackGenerator light{ImpactStyle::Light};
  media::ImpactFeedbackGenerator medium{ImpactStyle::Medium};
  media::ImpactFeedbackGenerator heavy{ImpactStyle::Heavy};
  std::int64_t requestSequence = 0;

  // Needs a non-null engine, which its callers check. A failure is logged and leaves the flag
  // false, so the next pattern request tries again.
  void startEngine() {
    try {
      engine->start();
      engineStarted = true;
    } catch (const media::MediaError& e) {
      settingsLog().notice("haptic engine not started: {}", e.what());
      engineStarted = false;
    }
  }

  bool ensureEngineStarted() {
    if (engineStarted) return true;
    if (!engine) return false;
    startEngine();
    return engineStarted;
  }

  media::ImpactFeedbackGenerator& generator(ImpactStyle style) {
    switch (style) {
      case ImpactStyle::Light:
        return light;
      case ImpactStyle::Medium:
        return medium;
      case ImpactStyle::Heavy:
        return heavy;
    }
    return light;
  }

  // Prepares again after the impact so the generator is ready for the next tap; the constructor
  // does the first preparation.
  void tap(ImpactStyle style) {
    auto& g = generator(style);
    g.impactOccurred();
    g.prepare();
  }

  static void stopPlayer(std::unique_ptr<media::HapticPatternPlayer>& player) {
    if (player) player->stop(0);
  }

  // The slot takes ownership before the start, so a later request can stop this player. A media
  // error is only logged, and no tap is played in its place.
  void startPattern(const media::HapticEvent& event, std::unique_ptr<media::HapticPatternPlayer>& slot) {
    try {
      media::HapticPattern pattern({event});
      slot = engine->makePlayer(pattern);
      slot->start(0);
    } catch (const media::MediaError& e) {
      settingsLog().notice("haptic pattern not played: {}", e.what());
    }
  }
};

HapticsPlayer& HapticsPlayer::shared() {
  platform::assertOnMainLoop();
  auto& slot = hapticsPlayerSlot();
  if (!slot) slot = std::make_unique<HapticsPlayer>(SettingsStore::shared());
  return *slot;
}

void HapticsPlayer::setShared(std::unique_ptr<HapticsPlayer> player) { hapticsPlayerSlot() = std::move(player); }

HapticsPlayer::HapticsPlayer(SettingsStore& settings) : state_(std::make_shared<State>(settings)) {
  State& s = *state_;
  if (media::HapticDevice::shared().supportsHaptics()) {
    try {
      s.engine = std::make_unique<media::HapticEngine>();
    } catch (const media::MediaError& e) {
      settingsLog().notice("no haptic engine: {}", e.what());
    }
  }
  if (s.engine) {
    // The platform may call these on a queue of its own: the player is touched on the main loop.
    std::weak_ptr<State> weak = state_;
    // The engine belongs to State, so a strong capture here would form a cycle and neither would
    // be freed.
    s.engine->setStoppedHandler([weak](media::HapticEngine::StoppedReason) {
      platform::post(platform::mainExecutor(), [weak] {
        if (auto st = weak.lock()) st->engineStarted = false;
      });
    });
    s.engine->setResetHandler([weak] {
      platform::post(platform::mainExecutor(), [weak] {
        // The player may be destroyed between the post and this task, in which case the lock gives
        // null.
        auto st = weak.lock();
        if (!st || !st->engine) return;
        st->engineStarted = false;
        st->startEngine();
      });
    });
    s.startEngine();
  }
  s.light.prepare();
  s.medium.prepare();
  s.heavy.prepare();
}

HapticsPlayer::~HapticsPlayer() = default;

void HapticsPlayer::impact(ImpactStyle style) {
  platform::assertOnMainLoop();
  ++state_->requestSequence;
  if (!state_->settings.haptics()) return;
  state_->tap(style);
}

void HapticsPlayer::playTransient(float intensity, float sharpness) {
  platform::assertOnMainLoop();
  State& s = *state_;
  ++s.requestSequence;
  if (!s.settings.haptics()) return;
  intensity = std::clamp(intensity, 0.0f, 1.0f);
  if (s.engine && s.ensureEngineStarted()) {
    sharpness = std::clamp(sharpness, 0.0f, 1.0f);
    State::stopPlayer(s.constantPlayer);
    s.constantPlayer.reset();
    State::stopPlayer(s.transientPlayer);
    s.startPattern({media::HapticEvent::Type::Transient, 0.0, 0.0, intensity, sharpness}, s.transientPlayer);
    return;
  }
  // Both limits are exclusive: 0.5 gives medium and 0.3 gives light, while 2.0 was clamped to 1.0
  // and gives heavy.
  s.tap(intensity > 0.5f ? ImpactStyle::Heavy : intensity > 0.3f ? ImpactStyle::Medium : ImpactStyle::Light);
}

void HapticsPlayer::playContinuous(float level, double duration) {
  platform::assertOnMainLoop();
  State& s = *state_;
  ++s.requestSequence;
  // Written as a negated comparison so that a NaN duration is refused along with zero and negative
  // ones.
  if (!s.settings.haptics() || !(duration > 0.0)) return;
  if (s.engine && s.ensureEngineStarted()) {
    level = std::clamp(level, 0.0f, 1.0f);
    State::stopPlayer(s.transientPlayer);
    s.transientPlayer.reset();
    State::stopPlayer(s.constantPlayer);
    // The one level serves as both intensity and sharpness.
    s.startPattern({media::HapticEvent::Type::Continuous, 0.0, duration, level, level}, s.constantPlayer);
    return;
  }
  s.tap(ImpactStyle::Heavy);
}

void HapticsPlayer::stopContinuous() {
  platform::assertOnMainLoop();
  State::stopPlayer(state_->constantPlayer);
  state_->constantPlayer.reset();
}

void HapticsPlayer::withDefaultTap(const std::function<void()>& action) {
  platform::assertOnMainLoop();
  const auto before = state_->requestSequence;
  if (action) action();
  // If the count was 7 and the action called impact, it is now 8 and no tap is added. Otherwise
  // the default tap counts itself, so an enclosing withDefaultTap sees a request and stays quiet
  // too.
  if (state_->requestSequence != before) return;
  ++state_->requestSequence;
  if (state_->settings.haptics()) state_->tap(ImpactStyle::Light);
}

std::int64_t HapticsPlayer::requestSequence() const { return state_->requestSequence; }
bool HapticsPlayer::hasEngine() const { return state_->engine != nullptr; }
bool HapticsPlayer::engineStarted() const { return state_->engineStarted; }

}  // namespace dotwell

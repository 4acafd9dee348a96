/*
 * Runs haptic engines and their pattern players against the shared device, where each start or
 * stop that takes effect is recorded. An engine's state is shared with its players, and the device
 * reaches it through hooks to report a stop or a reset. Both engine and player starts throw when
 * they cannot go ahead, and a player needs a running engine.
 */
#include <Platform/Media/HapticDevice.h>
#include <Platform/Media/HapticEngine.h>
#include <Platform/Media/MediaError.h>

#include <atomic>
#include <mutex>

namespace platform::media {

// Held through a shared pointer so that players and a hook in progress can go on using it after
// the engine object is gone.
struct HapticEngine::State {
  std::atomic<bool> running{false};
  std::mutex mutex;  // guards the handlers
  StoppedHandler stopped;
  ResetHandler reset;
  std::shared_ptr<HapticDevice::EngineHooks> hooks;
};

HapticEngine::HapticEngine() : state_(std::make_shared<State>()) {
  if (!HapticDevice::shared().supportsHaptics()) throw MediaError("this device does not support haptics");
  state_->hooks = std::make_shared<HapticDevice::EngineHooks>();
  // The state owns the hooks, so a strong pointer captured in them would form a cycle and neither
  // would be freed.
  std::weak_ptr<State> weak = state_;
  state_->hooks->stopped = [weak] {
    auto s = weak.lock();
    // The exchange lets one caller see the change from running to stopped: an idle engine's
    // handler is not called, and a stop() racing with this trigger does not count the same stop
    // twice.
    if (!s || !s->running.exchange(false)) return;
    // Called from a copy after unlocking, so the handler may replace the handlers, which takes the
    // same mutex.
    StoppedHandler handler;
    {
      std::lock_guard lock(s->mutex);
      handler = s->stopped;
    }
    if (handler) handler(StoppedReason::SystemError);
  };
  state_->hooks->reset = [weak] {
    auto s = weak.lock();
    if (!s) return;
    // Unlike the stopped hook, this one goes on to the handler even if the engine was not running.
    s->running = false;
    ResetHandler handler;
    {
      std::lock_guard lock(s->mutex);
      handler = s->reset;
    }
    if (handler) handler();
  };
  // The device keeps only a weak pointer; `state_->hooks` is the owner that keeps the registration
  // alive.
  HapticDevice::shared().registerEngine(state_->hooks);
}

HapticEngine::~HapticEngine() {
  // Handlers may hold the owner; a trigger under way on another thread still finds a live state.
  std::lock_guard lock(state_->mutex);
  state_->stopped = nullptr;
  state_->reset = nullptr;
}

void HapticEngine::start() {
  // Checked before anything changes, so a failed start records nothing and leaves the running flag
  // as it was.
  if (HapticDevice::shared().engineStartFails()) throw MediaError("haptic engine could not start");
  state_->running = true;
  HapticDevice::shared().record({HapticRequest::Kind::EngineStart, std::nullopt, std::nullopt});
}

void HapticEngine::stop() {
  // Stopping an idle engine does nothing, so repeated calls leave a single EngineStop in the
  // record.
  if (!state_->running.exchange(false)) return;
  HapticDevice::shared().record({HapticRequest::Kind::EngineStop, std::nullopt, std::nullopt});
}

bool HapticEngine::isRunning() const { return state_->running.load(); }

void HapticEngine::setStoppedHandler(StoppedHandler handler) {
  std::lock_guard lock(state_->mutex);
  state_->stopped = std::move(handler);
}

void HapticEngine::setResetHandler(ResetHandler handler) {
  std::lock_guard lock(state_->mutex);
  state_->reset = std::move(handler);
}

std::unique_ptr<HapticPatternPlayer> HapticEngine::makePlayer(const HapticPattern& pattern) {
  if (!state_->running) throw MediaError("haptic engine is not running");
  return std::unique_ptr<HapticPatternPlayer>(new HapticPatternPlayer(state_, pattern));
}

void HapticPatternPlayer::start(double atTime) {
  (void)atTime;  // nothing is felt here; the record keeps the pattern
  // Checked again here because the engine may have stopped since makePlayer().
  if (!engine_->running) throw MediaError("haptic engine is not running");
  playing_ = true;
  HapticDevice::shared().record({HapticRequest::Kind::PatternStart, std::nullopt, pattern_});
}

void HapticPatternPlayer::stop(double atTime) {
  (void)atTime;
  // A stop is recorded only after a start: start, stop, stop gives one PatternStart and one
  // PatternStop.
  if (!playing_) return;
  playing_ = false;
  HapticDevice::shared().record({HapticRequest::Kind::PatternStop, std::nullopt, std::nullopt});
}

}  // namespace platform::media

// Frame times are kept in whole nanoseconds of the monotonic clock, counted from an anchor, so
// that the grid never drifts however long the link runs: frame k is at anchor + ⌊k·10⁹ / fps⌋ ns.
#include <Platform/UI/Animation/DisplayLink.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

namespace {

double seconds(MonotonicTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace

struct DisplayLink::State {
  DisplayLink* owner = nullptr;  // cleared when the link goes away
  std::function<void(const DisplayLink&)> tick;
  bool started = false;
  bool valid = true;
  bool paused = false;
  int fps = kNativeFramesPerSecond;
  MonotonicTime anchor{};
  std::int64_t frame = 0;  // index of the last frame delivered (0: none yet since the anchor)
  std::optional<TimerId> timer;

  MonotonicTime frameTime(std::int64_t k) const { return anchor + Nanoseconds(k * std::int64_t{1'000'000'000} / fps); }
};

DisplayLink::DisplayLink(std::function<void(const DisplayLink&)> tick) : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->tick = std::move(tick);
  state_->anchor = Clock::shared().monotonicNow();
}

DisplayLink::~DisplayLink() {
  invalidate();
  state_->owner = nullptr;
}

void DisplayLink::start() {
  assertOnMainLoop();
  if (!state_->valid || state_->started) return;
  state_->started = true;
  state_->anchor = Clock::shared().monotonicNow();
  state_->frame = 0;
  arm();
}

void DisplayLink::invalidate() {
  state_->valid = false;
  disarm();
}

bool DisplayLink::isValid() const { return state_->valid; }

void DisplayLink::setPaused(bool paused) {
  assertOnMainLoop();
  if (state_->paused == paused) return;
  state_->paused = paused;
  if (paused) {
    disarm();
  } else if (state_->valid && state_->started) {
    state_->anchor = Clock::shared().monotonicNow();
    state_->frame = 0;
    arm();
  }
}

bool DisplayLink::isPaused() const { return state_->paused; }

void DisplayLink::setPreferredFramesPerSecond(int fps) {
  assertOnMainLoop();
  if (fps < 0) throw std::invalid_argument("DisplayLink: a frame rate cannot be negative");
  const int rate = fps == 0 ? kNativeFramesPerSecond : std::min(fps, kNativeFramesPerSecond);
  if (rate == state_->fps) return;
  // The new grid starts at the last frame delivered, so the next frame comes one new interval after it.
  state_->anchor = state_->frameTime(state_->frame);
  state_->frame = 0;
  state_->fps = rate;
  if (state_->timer) {
    disarm();
    arm();
  }
}

int DisplayLink::preferredFramesPerSecond() const { return state_->fps; }

double DisplayLink::timestamp() const { return seconds(state_->frameTime(state_->frame)); }

double DisplayLink::targetTimestamp() const { return seconds(state_->frameTime(state_->frame + 1)); }

double DisplayLink::duration() const { return 1.0 / state_->fps; }

void DisplayLink::arm() {
  if (!state_->valid || state_->paused || !state_->started || state_->timer) return;
  Clock& clock = Clock::shared();
  const Nanoseconds delay = state_->frameTime(state_->frame + 1) - clock.monotonicNow();
  std::weak_ptr<State> weak = state_;
  state_->timer = clock.schedule(std::max(delay, Nanoseconds(0)), RunLoop::main().executor(), [weak] {
    const auto state = weak.lock();
    if (!state || !state->owner) return;
    state->timer.reset();
    state->owner->fire();
  });
}

void DisplayLink::disarm() {
  if (!state_->timer) return;
  Clock::shared().cancel(*state_->timer);
  state_->timer.reset();
}

void DisplayLink::fire() {
  if (!state_->valid || state_->paused) return;
  // The latest frame that has come due; any before it that were missed are skipped.
  // Frame k is due once ⌊k·10⁹ / fps⌋ <= the nanoseconds since the anchor.
  const std::int64_t since = (Clock::shared().monotonicNow() - state_->anchor).count();
  const std::int64_t due = since < 0 ? 0 : ((since + 1) * state_->fps - 1) / std::int64_t{1'000'000'000};
  state_->frame = std::max(state_->frame + 1, due);
  // Keep the state alive and the callback in place even if the callback drops this link.
  const auto keep = state_;
  const auto tick = keep->tick;
  if (tick) tick(*this);
  if (keep->owner) arm();
}

}  // namespace platform::ui

/*
 * Carries the shown count to its target in one cancellable coroutine. The entry points for
 * appearing, visibility and count changes lead to animateProgress, which either sets the count at
 * once or replaces the current run with a new one. That run takes its steps and waits in pause,
 * where cancellation is noticed. Reveal and coroutine share a token, so an outdated run can tell
 * that it was replaced, and changes reach the view through sendChange.
 */
#include <Rewards/ShortEventProgressReveal.h>

#include <Rewards/ShortEventBannerLook.h>

#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Graphics/Path.h>

#include <chrono>
#include <utility>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;

/// Marks one run; a stopped run's task ends at its next wait even before its cancellation lands.
struct ShortEventProgressReveal::Run {
  bool cancelled = false;
};

ShortEventProgressEffects ShortEventProgressEffects::app() {
  return {
      .playContinuous = [](float level, double duration) { HapticsPlayer::shared().playContinuous(level, duration); },
      .stopContinuous = [] { HapticsPlayer::shared().stopContinuous(); },
      .playSFX = [](const std::string& effect, float pitch,
                    float volume) { SFXPlayer::shared().play(effect, pitch, volume); }};
}

ShortEventProgressReveal::ShortEventProgressReveal(std::function<std::array<std::int64_t, 3>()> thresholds,
                                                   ShortEventProgressEffects effects)
    : thresholds_(std::move(thresholds)), effects_(std::move(effects)) {}

ShortEventProgressReveal::~ShortEventProgressReveal() {
  // The banner went: nothing of its run may keep buzzing.
  const bool wasRunning = run_ != nullptr;
  // The coroutine keeps its own reference to the token, so it can still read this flag once the
  // reveal is gone.
  if (run_) run_->cancelled = true;
  progressHapticTask_.cancel();
  if (wasRunning && effects_.stopContinuous) effects_.stopContinuous();
}

bool ShortEventProgressReveal::isRunning() const { return run_ != nullptr; }

// Ends the run's bookkeeping only: isRunning is false at once, while the haptic and the particles
// are left to the callers.
void ShortEventProgressReveal::stop() {
  if (run_) run_->cancelled = true;
  run_.reset();
  progressHapticTask_.cancel();
  progressHapticTask_ = {};
}

void ShortEventProgressReveal::hideParticles() {
  if (!progressParticlesVisible_) return;
  progressParticlesVisible_ = false;
  sendChange();
}

void ShortEventProgressReveal::appear(std::int64_t completed, bool isActive,
                                      std::function<void()> onProgressNeedsReveal) {
  platform::assertOnMainLoop();
  if (!displayedCompleted_) {
    // Filling the count first makes it equal to the target in the sync below, so a first
    // appearance takes no steps. On later appearances the old count stays and the difference is
    // revealed.
    displayedCompleted_ = completed;
    sendChange();
  }
  syncProgressVisibility(isActive, completed, std::move(onProgressNeedsReveal));
}

void ShortEventProgressReveal::syncProgressVisibility(bool isActive, std::int64_t completed,
                                                      std::function<void()> onProgressNeedsReveal) {
  platform::assertOnMainLoop();
  if (progressIsVisible_ != isActive) {
    progressIsVisible_ = isActive;
    sendChange();
  }
  if (isActive) {
    animateProgress(completed, true, std::move(onProgressNeedsReveal));
    return;
  }
  stop();
  hideParticles();
  if (effects_.stopContinuous) effects_.stopContinuous();
}

void ShortEventProgressReveal::completedChanged(std::int64_t completed, std::function<void()> onProgressNeedsReveal) {
  platform::assertOnMainLoop();
  // While the banner is hidden the shown count is left behind on purpose; the next sync to the
  // front finds the gap and steps through it.
  if (progressIsVisible_) animateProgress(completed, false, std::move(onProgressNeedsReveal));
}

void ShortEventProgressReveal::disappear() {
  platform::assertOnMainLoop();
  progressIsVisible_ = false;
  stop();
  hideParticles();
  if (effects_.stopContinuous) effects_.stopContinuous();
  sendChange();
}

void ShortEventProgressReveal::animateProgress(std::int64_t target, bool fromAppearance,
                                               std::function<void()> onProgressNeedsReveal) {
  platform::assertOnMainLoop();
  // With nothing shown yet, the fallback makes current equal to the target, and the count is set
  // without steps.
  const std::int64_t current = displayedCompleted_.value_or(target);
  if (current >= target) {
    if (displayedCompleted_ != target) {
      displayedCompleted_ = target;
      sendChange();
    }
    return;
  }
  stop();
  if (effects_.stopContinuous) effects_.stopContinuous();
  // A fresh token for each run keeps the cancelled flag of the previous one set for its coroutine,
  // which may still be waiting. Growth during a run therefore starts again from the last count
  // shown.
  run_ = std::make_shared<Run>();
  progressHapticTask_ = platform::spawn(
      platform::RunLoop::main().executor(),
      run(weak_from_this(), run_, fromAppearance, current, target, std::move(onProgressNeedsReveal)));
}

// Gives true only if the whole wait passed, the token is still valid and the reveal is alive. On
// false the haptic is already stopped and the particles hidden, so the caller just returns.
platform::Task<bool> ShortEventProgressReveal::pause(std::weak_ptr<ShortEventProgressReveal> weak,
                                                     std::shared_ptr<Run> token, double seconds) {
  // The effects are copied before the wait so that the haptic can be stopped even if the reveal is
  // destroyed meanwhile.
  ShortEventProgressEffects effects;
  if (auto self = weak.lock()) effects = self->effects_;
  bool cancelled = false;
  try {
    co_await platform::sleep(platform::Clock::shared(),
                             std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
  } catch (const std::exception& error) {
    // Cancellation is an expected end and leads to the cleanup below; other errors go on to the
    // caller.
    if (!platform::isCancellation(error)) throw;
    cancelled = true;
  }
  auto self = weak.lock();
  if (!cancelled && !token->cancelled && self) co_return true;
  if (effects.stopContinuous) effects.stopContinuous();
  if (self) self->hideParticles();
  co_return false;
}

platform::Task<void> ShortEventProgressReveal::run(std::weak_ptr<ShortEventProgressReveal> weak,
                                                   std::shared_ptr<Run> token, bool fromAppearance,
                                                   std::int64_t current, std::int64_t target,
                                                   std::function<void()> onProgressNeedsReveal) {
  if (fromAppearance) {
    // Called before the pause, so the banner has that time to come into view before the first
    // step.
    if (onProgressNeedsReveal) onProgressNeedsReveal();
    if (!co_await pause(weak, token, kRevealPauseSeconds)) co_return;
  }
  std::vector<std::int64_t> steps;
  {
    auto self = weak.lock();
    if (!self || token->cancelled) co_return;
    // With thresholds 10, 20 and 40, going from 8 to 25 gives the steps 10, 20 and 25.
    for (const auto threshold : self->thresholds_())
      if (current < threshold && threshold <= target) steps.push_back(threshold);
  }
  steps.push_back(target);

  std::int64_t last = current;
  for (const auto step : steps) {
    // A target that equals a threshold is in the list twice, as in 10, 20, 20 for 8 to 20; the
    // repeat is skipped here, without a second pulse or sound.
    if (step <= last) continue;
    auto self = weak.lock();
    if (!self || token->cancelled) break;
    const auto& effects = self->effects_;
    if (effects.playContinuous) effects.playContinuous(0.5F, kStepSeconds);
    if (effects.playSFX) effects.playSFX("bubblePop", 1.0F, 1.0F);
    self->progressParticleBurst_ += 1;
    self->progressParticlesVisible_ = true;
    // The count changes inside the animation block so that the bar glides for the whole step. Its
    // sendChange also announces the burst number and particle flag set just before.
    decl::withAnimation(decl::Animation::linear(kStepSeconds), [&] {
      self->displayedCompleted_ = step;
      self->sendChange();
    });
    // Dropping the strong reference before the wait lets the reveal be destroyed during it;
    // holding it would keep a vanished banner's haptic running. The effects reference above must
    // not be used after this.
    self.reset();
    if (!co_await pause(weak, token, kStepSeconds)) co_return;
    self = weak.lock();
    if (!self) co_return;
    if (self->effects_.stopContinuous) self->effects_.stopContinuous();
    self->hideParticles();
    last = step;
  }
  auto self = weak.lock();
  if (!self) co_return;
  if (self->effects_.stopContinuous) self->effects_.stopContinuous();
  self->hideParticles();
  // A newer run may already have stored its own token and task here, and an outdated run must not
  // clear them.
  if (self->run_ == token) {
    self->run_.reset();
    self->progressHapticTask_ = {};
  }
}

ShortEventProgressParticleBurst::ShortEventProgressParticleBurst(platform::ui::Color color)
    : color(color), startedAt(platform::Clock::shared().mediaTime()) {}

decl::AnyView ShortEventProgressParticleBurst::body() const {
  const double start = *startedAt;
  const auto c = color;
  // One shape of 25 dots rebuilt per frame: drawn as a single fill, with no canvas layer of its own.
  return decl::TimelineView([start, c](double now) {
    const double elapsed = now - start;
    // Opacity depends on time alone, so an empty size is enough here; the dots need the real
    // rectangle and are computed inside the shape.
    const double opacity = short_event_look::burstAt(elapsed, {0, 0}).opacity;
    return decl::AnyView(
        decl::PathShape([elapsed](const platform::ui::Rect& r) {
          platform::ui::Path path;
          for (const auto& p : short_event_look::burstAt(elapsed, r.size).particles) {
            // Particle centres are relative to the canvas, while an ellipse is given by its
            // bounding box, hence the added origin and the subtracted radius.
            const double radius = p.diameter / 2;
            path.addEllipse({r.x() + p.center.x - radius, r.y() + p.center.y - radius, p.diameter, p.diameter});
          }
          return path;
        }).fill(c.withAlpha(c.alpha * opacity)));
  });
}

}  // namespace dotwell

#pragma once
// How the event banner's bar follows the finished pictures. It never jumps up: when the count
// grows while the banner is in front, the bar advances in steps, stopping at every tier it
// crosses, each step with a continuous haptic pulse, a "bubblePop" and a burst of particles, one
// step every 0.5 s. When the count grew while the banner was away (the player was colouring), the
// banner waits until it is in front again, asks the catalog to scroll it into view and pauses
// 1.5 s before it steps. The first appearance shows the count as it is, silently; a count that
// goes down drops at once.
//
// `ShortEventProgressReveal` holds the bar's state for one banner and its one running task. The
// task holds the reveal weakly: when the banner goes, the reveal goes, the task stops, and the
// continuous haptic is stopped. A cancelled task (the banner left the front, or a newer target
// started) stops its haptic and hides its particles; the bar keeps the last step reached.
//
// `ShortEventProgressParticleBurst` draws one burst from the moment it was created, frame by
// frame while it is shown.
//
// Lives on the main loop.
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

/// What a reveal plays; `app()` is the shared haptics and sound players.
struct ShortEventProgressEffects {
  std::function<void(float level, double duration)> playContinuous;
  std::function<void()> stopContinuous;
  std::function<void(const std::string& effect, float pitch, float volume)> playSFX;
  static ShortEventProgressEffects app();
};

class ShortEventProgressReveal : public platform::ui::decl::ObservableObject,
                                 public std::enable_shared_from_this<ShortEventProgressReveal> {
 public:
  static constexpr double kRevealPauseSeconds = 1.5;
  static constexpr double kStepSeconds = 0.5;

  /// `thresholds` is read when a run starts stepping (the admin switch may change meanwhile).
  explicit ShortEventProgressReveal(std::function<std::array<std::int64_t, 3>()> thresholds,
                                    ShortEventProgressEffects effects = ShortEventProgressEffects::app());
  ~ShortEventProgressReveal() override;
  ShortEventProgressReveal(const ShortEventProgressReveal&) = delete;
  ShortEventProgressReveal& operator=(const ShortEventProgressReveal&) = delete;

  /// The count the bar shows (none before the first appearance).
  const std::optional<std::int64_t>& displayedCompleted() const { return displayedCompleted_; }
  bool progressIsVisible() const { return progressIsVisible_; }
  /// The identity of the current burst: each step's burst is a new view with its own clock.
  std::int64_t progressParticleBurst() const { return progressParticleBurst_; }
  bool progressParticlesVisible() const { return progressParticlesVisible_; }
  bool isRunning() const;

  /// The banner appeared: the count is shown as it is when nothing is shown yet, then the
  /// visibility is synchronised.
  void appear(std::int64_t completed, bool isActive, std::function<void()> onProgressNeedsReveal);
  /// The banner's front state changed (or it appeared).
  void syncProgressVisibility(bool isActive, std::int64_t completed, std::function<void()> onProgressNeedsReveal);
  /// The finished count changed; followed only while the banner is in front.
  void completedChanged(std::int64_t completed, std::function<void()> onProgressNeedsReveal);
  void disappear();
  /// Moves the bar to `target`: stepped when it grows, at once otherwise.
  void animateProgress(std::int64_t target, bool fromAppearance, std::function<void()> onProgressNeedsReveal);

 private:
  struct Run;
  void stop();
  void hideParticles();
  static platform::Task<void> run(std::weak_ptr<ShortEventProgressReveal> weak, std::shared_ptr<Run> token,
                                  bool fromAppearance, std::int64_t current, std::int64_t target,
                                  std::function<void()> onProgressNeedsReveal);
  static platform::Task<bool> pause(std::weak_ptr<ShortEventProgressReveal> weak, std::shared_ptr<Run> token,
                                    double seconds);

  std::function<std::array<std::int64_t, 3>()> thresholds_;
  ShortEventProgressEffects effects_;
  std::optional<std::int64_t> displayedCompleted_;
  bool progressIsVisible_ = false;
  std::int64_t progressParticleBurst_ = 0;
  bool progressParticlesVisible_ = false;
  std::shared_ptr<Run> run_;
  platform::TaskHandle<void> progressHapticTask_;
};

/// One burst of particles in `color`, starting its clock when it is first built.
struct ShortEventProgressParticleBurst : platform::ui::decl::View<ShortEventProgressParticleBurst> {
  platform::ui::Color color;
  /// Media time of the shared clock when the burst was first built.
  platform::ui::decl::State<double> startedAt;

  explicit ShortEventProgressParticleBurst(platform::ui::Color color);
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell

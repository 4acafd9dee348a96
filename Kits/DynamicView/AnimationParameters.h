#pragma once
// One animation of an element view and the protocol element views adopt to run theirs.
//
// Styles 0 to 10: slide right / left / up / down, zoom, blink, fade in / out and shake are
// chains of view animations that replay themselves (`animationLoop` N ≥ 0 gives N + 1 plays,
// a negative value plays without end) until a stop is requested; bounce and shiny stripes are
// self-repeating layer animations (repeat count `animationLoop` when ≥ 1, else endless) that a
// stop does not end. Chains hold the view and the parameters weakly and end quietly when either
// is gone. Replaying the stripes first removes the stripes an earlier play added, so replays
// never grow the layer tree.
//
// Main run loop.
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Path.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {
class Layer;
class View;
}  // namespace platform::ui

namespace orvik {

enum class AnimationStyle : std::uint64_t {
  slideRight = 0,
  slideLeft = 1,
  zoom = 2,
  blink = 3,
  bounce = 4,
  slideUp = 5,
  slideDown = 6,
  fadeIn = 7,
  fadeOut = 8,
  shake = 9,
  shinyStripes = 10,
};

class AnimationParameters : public std::enable_shared_from_this<AnimationParameters> {
 public:
  /// The key of the bounce animation on the view's layer (spelled as pages and peers know it).
  static constexpr const char* kBounceAnimationKey = "tranform";
  static constexpr const char* kStripeAnimationKey = "position.x";
  /// 8 degrees.
  static constexpr double kShakeAngle = 0.1396263435405126;

  std::uint64_t animationStyle() const { return style_; }
  void setAnimationStyle(std::uint64_t style) { style_ = style; }
  float animationDuration() const { return duration_; }
  void setAnimationDuration(float d) { duration_ = d; }
  float animationInitialDelay() const { return initialDelay_; }
  void setAnimationInitialDelay(float d) { initialDelay_ = d; }
  float animationLoopDelay() const { return loopDelay_; }
  void setAnimationLoopDelay(float d) { loopDelay_ = d; }
  std::int32_t animationLoop() const { return loop_; }
  void setAnimationLoop(std::int32_t loop) { loop_ = loop; }
  float animationMutliplier() const { return multiplier_; }
  void setAnimationMutliplier(float m) { multiplier_ = m; }
  std::int32_t currentNBLoop() const { return currentNBLoop_; }
  bool stopAnimation() const { return stop_; }

  void prepareForAnimationOnView(platform::ui::View& view);
  void playAnimationOnView(platform::ui::View& view);
  void stopCurrentAnimation() { stop_ = true; }
  /// The initial delay for the first play, the loop delay for later ones.
  float animationDelay() const { return currentNBLoop_ == 1 ? initialDelay_ : loopDelay_; }

  static platform::ui::Path stripePathWithFrame(const platform::ui::Rect& frame, platform::ui::Point start,
                                                double width, double incline);

 private:
  bool mayPlayAgain() const { return !(loop_ >= 0 && currentNBLoop_ > loop_); }
  bool beginPlay();
  void playSlide(platform::ui::View& view);
  void playZoom(platform::ui::View& view);
  void playBlink(platform::ui::View& view);
  void playFade(platform::ui::View& view, double endAlpha);
  void playShake(platform::ui::View& view);
  void playBounce(platform::ui::View& view);
  void playShinyStripes(platform::ui::View& view);

  std::uint64_t style_ = 0;
  float duration_ = 0;
  float initialDelay_ = 0;
  float loopDelay_ = 0;
  std::int32_t loop_ = 0;
  float multiplier_ = 0;
  std::int32_t currentNBLoop_ = 0;
  bool stop_ = false;
  float baseAlpha_ = 0;
  bool isBaseAlphaSet_ = false;
  platform::ui::Point basePosition_;
  bool isBasePositionSet_ = false;
  // The stripe layers the last play added; removed before the next play adds its own.
  std::vector<std::weak_ptr<platform::ui::Layer>> stripes_;
};

/// Adopted by every element view: forwards to its animations in list order.
class AnimationProtocol {
 public:
  virtual ~AnimationProtocol() = default;
  void startAnimation();
  void stopAnimation();
  void prepareForAnimations();
  void setAnimationParameters(std::vector<std::shared_ptr<AnimationParameters>> parameters) {
    animationParameters_ = std::move(parameters);
  }
  const std::vector<std::shared_ptr<AnimationParameters>>& animationParameters() const { return animationParameters_; }

 protected:
  /// The view the animations run on (the element view itself).
  virtual platform::ui::View& animatedView() = 0;

 private:
  std::vector<std::shared_ptr<AnimationParameters>> animationParameters_;
};

}  // namespace orvik

#pragma once
// The base controller of a page container: one slide at a time, full size, changed either on
// request (`transitionToSlide`) or by a horizontal pan the user drags. Two styles: the new slide
// slides in beside the old one (0.4 s), or the two cross-fade (0.3 s); in landscape every
// duration is 70 %. A released pan animates only the rest of the way, and its release velocity,
// not its distance, decides whether it completes.
//
// The carousel decides nothing about order or visibility: its delegate says which slide comes
// next or before and whether the screen is landscape, and is told when a transition will start,
// starts and finishes (also, reversed, when a pan is abandoned or cancelled).
//
// States: idle; tracking a pan (`isTransitioning`); animating (`isAnimating`). A request is taken
// only when idle; a pan begins only while not animating. Every completed transition returns to
// idle with exactly one slide, the new current one, in the view. A pan the platform cancels while
// a slide is attached takes that slide out and puts the current slide back at rest.
//
// Main run loop. The delegate is held weakly.
#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/ViewController.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class PanGestureRecognizer;
}

namespace orvik {

class DynamicSlide;

class OrvikCarouselVCDelegate {
 public:
  virtual ~OrvikCarouselVCDelegate() = default;
  virtual std::shared_ptr<DynamicSlide> nextSlide(const std::shared_ptr<DynamicSlide>& slide) = 0;
  virtual std::shared_ptr<DynamicSlide> previousSlide(const std::shared_ptr<DynamicSlide>& slide) = 0;
  virtual void willTransitionFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                       const std::shared_ptr<DynamicSlide>& to) = 0;
  virtual void transitionStartFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                        const std::shared_ptr<DynamicSlide>& to) = 0;
  /// `from` left, `to` is shown (reversed when a pan was abandoned).
  virtual void transitionFinishFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                         const std::shared_ptr<DynamicSlide>& to) = 0;
  virtual bool isLandscape() = 0;
  virtual bool isLocked() = 0;
};

class OrvikCarouselVC : public platform::ui::ViewController {
 public:
  static constexpr double kSlideDuration = 0.4;
  static constexpr double kFadeDuration = 0.3;
  static constexpr double kLandscapeFactor = 0.7;

  /// Directions: the next slide comes from the right (0) or the previous from the left (1).
  static constexpr std::uint64_t kForward = 0;
  static constexpr std::uint64_t kBackward = 1;

  OrvikCarouselVC() = default;

  /// Makes `slide` current: prepares its interface and animations and plays its videos.
  void initWithFirstSlide(std::shared_ptr<DynamicSlide> slide);

  std::shared_ptr<OrvikCarouselVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OrvikCarouselVCDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<DynamicSlide>& currentSlide() const { return currentSlide_; }
  const std::string& viewName() const { return viewName_; }
  void setViewName(std::string name) { viewName_ = std::move(name); }
  const std::shared_ptr<DynamicSlide>& transitionSlide() const { return transitionSlide_; }
  std::uint64_t currentTransition() const { return currentTransition_; }
  std::uint64_t currentTransitionType() const { return currentTransitionType_; }
  bool isTransitioning() const { return isTransitioning_; }
  bool isAnimating() const { return isAnimating_; }
  std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture() const { return panGesture_.lock(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldAutorotate() const override { return false; }

  /// Pins the slide to the view's four edges and keeps those as the current constraints.
  void setSlideImagesConstraints(DynamicSlide& slide);

  /// Dropped (the completion never runs) unless idle.
  void transitionToSlide(std::shared_ptr<DynamicSlide> slide, std::uint64_t direction,
                         std::function<void()> completion);

  /// The pan recogniser's action: reads its state, location in the view and velocity.
  void onPanGesture(platform::ui::GestureRecognizer& recognizer);
  /// The pan rules for one recogniser step (location in the view's space, velocity in points
  /// per second).
  void handlePan(platform::ui::GestureState state, platform::ui::Point location, platform::ui::Point velocity);

  /// Fade curves of a portrait drag, for a fraction clamped to 0...1: the new slide shows only in
  /// the second half, the old one is gone after a fifth.
  static double inAnimAlphaValueWithLerpValue(double lerp);
  static double outAnimAlphaValueWithLerpValue(double lerp);

 protected:
  static void playVideos(const DynamicSlide& slide);
  static void pauseVideos(const DynamicSlide& slide);

 private:
  double transitionDuration();
  /// Inserts the incoming slide below the current one, prepared, and attaches it: beside the
  /// current slide (slide style) or pinned and transparent (fade style).
  void attachIncomingSlide(const std::shared_ptr<DynamicSlide>& slide, std::uint64_t direction);
  void setCurrentOffset(double offset);
  /// The end of a completed transition (request or pan).
  void finishTransition(const std::shared_ptr<DynamicSlide>& incoming);
  /// Takes the attached slide out and puts the current one back at rest.
  void detachTransitionSlide();
  std::vector<std::shared_ptr<platform::ui::Constraint>> pinned(DynamicSlide& slide);

  std::weak_ptr<OrvikCarouselVCDelegate> delegate_;
  std::shared_ptr<DynamicSlide> currentSlide_;
  std::string viewName_;
  std::shared_ptr<DynamicSlide> transitionSlide_;
  std::uint64_t currentTransition_ = kForward;
  std::uint64_t currentTransitionType_ = 0;
  bool isTransitioning_ = false;
  bool isAnimating_ = false;
  std::shared_ptr<platform::ui::Constraint> leftCurrentConstraint_, topCurrentConstraint_, rightCurrentConstraint_,
      bottomCurrentConstraint_;
  /// Those attaching the incoming slide: beside the current one, or pinned (fade).
  std::vector<std::shared_ptr<platform::ui::Constraint>> transitionConstraints_;
  std::weak_ptr<platform::ui::PanGestureRecognizer> panGesture_;
  platform::ui::Point startPoint_;
  platform::ui::Point lastPoint_;
};

}  // namespace orvik

#include <DynamicView/OrvikCarouselVC.h>

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/OrvikVideoPlayerView.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>

#include <algorithm>

namespace orvik {

namespace ui = platform::ui;

namespace {

// The video views gain their player separately; until they can play, asking them does nothing.
template <typename Video>
void carouselPlay(Video& video) {
  if constexpr (requires { video.play(); }) video.play();
}
template <typename Video>
void carouselPause(Video& video) {
  if constexpr (requires { video.pause(); }) video.pause();
}

}  // namespace

void OrvikCarouselVC::playVideos(const DynamicSlide& slide) {
  for (const auto& video : slide.videos())
    if (video) carouselPlay(*video);
}

void OrvikCarouselVC::pauseVideos(const DynamicSlide& slide) {
  for (const auto& video : slide.videos())
    if (video) carouselPause(*video);
}

void OrvikCarouselVC::initWithFirstSlide(std::shared_ptr<DynamicSlide> slide) {
  currentSlide_ = std::move(slide);
  currentSlide_->prepareSlideUI();
  currentSlide_->prepareAnimations();
  playVideos(*currentSlide_);
  isTransitioning_ = false;
  isAnimating_ = false;
}

void OrvikCarouselVC::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->addSubview(currentSlide_);
  setSlideImagesConstraints(*currentSlide_);
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  std::weak_ptr<ViewController> weak = weak_from_this();
  pan->addTarget([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) static_cast<OrvikCarouselVC&>(*self).onPanGesture(recognizer);
  });
  pan->setEnabled(!currentSlide_->locked());
  ui::addGestureRecognizer(*view(), pan);
  panGesture_ = pan;
}

void OrvikCarouselVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  playVideos(*currentSlide_);
}

void OrvikCarouselVC::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  pauseVideos(*currentSlide_);
}

std::vector<std::shared_ptr<ui::Constraint>> OrvikCarouselVC::pinned(DynamicSlide& slide) {
  ui::View& root = *view();
  slide.setTranslatesAutoresizingMaskIntoConstraints(false);
  std::vector<std::shared_ptr<ui::Constraint>> pins{slide.leftAnchor().constraintEqualTo(root.leftAnchor()),
                                                    slide.topAnchor().constraintEqualTo(root.topAnchor()),
                                                    slide.rightAnchor().constraintEqualTo(root.rightAnchor()),
                                                    slide.bottomAnchor().constraintEqualTo(root.bottomAnchor())};
  ui::Constraint::activate(pins);
  return pins;
}

void OrvikCarouselVC::setSlideImagesConstraints(DynamicSlide& slide) {
  const auto pins = pinned(slide);
  leftCurrentConstraint_ = pins[0];
  topCurrentConstraint_ = pins[1];
  rightCurrentConstraint_ = pins[2];
  bottomCurrentConstraint_ = pins[3];
}

double OrvikCarouselVC::transitionDuration() {
  const double base = currentTransitionType_ == 1 ? kFadeDuration : kSlideDuration;
  const auto d = delegate();
  return d && d->isLandscape() ? base * kLandscapeFactor : base;
}

void OrvikCarouselVC::attachIncomingSlide(const std::shared_ptr<DynamicSlide>& slide, std::uint64_t direction) {
  view()->insertSubviewBelow(slide, currentSlide_.get());
  slide->prepareSlideUI();
  slide->prepareAnimations();
  if (currentTransitionType_ == 1) {
    transitionConstraints_ = pinned(*slide);
    slide->setAlpha(0);
  } else {
    slide->setTranslatesAutoresizingMaskIntoConstraints(false);
    DynamicSlide& current = *currentSlide_;
    transitionConstraints_ = {slide->topAnchor().constraintEqualTo(current.topAnchor()),
                              slide->widthAnchor().constraintEqualTo(current.widthAnchor()),
                              slide->bottomAnchor().constraintEqualTo(current.bottomAnchor()),
                              direction == kForward ? slide->leftAnchor().constraintEqualTo(current.rightAnchor())
                                                    : slide->rightAnchor().constraintEqualTo(current.leftAnchor())};
    ui::Constraint::activate(transitionConstraints_);
  }
  slide->layoutIfNeeded();
  view()->layoutIfNeeded();
}

void OrvikCarouselVC::setCurrentOffset(double offset) {
  if (leftCurrentConstraint_) leftCurrentConstraint_->setConstant(offset);
  if (rightCurrentConstraint_) rightCurrentConstraint_->setConstant(offset);
}

void OrvikCarouselVC::transitionToSlide(std::shared_ptr<DynamicSlide> slide, std::uint64_t direction,
                                        std::function<void()> completion) {
  if (isAnimating_ || isTransitioning_ || !slide || slide == currentSlide_) return;
  currentTransitionType_ = currentSlide_->transition();
  const auto from = currentSlide_;
  if (auto d = delegate()) d->willTransitionFromSlide(from, slide);
  isAnimating_ = true;
  const double width = view()->bounds().width();
  if (auto d = delegate()) d->transitionStartFromSlide(from, slide);
  attachIncomingSlide(slide, direction);

  std::weak_ptr<ViewController> weak = weak_from_this();
  const bool fade = currentTransitionType_ == 1;
  ui::View::animate(
      transitionDuration(),
      [&] {
        if (fade) {
          currentSlide_->setAlpha(0);
          slide->setAlpha(1);
        } else {
          setCurrentOffset(direction == kForward ? -width : width);
          view()->layoutIfNeeded();
        }
      },
      [weak, slide, completion = std::move(completion)](bool) {
        auto self = weak.lock();
        if (!self) return;
        static_cast<OrvikCarouselVC&>(*self).finishTransition(slide);
        if (completion) completion();
      });
}

void OrvikCarouselVC::finishTransition(const std::shared_ptr<DynamicSlide>& incoming) {
  const auto old = currentSlide_;
  old->removeFromSuperview();
  // The old slide's pins go with it: a slide that comes back is pinned afresh.
  ui::Constraint::deactivate(
      {leftCurrentConstraint_, topCurrentConstraint_, rightCurrentConstraint_, bottomCurrentConstraint_});
  old->setAlpha(1);
  currentSlide_ = incoming;
  if (auto pan = panGesture_.lock()) pan->setEnabled(!incoming->locked());
  if (currentTransitionType_ == 1) {
    leftCurrentConstraint_ = transitionConstraints_[0];
    topCurrentConstraint_ = transitionConstraints_[1];
    rightCurrentConstraint_ = transitionConstraints_[2];
    bottomCurrentConstraint_ = transitionConstraints_[3];
  } else {
    ui::Constraint::deactivate(transitionConstraints_);
    setSlideImagesConstraints(*incoming);
  }
  transitionConstraints_.clear();
  incoming->setAlpha(1);
  isAnimating_ = false;
  isTransitioning_ = false;
  transitionSlide_.reset();
  if (auto d = delegate()) d->transitionFinishFromSlide(old, incoming);
}

void OrvikCarouselVC::detachTransitionSlide() {
  if (transitionSlide_) {
    transitionSlide_->removeFromSuperview();
    transitionSlide_->setAlpha(1);
  }
  ui::Constraint::deactivate(transitionConstraints_);
  transitionConstraints_.clear();
  setCurrentOffset(0);
  currentSlide_->setAlpha(1);
  transitionSlide_.reset();
  isAnimating_ = false;
  isTransitioning_ = false;
}

void OrvikCarouselVC::onPanGesture(ui::GestureRecognizer& recognizer) {
  const ui::View* root = view().get();
  ui::Point velocity;
  if (auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer)) velocity = pan->velocityIn(root);
  handlePan(recognizer.state(), recognizer.locationIn(root), velocity);
}

double OrvikCarouselVC::inAnimAlphaValueWithLerpValue(double lerp) {
  const double x = std::clamp(lerp, 0.0, 1.0);
  return x < 0.5 ? 0 : (x - 0.5) * 2;
}

double OrvikCarouselVC::outAnimAlphaValueWithLerpValue(double lerp) {
  const double x = std::clamp(lerp, 0.0, 1.0);
  return x > 0.2 ? 0 : (0.2 - x) / 0.2;
}

void OrvikCarouselVC::handlePan(ui::GestureState state, ui::Point location, ui::Point velocity) {
  // While the owner's full-page loader is up the view takes no touches.
  if (!view()->isUserInteractionEnabled()) return;
  const double width = view()->bounds().width();
  const auto fractionOf = [&](double dx) {
    if (width <= 0) return 0.0;
    const double f = dx / width;
    return currentTransition_ == kForward ? -f : f;
  };
  switch (state) {
    case ui::GestureState::Began:
      if (isAnimating_) return;
      isTransitioning_ = true;
      startPoint_ = location;
      lastPoint_ = location;
      return;

    case ui::GestureState::Changed: {
      if (!isTransitioning_ || isAnimating_ || location == lastPoint_) return;
      lastPoint_ = location;
      const double offset = std::clamp(location.x - startPoint_.x, -width, width);
      const auto d = delegate();
      if (!transitionSlide_) {
        if (offset == 0) return;
        transitionSlide_ = d ? (offset < 0 ? d->nextSlide(currentSlide_) : d->previousSlide(currentSlide_)) : nullptr;
        currentTransition_ = offset < 0 ? kForward : kBackward;
        if (!transitionSlide_) {
          isTransitioning_ = false;  // first or last slide: the rest of this pan is ignored
          return;
        }
        // Between two neighbours the style is always the earlier one's.
        currentTransitionType_ = currentTransition_ == kForward ? currentSlide_->transition()
                                                                : transitionSlide_->transition();
        if (d) d->willTransitionFromSlide(currentSlide_, transitionSlide_);
        attachIncomingSlide(transitionSlide_, currentTransition_);
      }
      if (currentTransitionType_ == 1) {
        const double fraction = fractionOf(offset);
        double in = inAnimAlphaValueWithLerpValue(fraction), out = outAnimAlphaValueWithLerpValue(fraction);
        if (d && d->isLandscape()) {
          in = std::clamp((fraction - 0.5) * 2, 0.0, 1.0);
          out = std::clamp(1 - 2 * fraction, 0.0, 1.0);
        }
        transitionSlide_->setAlpha(in);
        currentSlide_->setAlpha(out);
      } else {
        setCurrentOffset(offset);
        view()->layoutIfNeeded();
      }
      return;
    }

    case ui::GestureState::Ended: {
      // A pan released while an animation runs leaves that animation's state alone.
      if (isAnimating_) return;
      if (!isTransitioning_ || !transitionSlide_) {
        isTransitioning_ = false;
        return;
      }
      isAnimating_ = true;
      const double done = fractionOf(location.x - startPoint_.x);
      const bool abandoned = (currentTransition_ == kForward && velocity.x > 0) ||
                             (currentTransition_ == kBackward && velocity.x < 0);
      const double duration = transitionDuration();
      const bool fade = currentTransitionType_ == 1;
      const auto incoming = transitionSlide_;
      std::weak_ptr<ViewController> weak = weak_from_this();
      if (abandoned) {
        if (auto d = delegate()) d->transitionFinishFromSlide(incoming, currentSlide_);
        ui::View::animate(
            duration * std::clamp(done, 0.0, 1.0),
            [&] {
              if (fade) {
                currentSlide_->setAlpha(1);
                incoming->setAlpha(0);
              } else {
                setCurrentOffset(0);
                view()->layoutIfNeeded();
              }
            },
            [weak](bool) {
              if (auto self = weak.lock()) static_cast<OrvikCarouselVC&>(*self).detachTransitionSlide();
            });
        return;
      }
      if (auto d = delegate()) d->transitionStartFromSlide(currentSlide_, incoming);
      const std::uint64_t direction = currentTransition_;
      ui::View::animate(
          duration * std::clamp(1 - done, 0.0, 1.0),
          [&] {
            if (fade) {
              currentSlide_->setAlpha(0);
              incoming->setAlpha(1);
            } else {
              setCurrentOffset(direction == kForward ? -width : width);
              view()->layoutIfNeeded();
            }
          },
          [weak, incoming](bool) {
            if (auto self = weak.lock()) static_cast<OrvikCarouselVC&>(*self).finishTransition(incoming);
          });
      return;
    }

    default:
      if (!isTransitioning_ || isAnimating_) return;
      if (transitionSlide_) {
        // The platform took the pan away with a slide attached: put the screen back as it was.
        const auto incoming = transitionSlide_;
        detachTransitionSlide();
        if (auto d = delegate()) d->transitionFinishFromSlide(incoming, currentSlide_);
      }
      isTransitioning_ = false;
      transitionSlide_.reset();
      return;
  }
}

}  // namespace orvik

/*
 * Turns finger drags, releases and animated offset requests into changes of the bounds origin. The
 * pan recognizer feeds panChanged, which moves the offset during a drag and hands the end of it to
 * release; release picks a resting point and starts a glide. Glides and animations share one set
 * of motion fields: startMotion fills them, a display link calls tick for each frame, and
 * finishMotion lands on the target, while stopMotion ends the run where it stands.
 * updateIndicators reads the dragging, decelerating and motion state, so that state has to change
 * before it is called.
 */
#include <Platform/UI/Input/ScrollView.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Animation/TimingFunction.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/InputTimer.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::ui {

namespace {

constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorInset = 3;
constexpr double kIndicatorMinimumLength = 36;
// release also uses this distance: a target no further than this on both axes is set directly
// instead of being glided to.
constexpr double kSettleDistance = 0.5;  // points from the target at which a glide ends

// The result grows ever more slowly with the pull and stays below the dimension. A 100 point pull
// in a 500 point viewport gives (1 - 1/1.11) * 500, about 49.5 points. An empty viewport returns 0
// rather than dividing by zero.
double rubberBand(double pull, double dimension) {
  if (dimension <= 0) return 0;
  return (1 - 1 / (pull * ScrollView::kRubberBandConstant / dimension + 1)) * dimension;
}

}  // namespace

// The scroll view's own pan: it also tells the view when fingers land and lift, for tracking
// and for stopping a glide under the finger.
class ScrollView::Pan : public PanGestureRecognizer {
 public:
  // The view owns this recognizer through pan_, so the way back is weak; a strong pointer would
  // form a cycle and keep both alive.
  explicit Pan(std::weak_ptr<View> owner) : owner_(std::move(owner)) {
    addTarget([this](GestureRecognizer& r) {
      if (auto v = scrollView()) v->panChanged(static_cast<PanGestureRecognizer&>(r));
    });
  }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesBegan(touches, event);
    if (auto v = scrollView()) v->touchLanded();
  }
  void touchesEnded(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesEnded(touches, event);
    // The base class runs first, then the count decides: lifting one of two fingers leaves the
    // view tracking.
    if (auto v = scrollView(); v && activeTouchCount() == 0) v->touchesLifted();
  }
  void touchesCancelled(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesCancelled(touches, event);
    if (auto v = scrollView()) v->touchesLifted();
  }

 private:
  // The static cast holds because ensurePan, the one place that makes a Pan, passes the scroll
  // view's own pointer. The result is null once the view is gone, so callers test it.
  std::shared_ptr<ScrollView> scrollView() const { return std::static_pointer_cast<ScrollView>(owner_.lock()); }
  std::weak_ptr<View> owner_;
};

ScrollView::ScrollView() : animationEnd_(std::make_unique<InputTimer>()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame), animationEnd_(std::make_unique<InputTimer>()) {}

ScrollView::~ScrollView() = default;

// Creates the recognizer at most once. weak_from_this is empty during construction and for a view
// no shared_ptr owns, so the constructors can't do this; the hierarchy hooks and
// panGestureRecognizer call it instead.
void ScrollView::ensurePan() {
  if (pan_) return;
  auto self = weak_from_this();
  if (self.expired()) return;
  pan_ = std::make_shared<Pan>(self);
  // setScrollEnabled may have run before the recognizer existed, so the stored flag is applied
  // here.
  pan_->setEnabled(scrollEnabled_);
  addGestureRecognizer(*this, pan_);
}

PanGestureRecognizer& ScrollView::panGestureRecognizer() {
  ensurePan();
  if (!pan_) throw std::logic_error("ScrollView::panGestureRecognizer: the scroll view must be owned by a shared_ptr");
  return *pan_;
}

void ScrollView::didMoveToSuperview() {
  View::didMoveToSuperview();
  ensurePan();
}

void ScrollView::didMoveToWindow() {
  View::didMoveToWindow();
  ensurePan();
}

// ---- geometry --------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
  // The current offset is not clamped to the new range; only the indicators follow at once.
  contentSize_ = size;
  updateIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& insets) { contentInset_ = insets; }

void ScrollView::setDecelerationRate(double rate) {
  // Written as a negation so that NaN is refused too. A rate of 1 would divide by zero in
  // projectedTarget and would never move a glide in tick.
  if (!(rate > 0 && rate < 1)) throw std::invalid_argument("ScrollView: the deceleration rate must be in (0, 1)");
  decelerationRate_ = rate;
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  if (pan_) pan_->setEnabled(enabled);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
  showsVertical_ = shows;
  updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
  showsHorizontal_ = shows;
  updateIndicators();
}

// The insets widen the range: a top inset of 20 lets the content rest at y = -20.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 high with a bottom inset of 10 in a 600 point viewport ends at 410. When the
// content is smaller than the viewport the maximum falls back to the minimum, which keeps the
// bounds in the order std::clamp requires.
Point ScrollView::maximumContentOffset() const {
  const Point lo = minimumContentOffset();
  const Size b = bounds().size;
  return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
          std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

// Content that fits can still be dragged when always-bounce is set, but only while bouncing is on,
// as otherwise rubberBanded would pin it in place.
bool ScrollView::scrollsHorizontally() const {
  return scrollEnabled_ &&
         (maximumContentOffset().x > minimumContentOffset().x || (alwaysBounceHorizontal_ && bounces_));
}

bool ScrollView::scrollsVertically() const {
  return scrollEnabled_ && (maximumContentOffset().y > minimumContentOffset().y || (alwaysBounceVertical_ && bounces_));
}

Point ScrollView::clamped(Point offset) const {
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

// Takes the offset the finger alone would give, not one already banded, or the resistance would be
// applied twice. With a minimum of 0 and a 500 point viewport, a raw -100 becomes about -49.5;
// with bouncing off it becomes 0.
Point ScrollView::rubberBanded(Point raw) const {
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  const Size b = bounds().size;
  auto axis = [&](double v, double mn, double mx, double dim) {
    if (v < mn) return bounces_ ? mn - rubberBand(mn - v, dim) : mn;
    if (v > mx) return bounces_ ? mx + rubberBand(v - mx, dim) : mx;
    return v;
  };
  return {axis(raw.x, lo.x, hi.x, b.width), axis(raw.y, lo.y, hi.y, b.height)};
}

// Every offset change in this class goes through here. It does not clamp, as drags need to pass
// the edges. The bounds are set before didScroll so the delegate reads the new offset, and an
// unchanged offset returns early without a call.
void ScrollView::setContentOffset(Point offset) {
  const Rect b = bounds();
  if (b.origin == offset) return;
  setBounds({offset, b.size});
  if (auto d = delegate()) d->didScroll(*this);
  updateIndicators();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  assertOnMainLoop();
  // An earlier glide or animation has to end first, or its next frame would overwrite the offset
  // set here.
  stopMotion();
  // A request for the present offset starts no animation, so didEndScrollingAnimation is not sent
  // for it.
  if (!animated || offset == contentOffset()) {
    setContentOffset(offset);
    return;
  }
  startMotion(Motion::Animating, offset, decelerationRate_);
}

// Sums the distance of a velocity that shrinks by r each millisecond: 1000 points per second at
// 0.998 is 1 * 0.998 / 0.002 = 499 points. Paging projects with the normal rate whatever
// decelerationRate_ is.
Point ScrollView::projectedTarget(Point velocity) const {
  const double r = pagingEnabled_ ? kDecelerationRateNormal : decelerationRate_;
  const Point o = contentOffset();
  Point p{o.x + velocity.x * r / (1 - r) / 1000, o.y + velocity.y * r / (1 - r) / 1000};
  if (pagingEnabled_) {
    const Size page = bounds().size;
    // Works in page numbers. With 320 point pages, a drag begun at 320 and projected to 1100
    // rounds to page 3, is held to page 2 and gives 640.
    auto snap = [](double projected, double start, double size) {
      if (size <= 0) return projected;
      const double startPage = std::round(start / size);
      return std::clamp(std::round(projected / size), startPage - 1, startPage + 1) * size;
    };
    p = {snap(p.x, dragStartOffset_.x, page.width), snap(p.y, dragStartOffset_.y, page.height)};
  }
  // Clamping comes after snapping, so a last page that is only partly filled stops at the
  // content's edge.
  return clamped(p);
}

// ---- dragging --------------------------------------------------------------------------------

void ScrollView::touchLanded() {
  tracking_ = true;
  // Runs as the finger lands, before any pan is recognized, so a touch alone halts moving content.
  if (motion_ != Motion::None) stopMotion();
}

void ScrollView::touchesLifted() { tracking_ = false; }

void ScrollView::panChanged(PanGestureRecognizer& pan) {
  switch (pan.state()) {
    case GestureState::Began:
      // Motion ends before the start offset is read; a later frame would otherwise move the
      // content away from it.
      stopMotion();
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      // The finger may already have travelled by the time the pan begins. Subtracting that
      // distance later keeps the content from jumping.
      dragStartTranslation_ = pan.translationIn(this);
      if (auto d = delegate()) d->willBeginDragging(*this);
      updateIndicators();
      break;
    case GestureState::Changed: {
      if (!dragging_) break;
      // Each step is measured from the start of the drag, not from the last offset, which may
      // already be rubber-banded. A finger moving down 30 points lowers the offset by 30.
      const Point t = pan.translationIn(this) - dragStartTranslation_;
      Point raw = dragStartOffset_;
      if (scrollsHorizontally()) raw.x -= t.x;
      if (scrollsVertically()) raw.y -= t.y;
      setContentOffset(rubberBanded(raw));
      break;
    }
    case GestureState::Ended: {
      const Point v = pan.velocityIn(this);
      // Content velocity is opposite to the finger's, and an axis that cannot scroll gets none.
      release({scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0});
      break;
    }
    case GestureState::Cancelled:
      // Zero velocity still goes through release, so content pulled past an edge returns to it.
      release({});
      break;
    default:
      break;
  }
}

void ScrollView::release(Point velocity) {
  // An end or cancel without a drag in progress is ignored, so the delegate's end calls stay
  // paired with willBeginDragging.
  if (!dragging_) return;
  Point target = projectedTarget(velocity);
  if (auto d = delegate()) d->willEndDragging(*this, velocity * (1.0 / 1000), target);
  // The delegate can write any point into target, so it is clamped again.
  target = clamped(target);
  dragging_ = false;
  const Point o = contentOffset();
  const bool decelerate = std::abs(target.x - o.x) > kSettleDistance || std::abs(target.y - o.y) > kSettleDistance;
  if (auto d = delegate()) d->didEndDragging(*this, decelerate);
  if (!decelerate) {
    setContentOffset(target);
    updateIndicators();
    return;
  }
  // Set before the callback so that isDecelerating is already true inside it.
  decelerating_ = true;
  if (auto d = delegate()) d->willBeginDecelerating(*this);
  startMotion(Motion::Gliding, target, pagingEnabled_ ? kDecelerationRateFast : decelerationRate_);
}

// ---- motion ----------------------------------------------------------------------------------

void ScrollView::startMotion(Motion motion, Point target, double rate) {
  // Callers make sure no earlier motion is running. All the motion fields are filled before the
  // link starts, since tick reads them.
  motion_ = motion;
  motionFrom_ = contentOffset();
  motionTo_ = target;
  motionRate_ = rate;
  motionStart_ = Clock::shared().mediaTime();
  link_ = std::make_unique<DisplayLink>([this](const DisplayLink&) { tick(); });
  link_->start();
  if (motion == Motion::Animating) {
    // The last frame may fall a hair before the end; a timer at the exact end finishes it.
    animationEnd_->start(kAnimationDuration, [this] { finishMotion(true); });
  }
  updateIndicators();
}

// Position follows from elapsed time rather than from a frame count, so a dropped frame does not
// slow the motion.
void ScrollView::tick() {
  const double elapsed = Clock::shared().mediaTime() - motionStart_;
  if (motion_ == Motion::Animating) {
    const double t = elapsed / kAnimationDuration;
    if (t >= 1) {
      finishMotion(true);
      return;
    }
    const double f = TimingFunction::easeInEaseOut().value(t);
    setContentOffset(motionFrom_ + (motionTo_ - motionFrom_) * f);
  } else if (motion_ == Motion::Gliding) {
    // At 0.998 per millisecond half the distance is covered after about 346 ms. The curve only
    // approaches its target, which is why a distance, not a time, ends the glide.
    const double f = 1 - std::pow(motionRate_, elapsed * 1000);
    const Point p = motionFrom_ + (motionTo_ - motionFrom_) * f;
    if (std::abs(motionTo_.x - p.x) < kSettleDistance && std::abs(motionTo_.y - p.y) < kSettleDistance) {
      finishMotion(true);
      return;
    }
    setContentOffset(p);
  }
}

void ScrollView::finishMotion(bool notify) {
  const Motion was = motion_;
  // Both the last frame and the end timer can arrive for one animation; the second finds no motion
  // and returns.
  if (was == Motion::None) return;
  motion_ = Motion::None;
  animationEnd_->cancel();
  if (link_) link_->invalidate();  // the link may be delivering this very frame: free it later
  // The empty task holds the last reference, so the link is destroyed from the main loop and not
  // inside its own callback. A shared pointer keeps the closure copyable.
  auto link = std::shared_ptr<DisplayLink>(std::move(link_));
  RunLoop::main().post([link] {});
  setContentOffset(motionTo_);
  // Cleared after the final offset is set, so the last didScroll still sees a decelerating view.
  if (was == Motion::Gliding) decelerating_ = false;
  updateIndicators();
  if (!notify) return;
  // Callbacks come last, when all state is settled, so a delegate may start a new motion from
  // them.
  if (auto d = delegate()) {
    if (was == Motion::Gliding) d->didEndDecelerating(*this);
    if (was == Motion::Animating) d->didEndScrollingAnimation(*this);
  }
}

// Leaves the offset at the last frame shown and sends no end callback, unlike finishMotion.
void ScrollView::stopMotion() {
  if (motion_ == Motion::None) return;
  motion_ = Motion::None;
  decelerating_ = false;
  animationEnd_->cancel();
  if (link_) link_->invalidate();
  auto link = std::shared_ptr<DisplayLink>(std::move(link_));
  RunLoop::main().post([link] {});
  updateIndicators();
}

// ---- indicators ------------------------------------------------------------------------------

void ScrollView::layoutSubviews() {
  View::layoutSubviews();
  updateIndicators();
}

void ScrollView::didAddSubview(View* subview) {
  View::didAddSubview(subview);
  if (arrangingIndicators_ || subview == verticalIndicator_.get() || subview == horizontalIndicator_.get()) return;
  // While the flag is set a nested didAddSubview returns at once, so reordering the indicators
  // cannot recurse.
  arrangingIndicators_ = true;
  if (verticalIndicator_) bringSubviewToFront(verticalIndicator_.get());
  if (horizontalIndicator_) bringSubviewToFront(horizontalIndicator_.get());
  arrangingIndicators_ = false;
}

void ScrollView::updateIndicators() {
  const bool active = dragging_ || decelerating_ || motion_ != Motion::None;
  const Rect b = bounds();
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  // Makes an indicator the first time it is shown. The slot is filled before addSubview, and
  // touches pass it by.
  auto indicator = [&](std::shared_ptr<View>& slot) -> View& {
    if (!slot) {
      slot = View::make();
      slot->setUserInteractionEnabled(false);
      slot->setBackgroundColor(Color::black().withAlpha(0.35));
      slot->layer().setCornerRadius(kIndicatorThickness / 2);
      arrangingIndicators_ = true;
      addSubview(slot);
      arrangingIndicators_ = false;
    }
    return *slot;
  };
  const bool showV = showsVertical_ && active && hi.y > lo.y;
  if (showV) {
    View& v = indicator(verticalIndicator_);
    const double total = contentSize_.height + contentInset_.top + contentInset_.bottom;
    // Length is the visible share of the content: a 500 point viewport over 1000 points gives 250.
    // Over 10000 points the share is 25, raised to 36 and never longer than the viewport.
    const double len = std::min(std::max(b.height() * b.height() / std::max(total, 1.0), kIndicatorMinimumLength),
                                b.height());
    // showV guarantees a range above zero to divide by. Clamping keeps the indicator at its end
    // while the content is rubber-banded.
    const double frac = std::clamp((b.y() - lo.y) / (hi.y - lo.y), 0.0, 1.0);
    // Subviews are placed in content coordinates, so the bounds origin is added to hold the
    // indicator still on screen.
    v.setFrame({b.maxX() - kIndicatorThickness - kIndicatorInset, b.y() + frac * (b.height() - len),
                kIndicatorThickness, len});
    v.setAlpha(1);
  } else if (verticalIndicator_) {
    verticalIndicator_->setAlpha(0);
  }
  const bool showH = showsHorizontal_ && active && hi.x > lo.x;
  if (showH) {
    View& h = indicator(horizontalIndicator_);
    const double total = contentSize_.width + contentInset_.left + contentInset_.right;
    const double len = std::min(std::max(b.width() * b.width() / std::max(total, 1.0), kIndicatorMinimumLength),
                                b.width());
    // Same rule across: halfway through the range the indicator has covered half of the width it
    // leaves free.
    const double frac = std::clamp((b.x() - lo.x) / (hi.x - lo.x), 0.0, 1.0);
    h.setFrame(
        {b.x() + frac * (b.width() - len), b.maxY() - kIndicatorThickness - kIndicatorInset, len, kIndicatorThickness});
    h.setAlpha(1);
  } else if (horizontalIndicator_) {
    horizontalIndicator_->setAlpha(0);
  }
}

}  // namespace platform::ui

#pragma once
// A view whose bounds origin is the content offset: dragging (an internal pan recognizer on the
// view, which cancels touches in the content once it begins) moves the content, with a rubber
// band beyond the edges when `bounces` (offset beyond an edge = d·(1 − 1/(x·0.55/d + 1)) for x
// points of pull and a viewport dimension d).
//
// Release: the content velocity v (points/second, opposite to the finger) projects the end point
// offset + v·r/(1 − r)/1000 for the deceleration rate r (per millisecond: 0.998 normal, 0.99
// fast), clamped to the content. With paging, the target is the page (a multiple of the bounds
// size) nearest that projection, at most one page from where the drag began. The delegate's
// `willEndDragging` (velocity in points per millisecond, as the phone reports it) may move the
// target; then the offset glides there as offset + (target − offset)·(1 − r^ms) (paging uses the
// fast rate), finishing within half a point. Touching the view stops a glide or an animated
// offset change. `setContentOffset(offset, true)` animates for 0.3 s (ease in-out).
//
// Frames come from a DisplayLink (so the virtual clock steps them in tests). The indicators are
// two thin subviews kept on top, shown while scrolling.
//
// Lives on the main run loop.
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/View.h>

#include <memory>

namespace platform::ui {

class DisplayLink;
class InputTimer;
class PanGestureRecognizer;
class ScrollView;

/// Told about scrolling; every call has a default that does nothing. Held weakly.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void didScroll(ScrollView&) {}
  virtual void willBeginDragging(ScrollView&) {}
  /// `velocity` in points per millisecond; `targetContentOffset` may be changed.
  virtual void willEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {}
  virtual void didEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void willBeginDecelerating(ScrollView&) {}
  virtual void didEndDecelerating(ScrollView&) {}
  virtual void didEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View, public Responder {
 public:
  static constexpr double kDecelerationRateNormal = 0.998;
  static constexpr double kDecelerationRateFast = 0.99;
  static constexpr double kRubberBandConstant = 0.55;
  static constexpr double kAnimationDuration = 0.3;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  /// The smallest and largest offsets the content can rest at.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool b) { pagingEnabled_ = b; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate);
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows);
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows);

  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  PanGestureRecognizer& panGestureRecognizer();

  /// Where a release with `velocity` (content points per second) would come to rest, before the
  /// delegate's say: the deceleration end point or, with paging, the page.
  Point projectedTarget(Point velocity) const;

  void layoutSubviews() override;
  void didAddSubview(View* subview) override;
  void didMoveToSuperview() override;
  void didMoveToWindow() override;

 private:
  class Pan;
  friend class Pan;
  enum class Motion { None, Gliding, Animating };

  void ensurePan();
  void touchLanded();
  void touchesLifted();
  void panChanged(PanGestureRecognizer& pan);
  void release(Point velocity);
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  Point clamped(Point offset) const;
  Point rubberBanded(Point raw) const;
  void startMotion(Motion motion, Point target, double rate);
  void tick();
  void finishMotion(bool notify);
  void stopMotion();
  void updateIndicators();
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

  Size contentSize_;
  EdgeInsets contentInset_;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  double decelerationRate_ = kDecelerationRateNormal;
  bool scrollEnabled_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<Pan> pan_;
  Point dragStartOffset_;
  Point dragStartTranslation_;

  Motion motion_ = Motion::None;
  Point motionFrom_;
  Point motionTo_;
  double motionStart_ = 0;
  double motionRate_ = kDecelerationRateNormal;
  std::unique_ptr<DisplayLink> link_;
  std::unique_ptr<InputTimer> animationEnd_;

  std::shared_ptr<View> verticalIndicator_;
  std::shared_ptr<View> horizontalIndicator_;
  bool arrangingIndicators_ = false;
};

}  // namespace platform::ui

#pragma once
// The retained view: a rectangle in its superview with a layer underneath, subviews, layout,
// hit testing, point conversion and the view-animation helpers.
//
// Geometry follows the phone's views: `center` is the layer's position (where the anchor point,
// the middle by default, sits in the superview), `bounds` is the view's own coordinate space,
// `transform` applies about the anchor point, and `frame` is derived from the three (the bounding
// box when transformed). Ownership: a view is created with `View::make<T>(…)` (or make_shared), a
// superview owns its subviews and a subview points back at its superview without owning it.
//
// Layout: `setNeedsLayout` marks a view and asks its window for a layout pass on the next turn
// of the main loop; `layoutIfNeeded` runs it now (from the highest marked ancestor down: a
// view's `layoutSubviews` runs before its subviews'). The base `layoutSubviews` places the
// subviews that do not translate autoresizing masks into constraints (see Constraint.h);
// overrides call it first.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/Layer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Canvas;
class Event;  // a touch or press event; defined by the input layer
class ViewController;
class Window;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
  AnimationCurve curve = AnimationCurve::EaseInOut;
  /// Hit testing always uses model values, so views stay touchable during animations either way;
  /// kept for callers that state it.
  bool allowUserInteraction = false;
  bool repeat = false;       // repeats forever
  bool autoreverse = false;  // each pass plays forwards then backwards
};

class View : public std::enable_shared_from_this<View> {
 public:
  static constexpr double kNoIntrinsicMetric = -1;

  View();
  explicit View(const Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  template <typename T = View, typename... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  Layer& layer() const { return *layer_; }
  const std::shared_ptr<Layer>& sharedLayer() const { return layer_; }

  // ---- Geometry ------------------------------------------------------------------------------
  Rect frame() const { return layer_->frame(); }
  void setFrame(const Rect& r);
  Rect bounds() const { return layer_->bounds(); }
  void setBounds(const Rect& r);
  Point center() const { return layer_->position(); }
  void setCenter(Point p);
  AffineTransform transform() const { return layer_->transform(); }
  void setTransform(const AffineTransform& t);
  /// The point of the bounds (in unit coordinates) that `center` places and the transform turns about.
  Point anchorPoint() const { return layer_->anchorPoint(); }
  void setAnchorPoint(Point p);

  // ---- Appearance ----------------------------------------------------------------------------
  double alpha() const { return layer_->opacity(); }
  void setAlpha(double a);
  Color backgroundColor() const { return layer_->backgroundColor(); }
  void setBackgroundColor(const Color& c);
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips);
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden);
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  /// A view whose alpha masks this one (its frame is in this view's bounds space).
  const std::shared_ptr<View>& maskView() const { return maskView_; }
  void setMaskView(std::shared_ptr<View> mask);

  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  /// This view or the first descendant (depth first) with the tag.
  View* viewWithTag(int tag);
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

  // ---- Hierarchy -----------------------------------------------------------------------------
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  /// Adds on top (moving it if it already is a subview elsewhere or here).
  void addSubview(std::shared_ptr<View> view);
  /// `index` counts subviews from the back and is clamped.
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  /// True for the view itself and its descendants.
  bool isDescendantOf(const View* ancestor) const;
  /// The window at the root of this view's tree, or nullptr.
  Window* window() const;
  /// The controller whose root view this is, if any.
  ViewController* viewController() const { return viewController_; }

  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(View* subview);
  virtual void willRemoveSubview(View* subview);

  // ---- Layout --------------------------------------------------------------------------------
  virtual void layoutSubviews();
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }

  /// The size that fits in `size`; the base answers the current bounds size.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  /// The natural size; a component of kNoIntrinsicMetric has none.
  virtual Size intrinsicContentSize() const;
  void invalidateIntrinsicContentSize() { setSuperviewNeedsLayout(); }

  /// The parts of the bounds covered by the screen's unsafe edges (from the device profile,
  /// through the window): a view gets the part of its superview's insets it overlaps.
  EdgeInsets safeAreaInsets() const;
  virtual void safeAreaInsetsDidChange();
  LayoutGuide& safeAreaLayoutGuide() { return safeAreaGuide_; }

  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool t);

  LayoutAnchor leadingAnchor() { return {this, LayoutAttribute::Leading}; }
  LayoutAnchor trailingAnchor() { return {this, LayoutAttribute::Trailing}; }
  LayoutAnchor leftAnchor() { return {this, LayoutAttribute::Left}; }
  LayoutAnchor rightAnchor() { return {this, LayoutAttribute::Right}; }
  LayoutAnchor topAnchor() { return {this, LayoutAttribute::Top}; }
  LayoutAnchor bottomAnchor() { return {this, LayoutAttribute::Bottom}; }
  LayoutAnchor centerXAnchor() { return {this, LayoutAttribute::CenterX}; }
  LayoutAnchor centerYAnchor() { return {this, LayoutAttribute::CenterY}; }
  LayoutAnchor widthAnchor() { return {this, LayoutAttribute::Width}; }
  LayoutAnchor heightAnchor() { return {this, LayoutAttribute::Height}; }

  /// The active constraints this view (or its safe-area guide) takes part in.
  const std::vector<std::shared_ptr<Constraint>>& constraints() const { return constraints_; }
  /// The phone's way of installing a constraint on a view: the same as activating it.
  void addConstraint(const std::shared_ptr<Constraint>& c);
  void removeConstraint(const std::shared_ptr<Constraint>& c);

  // ---- Conversion ----------------------------------------------------------------------------
  /// From this view's bounds space to `to`'s (nullptr: to the window's). Views of different
  /// windows convert through screen space.
  Point convert(Point p, const View* to) const;
  Rect convert(const Rect& r, const View* to) const;  // the bounding box of the mapped rectangle
  Point convertFrom(Point p, const View* from) const;
  Rect convertFrom(const Rect& r, const View* from) const;
  /// Maps this view's bounds space into its superview's.
  AffineTransform transformToSuperview() const { return layer_->model().toSuperlayer(); }
  /// Maps this view's bounds space into screen space (through its window's frame).
  AffineTransform transformToScreen() const;

  // ---- Hit testing ---------------------------------------------------------------------------
  /// The deepest visible, touchable descendant containing `p` (in this view's bounds space):
  /// hidden views, views with alpha below 0.01 and views with interaction disabled answer
  /// nullptr with their subtree; a point outside `pointInside` answers nullptr before any
  /// subview is asked, so a subview outside its superview's bounds is not hit; subviews are
  /// asked front to back through their transforms.
  virtual View* hitTest(Point p, const Event* event = nullptr);
  virtual bool pointInside(Point p, const Event* event = nullptr) const;

  // ---- Drawing -------------------------------------------------------------------------------
  /// Custom drawing in the bounds space, above the background and below the subviews.
  virtual void draw(Canvas& canvas, const Rect& dirty);
  /// Subclasses that draw return true, so that alpha below 1 composes their drawing as one group.
  virtual bool drawsContent() const { return false; }
  /// Asks the hosts to draw again (drawing is not cached, so this only marks the screen dirty).
  void setNeedsDisplay();

  // ---- Animation -----------------------------------------------------------------------------
  using Completion = std::function<void(bool finished)>;
  /// Runs `changes` now; every animatable property they change (on any view or layer, layout
  /// passes included) animates from the value shown until then to its new value, after `delay`
  /// seconds and for `duration`. `completion` runs once on the main loop when all of them end
  /// (false when one was removed or replaced first); with no change it runs after delay +
  /// duration. A zero duration applies the changes without animation and completes on the next
  /// turn of the main loop.
  static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                      Completion completion = {});
  static void animate(double duration, const std::function<void()>& changes, Completion completion = {});
  /// The same carried by a spring of `dampingRatio` (1: no overshoot) that settles in about
  /// `duration`; `initialVelocity` is in distances per second (1: the whole change per second).
  static void animateWithSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                                AnimationOptions options, const std::function<void()>& changes,
                                Completion completion = {});
  static void performWithoutAnimation(const std::function<void()>& changes);

 protected:
  /// Windows answer their own safe area (the device's unsafe edges they overlap).
  virtual EdgeInsets ownSafeAreaInsets() const;
  bool isWindow() const { return isWindow_; }
  bool isWindow_ = false;

 private:
  friend class Layer;
  friend class ViewController;
  friend class Constraint;

  void attachSubview(std::shared_ptr<View> view, std::size_t index);
  void detachFromSuperview(bool notify);
  void notifyWillMoveToWindow(Window* newWindow);
  void notifyDidMoveToWindow();
  void layerBoundsChanged(const Rect& old);
  void layoutSubtreeIfNeeded();
  void setSuperviewNeedsLayout();
  void registerConstraint(const std::shared_ptr<Constraint>& c);
  void unregisterConstraint(const Constraint* c);
  void updateSafeArea();

  std::shared_ptr<Layer> layer_;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::shared_ptr<View> maskView_;
  ViewController* viewController_ = nullptr;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  bool inLayout_ = false;
  bool translatesAutoresizingMask_ = true;
  int tag_ = 0;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  std::vector<std::shared_ptr<Constraint>> constraints_;
  LayoutGuide safeAreaGuide_;
  EdgeInsets lastSafeArea_;
};

}  // namespace platform::ui

#pragma once
// A layer: the drawable state under every view (geometry, opacity, background, rounded corners,
// border, shadow, contents, mask) plus plain sublayers and running animations.
//
// Every view owns exactly one layer and forwards its geometry, alpha, background and clipping to
// it, so a view's layer and the view never disagree. The layers of a view's subviews are sublayers
// of the view's layer, kept in the same order as the subviews; plain layers (shapes, gradients,
// stripes) can sit among them. Change view-backed layers through their views (adding or removing
// a view's layer directly leaves the view tree behind).
//
// Model and presentation: the setters change the model at once; `presentation()` is the model with
// every running animation applied, sampled at `Clock::shared().mediaTime()`. Each animation has a
// completion that runs once on the main loop: with true when it reaches its end (a clock timer at
// the exact end time drives it, so the virtual clock of tests fires it deterministically), with
// false when it is removed or replaced first or its layer goes away.
//
// Lives on the main run loop.
#include <Platform/UI/Animation/AnimatableValue.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Path.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class Animation;
class Canvas;
class View;

/// Which corners `cornerRadius` rounds (bits; combine with |).
enum CornerMask : unsigned {
  kMinXMinYCorner = 1,  // top left
  kMaxXMinYCorner = 2,  // top right
  kMinXMaxYCorner = 4,  // bottom left
  kMaxXMaxYCorner = 8,  // bottom right
  kAllCorners = 15,
};

/// How `contents` is fitted into the bounds.
enum class ContentsGravity { Resize, ResizeAspect, ResizeAspectFill, Center };

enum class FillRule { NonZero, EvenOdd };

/// Every animatable property of a layer, as a value: the model and each presentation sample are
/// one of these. Shape properties are here too so that one key path table serves all kinds;
/// plain layers ignore them.
struct LayerState {
  Point position;
  Rect bounds;
  Point anchorPoint{0.5, 0.5};
  AffineTransform transform;
  double opacity = 1;
  double zPosition = 0;
  Color backgroundColor = Color::clear();
  double cornerRadius = 0;
  double borderWidth = 0;
  Color borderColor = Color::black();
  Color shadowColor = Color::black();
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
  // Shape layers.
  Color fillColor = Color::black();
  Color strokeColor = Color::clear();
  double lineWidth = 1;
  double lineDashPhase = 0;
  double strokeStart = 0;
  double strokeEnd = 1;

  friend bool operator==(const LayerState&, const LayerState&) = default;

  /// The frame in the superlayer: the bounding box of the bounds placed at `position` by the
  /// transform about the anchor point.
  Rect frame() const;
  /// Maps a point of this layer's bounds space into its superlayer's space.
  AffineTransform toSuperlayer() const;

  /// The value at `keyPath` ("opacity", "position.x", "bounds.size", "transform.scale", …);
  /// nullopt for a key path the layer does not animate.
  std::optional<AnimatableValue> value(std::string_view keyPath) const;
  /// Sets the property at `keyPath`; false when the key path is unknown or the value's kind does
  /// not fit it (nothing changes then).
  bool setValue(std::string_view keyPath, const AnimatableValue& v);
};

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  using Completion = std::function<void(bool finished)>;

  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

  // Geometry (in the superlayer's space; bounds in the layer's own).
  Point position() const { return model_.position; }
  void setPosition(Point p);
  Rect bounds() const { return model_.bounds; }
  void setBounds(const Rect& r);
  Point anchorPoint() const { return model_.anchorPoint; }
  void setAnchorPoint(Point p);
  AffineTransform transform() const { return model_.transform; }
  void setTransform(const AffineTransform& t);
  /// With a non-identity transform the frame read back is the transformed bounding box; setting
  /// it sizes the bounds and places the anchor as if the transform were the identity.
  Rect frame() const { return model_.frame(); }
  void setFrame(const Rect& r);
  double zPosition() const { return model_.zPosition; }
  void setZPosition(double z);

  // Appearance.
  double opacity() const { return model_.opacity; }
  void setOpacity(double o);
  bool isHidden() const { return hidden_; }
  void setHidden(bool h) {
    hidden_ = h;
    changed();
  }
  /// A layer drawn by its owner rather than among its superlayer's sublayers: the renderer skips
  /// it there and the owner draws it (`renderLayer`) at its place in its own drawing order, as a
  /// retained view hosted inside declarative content is. Hit testing is unchanged.
  bool isDrawnByOwner() const { return drawnByOwner_; }
  void setDrawnByOwner(bool d) {
    drawnByOwner_ = d;
    changed();
  }
  Color backgroundColor() const { return model_.backgroundColor; }
  void setBackgroundColor(const Color& c);
  double cornerRadius() const { return model_.cornerRadius; }
  void setCornerRadius(double r);
  CornerCurve cornerCurve() const { return cornerCurve_; }
  void setCornerCurve(CornerCurve c) {
    cornerCurve_ = c;
    changed();
  }
  unsigned maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(unsigned mask) {
    maskedCorners_ = mask & kAllCorners;
    changed();
  }
  double borderWidth() const { return model_.borderWidth; }
  void setBorderWidth(double w);
  Color borderColor() const { return model_.borderColor; }
  void setBorderColor(const Color& c);
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool m) {
    masksToBounds_ = m;
    changed();
  }

  // Shadow (no shadow shows while `masksToBounds` is set, as on the phone).
  Color shadowColor() const { return model_.shadowColor; }
  void setShadowColor(const Color& c);
  double shadowOpacity() const { return model_.shadowOpacity; }
  void setShadowOpacity(double o);
  Size shadowOffset() const { return model_.shadowOffset; }
  void setShadowOffset(Size s);
  double shadowRadius() const { return model_.shadowRadius; }
  void setShadowRadius(double r);
  /// The shadow's shape in the layer's bounds space; without one the rounded bounds cast it.
  const std::optional<Path>& shadowPath() const { return shadowPath_; }
  void setShadowPath(std::optional<Path> p) {
    shadowPath_ = std::move(p);
    changed();
  }

  // Contents.
  const std::optional<Image>& contents() const { return contents_; }
  void setContents(std::optional<Image> image) {
    contents_ = std::move(image);
    changed();
  }
  ContentsGravity contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentsGravity g) {
    contentsGravity_ = g;
    changed();
  }

  /// A layer whose alpha masks this one; its geometry is in this layer's bounds space. It is not
  /// a sublayer and draws nothing by itself.
  const std::shared_ptr<Layer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> mask);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // The tree.
  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  /// `index` is clamped to the number of sublayers.
  void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
  void insertSublayer(std::shared_ptr<Layer> layer, const Layer* above, bool placeAbove);
  void removeFromSuperlayer();
  /// The view this layer backs, if any.
  View* view() const { return view_; }

  // Animations.
  /// Adds `animation` under `key` (an empty key gets a unique one), replacing the animation held
  /// under that key, whose completion then runs with false. Throws std::invalid_argument for an
  /// inconsistent animation (see Animation::validate).
  void addAnimation(std::shared_ptr<const Animation> animation, const std::string& key, Completion completion = {});
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  std::shared_ptr<const Animation> animation(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  bool hasAnimations() const { return !animations_.empty(); }

  /// The model values.
  const LayerState& model() const { return model_; }
  /// The model overridden by the running animations (later-added ones win), at the shared
  /// clock's media time.
  LayerState presentation() const;
  LayerState presentationAt(double mediaTime) const;

  /// Sets the model value at `keyPath` (see LayerState::setValue), through the same path as the
  /// typed setters, so a view animation captures it.
  bool setValue(std::string_view keyPath, const AnimatableValue& v);

  /// Draws what this layer shows above its background and below its sublayers, in its bounds
  /// space. The base draws `contents` and asks the backing view to draw; shape and gradient
  /// layers draw themselves.
  virtual void drawContent(Canvas& canvas, const LayerState& presented) const;
  /// Whether drawContent draws anything (decides, with the sublayers, whether opacity needs a
  /// transparency group).
  virtual bool drawsContent() const;

  /// Layers with running animations, for hosts that keep drawing while any runs.
  static std::size_t animatingLayerCount();
  /// Counts every change to any layer (model, tree, animations), so hosts can tell whether the
  /// screen needs drawing again.
  static std::uint64_t changeCount();

 protected:
  /// Called by every setter of an animatable property before it changes the model, so that an
  /// open view animation records the value shown until now.
  void willChange(std::string_view keyPath);
  LayerState& mutableModel() { return model_; }
  /// Notes a change that needs a redraw.
  static void changed();
  /// A layer whose drawing changes with time by itself (an emitter with live particles) counts as
  /// animating while `running`, so hosts keep drawing frames.
  void setRunsOwnAnimation(bool running);

 private:
  friend class View;
  struct RunningAnimation;

  void setModelValue(std::string_view keyPath, const AnimatableValue& v);
  void boundsChanged(const Rect& old);
  void detachAnimation(std::size_t index, bool finished, bool postCompletion);
  void animationEnded(std::uint64_t id);
  void insertSublayerAt(std::shared_ptr<Layer> layer, std::size_t index);

  LayerState model_;
  bool hidden_ = false;
  bool drawnByOwner_ = false;
  bool runsOwnAnimation_ = false;
  bool masksToBounds_ = false;
  CornerCurve cornerCurve_ = CornerCurve::Circular;
  unsigned maskedCorners_ = kAllCorners;
  std::optional<Path> shadowPath_;
  std::optional<Image> contents_;
  ContentsGravity contentsGravity_ = ContentsGravity::Resize;
  std::shared_ptr<Layer> mask_;
  std::string name_;
  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  View* view_ = nullptr;  // the backing view; cleared by the view's destructor
  std::vector<std::unique_ptr<RunningAnimation>> animations_;
};

}  // namespace platform::ui

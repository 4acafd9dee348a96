/*
 * Keeps a layer's model state, its sublayers and its running animations, and works out from them
 * the state shown at a given time. Property setters go through setModelValue, which offers the
 * shown value to the current view animation context before the model changes. Animations do not
 * write to the model: presentationAt applies their samples to a copy of it. Two counters shared by
 * all layers, one of animation activity and one of changes, are kept here, so code that touches
 * the animation list or the tree has to keep them in step.
 */
#include <Platform/UI/Views/Layer.h>

#include <Platform/Core/Clock.h>
#include <Platform/UI/UILog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/Animation.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewAnimationContext.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::ui {

namespace {

// A layer adds one for having animations, however many, and one more while it runs its own, so a
// layer with both adds 2.
std::size_t gAnimatingLayers = 0;
std::uint64_t gChangeCount = 0;

// Ids start at 1 and are not reused, so a late timer call cannot match a newer animation that took
// over the same key.
std::uint64_t nextAnimationId() {
  static std::uint64_t next = 0;
  return ++next;
}

// Null when the value holds another type; nothing is converted.
template <typename T>
const T* as(const AnimatableValue& v) {
  return std::get_if<T>(&v);
}

// When the matrix cannot be decomposed, keeps the translation and reports zero scale, so single
// parts of it can still be read and replaced.
TransformComponents componentsOf(const AffineTransform& t) {
  if (auto c = TransformComponents::decompose(t)) return *c;
  TransformComponents c;
  c.translationX = t.tx;
  c.translationY = t.ty;
  c.scaleX = 0;
  c.scaleY = 0;
  return c;
}

// The property a key path belongs to ("position.x" -> "position").
std::string_view rootOf(std::string_view keyPath) {
  const auto dot = keyPath.find('.');
  return dot == std::string_view::npos ? keyPath : keyPath.substr(0, dot);
}

}  // namespace

// ---- LayerState ------------------------------------------------------------------------------

AffineTransform LayerState::toSuperlayer() const {
  // Moves the anchor to the origin, applies the transform, then moves the anchor to the position,
  // so scaling and rotation happen about the anchor. Bounds (0, 0, 100, 50) with anchor (0.5, 0.5)
  // and position (200, 100) are first moved by (-50, -25); with an identity transform the frame
  // then starts at (150, 75).
  const double ox = bounds.origin.x + anchorPoint.x * bounds.size.width;
  const double oy = bounds.origin.y + anchorPoint.y * bounds.size.height;
  return AffineTransform::translation(-ox, -oy).concatenating(transform).concatenating(
      AffineTransform::translation(position.x, position.y));
}

Rect LayerState::frame() const { return toSuperlayer().apply(bounds); }

std::optional<AnimatableValue> LayerState::value(std::string_view k) const {
  if (k == "position") return position;
  if (k == "position.x") return position.x;
  if (k == "position.y") return position.y;
  if (k == "bounds") return bounds;
  if (k == "bounds.origin") return bounds.origin;
  if (k == "bounds.size") return bounds.size;
  if (k == "bounds.size.width") return bounds.size.width;
  if (k == "bounds.size.height") return bounds.size.height;
  if (k == "anchorPoint") return anchorPoint;
  if (k == "transform") return transform;
  if (k.starts_with("transform.")) {
    const TransformComponents c = componentsOf(transform);
    // Uneven scales read as their mean: x 2 and y 4 give 3, and writing that 3 back sets both axes
    // to 3.
    if (k == "transform.scale") return (c.scaleX + c.scaleY) / 2;
    if (k == "transform.scale.x") return c.scaleX;
    if (k == "transform.scale.y") return c.scaleY;
    if (k == "transform.rotation" || k == "transform.rotation.z") return c.rotation;
    // Translation travels as a Size; setValue takes no Point for it either.
    if (k == "transform.translation") return Size{c.translationX, c.translationY};
    if (k == "transform.translation.x") return c.translationX;
    if (k == "transform.translation.y") return c.translationY;
    return std::nullopt;
  }
  if (k == "opacity") return opacity;
  if (k == "zPosition") return zPosition;
  if (k == "backgroundColor") return backgroundColor;
  if (k == "cornerRadius") return cornerRadius;
  if (k == "borderWidth") return borderWidth;
  if (k == "borderColor") return borderColor;
  if (k == "shadowColor") return shadowColor;
  if (k == "shadowOpacity") return shadowOpacity;
  if (k == "shadowOffset") return shadowOffset;
  if (k == "shadowRadius") return shadowRadius;
  if (k == "fillColor") return fillColor;
  if (k == "strokeColor") return strokeColor;
  if (k == "lineWidth") return lineWidth;
  if (k == "lineDashPhase") return lineDashPhase;
  if (k == "strokeStart") return strokeStart;
  if (k == "strokeEnd") return strokeEnd;
  return std::nullopt;
}

// Writes only when the value holds the type the key path expects; otherwise returns false and
// leaves the state as it was. Ranges are kept by the Layer setters, such as setOpacity, and not
// here.
bool LayerState::setValue(std::string_view k, const AnimatableValue& v) {
  const double* d = as<double>(v);
  const Point* p = as<Point>(v);
  const Size* s = as<Size>(v);
  const Color* c = as<Color>(v);
  auto setD = [&](double& field) {
    if (!d) return false;
    field = *d;
    return true;
  };
  auto setC = [&](Color& field) {
    if (!c) return false;
    field = *c;
    return true;
  };
  // The comma yields true after the assignment; with a value of another type the path matches
  // nothing below and ends at the final false.
  if (k == "position" && p) return position = *p, true;
  if (k == "position.x") return setD(position.x);
  if (k == "position.y") return setD(position.y);
  if (k == "bounds") {
    if (const Rect* r = as<Rect>(v)) return bounds = *r, true;
    return false;
  }
  if (k == "bounds.origin" && p) return bounds.origin = *p, true;
  if (k == "bounds.size" && s) return bounds.size = *s, true;
  if (k == "bounds.size.width") return setD(bounds.size.width);
  if (k == "bounds.size.height") return setD(bounds.size.height);
  if (k == "anchorPoint" && p) return anchorPoint = *p, true;
  if (k == "transform") {
    if (const AffineTransform* t = as<AffineTransform>(v)) return transform = *t, true;
    return false;
  }
  if (k.starts_with("transform.")) {
    // A part of the transform replaces that part and keeps the others.
    TransformComponents parts = componentsOf(transform);
    if ((k == "transform.scale") && d) {
      parts.scaleX = *d;
      parts.scaleY = *d;
    } else if (k == "transform.scale.x" && d) {
      parts.scaleX = *d;
    } else if (k == "transform.scale.y" && d) {
      parts.scaleY = *d;
    } else if ((k == "transform.rotation" || k == "transform.rotation.z") && d) {
      parts.rotation = *d;
    } else if (k == "transform.translation" && s) {
      parts.translationX = s->width;
      parts.translationY = s->height;
    } else if (k == "transform.translation.x" && d) {
      parts.translationX = *d;
    } else if (k == "transform.translation.y" && d) {
      parts.translationY = *d;
    } else {
      return false;
    }
    // Reached only when a part was matched, so a wrong path or type leaves the transform exactly
    // as it was.
    transform = parts.compose();
    return true;
  }
  if (k == "opacity") return setD(opacity);
  if (k == "zPosition") return setD(zPosition);
  if (k == "backgroundColor") return setC(backgroundColor);
  if (k == "cornerRadius") return setD(cornerRadius);
  if (k == "borderWidth") return setD(borderWidth);
  if (k == "borderColor") return setC(borderColor);
  if (k == "shadowColor") return setC(shadowColor);
  if (k == "shadowOpacity") return setD(shadowOpacity);
  if (k == "shadowOffset" && s) return shadowOffset = *s, true;
  if (k == "shadowRadius") return setD(shadowRadius);
  if (k == "fillColor") return setC(fillColor);
  if (k == "strokeColor") return setC(strokeColor);
  if (k == "lineWidth") return setD(lineWidth);
  if (k == "lineDashPhase") return setD(lineDashPhase);
  if (k == "strokeStart") return setD(strokeStart);
  if (k == "strokeEnd") return setD(strokeEnd);
  return false;
}

// ---- Layer -----------------------------------------------------------------------------------

struct Layer::RunningAnimation {
  // Ties a timer call to this very run, since the key may belong to a later one by then.
  std::uint64_t id = 0;
  std::string key;
  std::shared_ptr<const Animation> animation;
  // Media time of the adding; the animation is evaluated at the time elapsed since.
  double addedAt = 0;
  Completion completion;
  // Set only while an end is scheduled, so an endless animation has none.
  std::optional<TimerId> timer;
};

Layer::Layer() = default;

Layer::~Layer() {
  // Sublayers with another owner outlive this layer, so their back pointers must not stay behind.
  for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
  if (runsOwnAnimation_) --gAnimatingLayers;
  if (!animations_.empty()) {
    --gAnimatingLayers;
    for (auto& a : animations_) {
      if (a->timer) Clock::shared().cancel(*a->timer);
      // Posted instead of called, so that no completion runs in the middle of the destruction;
      // false says the animation did not finish.
      if (a->completion) RunLoop::main().post([c = std::move(a->completion)] { c(false); });
    }
  }
}

// Has to run before the model changes: it records the value presented now, running animations
// included. The record is made for the whole property, so a change of position.x records position.
// Without an enabled context, or while no shared pointer owns the layer, nothing is recorded.
void Layer::willChange(std::string_view keyPath) {
  ViewAnimationContext* context = ViewAnimationContext::current();
  if (!context || context->disabled) return;
  auto self = weak_from_this().lock();
  if (!self) return;
  const std::string_view root = rootOf(keyPath);
  if (auto shown = presentation().value(root)) context->record(self, root, *shown);
}

// The order matters: willChange needs the old state, and boundsChanged comes last so that the view
// finds the new bounds in the model. The result of the write is not looked at, so callers pass a
// path and type that match.
void Layer::setModelValue(std::string_view keyPath, const AnimatableValue& v) {
  willChange(keyPath);
  const Rect oldBounds = model_.bounds;
  model_.setValue(keyPath, v);
  changed();
  if (model_.bounds != oldBounds) boundsChanged(oldBounds);
}

bool Layer::setValue(std::string_view keyPath, const AnimatableValue& v) {
  // Tried on a copy first, so a path or type that does not fit returns false with nothing recorded
  // and no change counted.
  LayerState probe = model_;
  if (!probe.setValue(keyPath, v)) return false;
  setModelValue(keyPath, v);
  return true;
}

void Layer::setPosition(Point p) {
  // An equal value records nothing for animation and leaves the change count alone.
  if (p == model_.position) return;
  setModelValue("position", p);
}

void Layer::setBounds(const Rect& r) {
  if (r == model_.bounds) return;
  setModelValue("bounds", r);
}

void Layer::setAnchorPoint(Point p) {
  if (p == model_.anchorPoint) return;
  setModelValue("anchorPoint", p);
}

void Layer::setTransform(const AffineTransform& t) {
  if (t == model_.transform) return;
  setModelValue("transform", t);
}

// Stores the frame as bounds size and position, without regard to the transform; with an identity
// transform frame() gives the same rectangle back. Frame (10, 20, 100, 40) with anchor (0.5, 0.5)
// gives size 100 x 40 and position (60, 40). The bounds origin is kept, so a scrolled layer keeps
// its offset. Bounds go first, so boundsChanged still sees the old position.
void Layer::setFrame(const Rect& r) {
  const Rect f{r.minX(), r.minY(), std::abs(r.width()), std::abs(r.height())};
  setBounds({model_.bounds.origin, f.size});
  setPosition({f.x() + model_.anchorPoint.x * f.width(), f.y() + model_.anchorPoint.y * f.height()});
}

void Layer::setZPosition(double z) {
  if (z == model_.zPosition) return;
  setModelValue("zPosition", z);
}

void Layer::setOpacity(double o) {
  // Clamped before the comparison, so setting 1.5 on an opaque layer is no change.
  o = std::clamp(o, 0.0, 1.0);
  if (o == model_.opacity) return;
  setModelValue("opacity", o);
}

void Layer::setBackgroundColor(const Color& c) {
  if (c == model_.backgroundColor) return;
  setModelValue("backgroundColor", c);
}

void Layer::setCornerRadius(double r) {
  if (r == model_.cornerRadius) return;
  setModelValue("cornerRadius", std::max(0.0, r));
}

void Layer::setBorderWidth(double w) {
  if (w == model_.borderWidth) return;
  setModelValue("borderWidth", std::max(0.0, w));
}

void Layer::setBorderColor(const Color& c) {
  if (c == model_.borderColor) return;
  setModelValue("borderColor", c);
}

void Layer::setShadowColor(const Color& c) {
  if (c == model_.shadowColor) return;
  setModelValue("shadowColor", c);
}

void Layer::setShadowOpacity(double o) {
  o = std::clamp(o, 0.0, 1.0);
  if (o == model_.shadowOpacity) return;
  setModelValue("shadowOpacity", o);
}

void Layer::setShadowOffset(Size s) {
  if (s == model_.shadowOffset) return;
  setModelValue("shadowOffset", s);
}

void Layer::setShadowRadius(double r) {
  if (r == model_.shadowRadius) return;
  setModelValue("shadowRadius", std::max(0.0, r));
}

// The mask is owned through mask_ and has no superlayer, so it is first taken out of any tree it
// was in. Null removes the mask.
void Layer::setMask(std::shared_ptr<Layer> mask) {
  if (mask.get() == this) return;
  if (mask) mask->removeFromSuperlayer();
  mask_ = std::move(mask);
  changed();
}

void Layer::boundsChanged(const Rect& old) {
  if (view_) view_->layerBoundsChanged(old);
}

// ---- tree ------------------------------------------------------------------------------------

void Layer::insertSublayerAt(std::shared_ptr<Layer> layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  // Walks up from this layer, so an ancestor cannot end up below its own descendant; that would
  // make a cycle of owning pointers and endless walks up the tree.
  for (const Layer* up = this; up; up = up->superlayer_) {
    if (up == layer.get()) {
      uiLog().error("a layer cannot become a sublayer of its own sublayer");
      return;
    }
  }
  // Within the same parent, taking the layer out shifts the later ones down, so the index follows.
  // In [A, B, C], moving A to index 2 erases it at 0, lowers the index to 1 and gives [B, A, C].
  if (layer->superlayer_ == this) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
    const auto at = static_cast<std::size_t>(it - sublayers_.begin());
    sublayers_.erase(it);
    if (at < index) --index;
  } else {
    // The parameter still owns the layer here, so it survives its old parent letting go.
    layer->removeFromSuperlayer();
  }
  // Limited after the removal, when the list may have become shorter; an index past the end
  // appends.
  index = std::min(index, sublayers_.size());
  changed();
  // Has to precede the insertion, which moves the pointer away.
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  assertOnMainLoop();
  insertSublayerAt(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
  assertOnMainLoop();
  insertSublayerAt(std::move(layer), index);
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, const Layer* sibling, bool placeAbove) {
  assertOnMainLoop();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
  if (it == sublayers_.end()) {
    // An unknown or null sibling means the end of the list for above and the start for below.
    insertSublayerAt(std::move(layer), placeAbove ? sublayers_.size() : 0);
    return;
  }
  const auto at = static_cast<std::size_t>(it - sublayers_.begin());
  // A layer given as its own sibling stays in place: at 1, above asks for index 2, which drops
  // back to 1 once the layer is taken out.
  insertSublayerAt(std::move(layer), placeAbove ? at + 1 : at);
}

void Layer::removeFromSuperlayer() {
  Layer* parent = superlayer_;
  if (!parent) return;
  changed();
  // Cleared while the layer is surely alive: the parent may hold the last reference, and then the
  // layer is destroyed as keep goes out of scope.
  superlayer_ = nullptr;
  auto& subs = parent->sublayers_;
  auto it = std::find_if(subs.begin(), subs.end(), [&](const auto& l) { return l.get() == this; });
  if (it != subs.end()) {
    auto keep = std::move(*it);  // may be the last owner: erase before it goes
    subs.erase(it);
  }
}

// ---- animations ------------------------------------------------------------------------------

std::size_t Layer::animatingLayerCount() { return gAnimatingLayers; }
// Two equal readings mean that no layer reported a change in between. An animation that merely
// advances with time does not raise this count; animatingLayerCount covers that case.
std::uint64_t Layer::changeCount() { return gChangeCount; }
void Layer::changed() { ++gChangeCount; }
void Layer::setRunsOwnAnimation(bool running) {
  // Only real switches count, so repeated calls with the same value, as EmitterLayer can make
  // while drawing, keep the shared count balanced.
  if (running == runsOwnAnimation_) return;
  runsOwnAnimation_ = running;
  if (running) {
    ++gAnimatingLayers;
  } else {
    --gAnimatingLayers;
  }
}

void Layer::addAnimation(std::shared_ptr<const Animation> animation, const std::string& key, Completion completion) {
  assertOnMainLoop();
  if (!animation) return;
  animation->validate();
  const std::uint64_t id = nextAnimationId();
  // An empty key is replaced by one made from the id, so unnamed animations run side by side,
  // while a repeated name replaces the running animation.
  const std::string k = key.empty() ? "animation-" + std::to_string(id) : key;
  for (std::size_t i = 0; i < animations_.size(); ++i) {
    if (animations_[i]->key == k) {
      // The replaced animation completes with false. Keys are unique within a layer, so the search
      // can stop here.
      detachAnimation(i, false, true);
      break;
    }
  }
  auto run = std::make_unique<RunningAnimation>();
  run->id = id;
  run->key = k;
  run->animation = std::move(animation);
  run->addedAt = Clock::shared().mediaTime();
  run->completion = std::move(completion);
  const double end = run->animation->endTime();
  // An endless animation gets no timer: it runs until it is removed or replaced, and its
  // completion then receives false.
  if (std::isfinite(end)) {
    std::weak_ptr<Layer> weak = weak_from_this();
    if (!weak.expired()) {
      const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(std::max(end, 0.0)));
      // The timer holds the layer weakly, so waiting for the end does not keep it alive.
      run->timer = Clock::shared().schedule(delay, RunLoop::main().executor(), [weak, id] {
        if (auto self = weak.lock()) self->animationEnded(id);
      });
    }
  }
  // Tested before the insertion, so only the first animation counts the layer. Replacing the only
  // one lowers the count in detachAnimation and raises it again here.
  if (animations_.empty()) ++gAnimatingLayers;
  animations_.push_back(std::move(run));
  changed();
}

void Layer::animationEnded(std::uint64_t id) {
  auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a->id == id; });
  // The run may already have been removed or replaced when its timer call arrives.
  if (it == animations_.end()) return;
  (*it)->timer.reset();
  // Taken out of the run before the erase destroys it; for a run that stays, this also keeps a
  // later removal from completing it a second time.
  Completion completion = std::move((*it)->completion);
  (*it)->completion = nullptr;
  // An animation that is not removed stays in the list: it goes on being sampled over the model,
  // and the layer goes on counting as animating, until it is removed or replaced.
  if ((*it)->animation->removedOnCompletion) {
    changed();
    animations_.erase(it);
    if (animations_.empty()) --gAnimatingLayers;
  }
  // Called last, with the list and the count settled, because it may itself add or remove
  // animations.
  if (completion) completion(true);
}

// Shared by removal and replacement. Cancelling the timer keeps animationEnded from being called
// for a run that is gone, and the count drops only when the last animation leaves.
void Layer::detachAnimation(std::size_t index, bool finished, bool postCompletion) {
  changed();
  auto run = std::move(animations_[index]);
  animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
  if (animations_.empty()) --gAnimatingLayers;
  if (run->timer) Clock::shared().cancel(*run->timer);
  if (run->completion && postCompletion) {
    // Posted, since a completion called right here could add animations while removeAllAnimations
    // is still emptying the list.
    RunLoop::main().post([c = std::move(run->completion), finished] { c(finished); });
  }
}

void Layer::removeAnimation(const std::string& key) {
  assertOnMainLoop();
  for (std::size_t i = 0; i < animations_.size(); ++i) {
    if (animations_[i]->key == key) {
      detachAnimation(i, false, true);
      return;
    }
  }
}

void Layer::removeAllAnimations() {
  assertOnMainLoop();
  while (!animations_.empty()) detachAnimation(0, false, true);
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
  for (const auto& a : animations_) {
    if (a->key == key) return a->animation;
  }
  return nullptr;
}

// Keys come in the order the animations were added, which is also the order they are applied in.
std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  keys.reserve(animations_.size());
  for (const auto& a : animations_) keys.push_back(a->key);
  return keys;
}

LayerState Layer::presentation() const {
  // Without animations the model is what is shown, and the clock need not be read.
  if (animations_.empty()) return model_;
  return presentationAt(Clock::shared().mediaTime());
}

// Applies the samples in the order the animations were added, so the later one wins on the same
// property: opacity 0.3 and then 0.8 shows 0.8. Animations of different transform parts, such as
// scale and rotation, combine, because each write keeps the other parts. A sample whose path or
// type LayerState does not take is skipped.
LayerState Layer::presentationAt(double mediaTime) const {
  LayerState shown = model_;
  std::vector<PropertySample> samples;
  for (const auto& a : animations_) {
    samples.clear();
    // Added at 10.0 and shown at 10.25, an animation is evaluated at 0.25.
    a->animation->evaluateProperties(mediaTime - a->addedAt, samples);
    for (const auto& s : samples) shown.setValue(s.keyPath, s.value);
  }
  return shown;
}

// ---- drawing ---------------------------------------------------------------------------------

void Layer::drawContent(Canvas& canvas, const LayerState& presented) const {
  // Contents come first and the view's own drawing goes over them; a subclass that calls this
  // before its own drawing, as GradientLayer does, paints over both. The presented bounds make the
  // image follow an animated size.
  if (contents_) {
    ContentMode mode = ContentMode::ScaleToFill;
    switch (contentsGravity_) {
      case ContentsGravity::Resize:
        mode = ContentMode::ScaleToFill;
        break;
      case ContentsGravity::ResizeAspect:
        mode = ContentMode::AspectFit;
        break;
      case ContentsGravity::ResizeAspectFill:
        mode = ContentMode::AspectFill;
        break;
      case ContentsGravity::Center:
        mode = ContentMode::Center;
        break;
    }
    canvas.drawImage(*contents_, presented.bounds, mode);
  }
  if (view_) view_->draw(canvas, presented.bounds);
}

// A subclass that draws more widens this answer, as GradientLayer does once it has colours.
bool Layer::drawsContent() const { return contents_.has_value() || (view_ && view_->drawsContent()); }

}  // namespace platform::ui

#pragma once
// The engine's view of a description: what every declarative view (primitive, modifier or one
// written with `body()`) does to the live node that shows it. `update` builds or refreshes the
// node's children from the description; `sizeThatFits` answers the propose-size / report-size
// protocol; `place` gives the node and its children their frames (in the hosting view's space);
// `draw` paints through the canvas; `hitTest` finds the deepest node under a point.
//
// `DynamicProperty` is the base of the members a view keeps outside its value (State,
// Environment, ObservedObject …): the engine finds them when it stores the description, and
// binds them to the node before it asks for the body.
//
// Descriptions are immutable values built and used on the main run loop.
#include <Platform/UI/Declarative/Alignment.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstddef>
#include <string>
#include <typeindex>
#include <vector>

namespace platform::ui {
class Canvas;
}

namespace platform::ui::decl {

class Node;

/// What drawing carries down the tree: the opacity not yet applied, and the media time the
/// frame shows.
struct DrawContext {
  double alpha = 1;
  double now = 0;
  double pixelScale = 1;
  /// Set while a subtree is drawn into a kept drawing (see Node::draw): nodes below compose
  /// drawings they already keep but record none of their own.
  bool recording = false;
  /// Set inside a scroll view's content, where what the clip hides comes into view by a move
  /// alone: kept drawings there hold the whole of their subtree, not only what is seen.
  bool scrolled = false;
  /// Set for the host's first frame: nothing has scrolled into view yet.
  bool firstFrame = false;
};

class ViewModel {
 public:
  enum class Kind { Normal, Empty, Spacer, List };

  virtual ~ViewModel() = default;
  virtual std::type_index type() const = 0;
  virtual Kind kind() const { return Kind::Normal; }
  /// Modifiers that wrap one child and pass identity-level traits (z-index, transition,
  /// layout priority, spacer-ness) through.
  virtual bool isModifier() const { return false; }

  virtual void update(Node& node) const = 0;
  /// Default: the first child's answer, or zero.
  virtual Size sizeThatFits(Node& node, ProposedSize proposal) const;
  /// Default: the node takes `frame`, its children too.
  virtual void place(Node& node, const Rect& frame) const;
  /// Default: the children in z order.
  virtual void draw(Node& node, Canvas& canvas, DrawContext& ctx) const;
  /// `point` is in the hosting view's layout space. Default: the children, front first.
  virtual Node* hitTest(Node& node, Point point) const;
  /// How `draw` moves the children from where they are laid out (an offset, a scale or a
  /// rotation), in layout space: the gestures of the views below see touches through it.
  /// Default: not moved.
  virtual std::optional<AffineTransform> childTransform(Node&) const { return std::nullopt; }
  /// Where `draw` may put ink at `now` (layout space), given where its children's drawings lie.
  /// Default: the node's frame and its children's. Models that draw beyond them (moved or scaled
  /// content, shadows, blurs) widen it.
  virtual Rect inkBounds(Node& node, const Rect& children, double now) const;
  /// The text a view shows, for finding it in tests (text views only).
  virtual const std::string* textContent() const { return nullptr; }
  /// Whether what `draw` shows can change without the node being updated, laid out or animated
  /// (a retained view, a canvas drawn by a closure): no drawing of a subtree holding such a node
  /// is kept.
  virtual bool drawsLive() const { return false; }
  /// Whether, as a background or overlay, the view reaches into the safe area along the edges
  /// its view touches (a plain colour does; other views keep to their view's frame).
  virtual bool fillsSafeArea() const { return false; }
  /// The vertical scroll view this view is, seen through the modifiers around it: such a view
  /// spans a safe-area inset's bar and insets its content instead of being laid out short of it.
  /// Default: a modifier's answer is its content's; other views are none.
  virtual Node* insetScroller(Node& node) const;
  /// Whether this description shows exactly what `previous` (of the node it replaces) showed, so
  /// the node may keep what it built, laid out and drew. Default: not known, so never.
  virtual bool describesAlike(const ViewModel& /*previous*/) const { return false; }
};

class DynamicProperty {
 public:
  DynamicProperty();
  DynamicProperty(const DynamicProperty&);
  DynamicProperty(DynamicProperty&&) noexcept;
  DynamicProperty& operator=(const DynamicProperty&) = default;
  DynamicProperty& operator=(DynamicProperty&&) noexcept = default;
  virtual ~DynamicProperty() = default;

  /// Connects the property to `node`; `index` is its place among the view's properties.
  virtual void bind(Node& node, std::size_t index) = 0;
};

namespace detail {
/// While alive (until `end`), records every DynamicProperty constructed on this thread, in
/// construction order, which for the members of one value is their declaration order.
class PropertyCollector {
 public:
  explicit PropertyCollector(std::vector<DynamicProperty*>& out);
  ~PropertyCollector() { end(); }
  PropertyCollector(const PropertyCollector&) = delete;
  PropertyCollector& operator=(const PropertyCollector&) = delete;
  void end();

 private:
  std::vector<DynamicProperty*>* previous_;
  bool active_ = true;
};
void bindProperties(Node& node, const std::vector<DynamicProperty*>& properties);
}  // namespace detail

}  // namespace platform::ui::decl

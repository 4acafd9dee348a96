#pragma once
// A live node of the declarative tree: one per view description in place, kept across updates
// while its identity (explicit id, else its type and place among its siblings) stays the same.
// It holds what lives longer than a description: view state, subscriptions, the laid-out frame,
// running animations, per-kind data (text layouts, button press state …) and the children.
//
// Frames are in the hosting view's layout space (render effects such as offsets and scales
// apply while drawing, not in layout). Owned by its parent (the root by its HostingView).
// Lives on the main run loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace platform::ui::decl {

class HostingView;
class Node;
class GestureSpec;

/// A gesture attached to a node (by `.gesture`, a button …).
struct GestureAttachment {
  std::shared_ptr<const GestureSpec> spec;
  GesturePriority priority = GesturePriority::Normal;
};

/// Per-kind storage a model keeps in its node.
struct NodeData {
  virtual ~NodeData() = default;
};

/// A handle that outlives the node: state boxes and subscriptions find their node through it
/// and see nullptr once it is gone.
struct NodeHandle {
  Node* node = nullptr;
};

/// The view state of a subtree kept while its nodes are gone (a lazy stack's child scrolled out
/// of range): each node's dynamic-property slots and, by key, its children's.
struct SavedState {
  /// A child's saved state under its key. A struct of its own rather than a pair: a pair cannot
  /// hold the type that is still being defined.
  struct Child;
  std::type_index type = typeid(void);
  std::vector<std::shared_ptr<void>> slots;
  std::vector<Child> children;
};

struct SavedState::Child {
  std::string key;
  SavedState state;
};

/// A list of numbers carried from one value to another by an animation.
class AnimatedVector {
 public:
  /// The value shown at `now`.
  std::vector<double> value(double now) const;
  const std::vector<double>& target() const { return to_; }
  /// Moves to `target`: at once without an animation (or on the first set), else from the value
  /// shown now.
  void set(const std::vector<double>& target, const std::optional<Animation>& animation, double now);
  /// Moves to `target` at once, in the storage it has (a frame set at every layout pass).
  void jump(std::initializer_list<double> target);
  /// From `from` to `target` with `animation` (for transitions).
  void animate(const std::vector<double>& from, const std::vector<double>& target, const Animation& animation,
               double now);
  bool isAnimating(double now) const;
  bool hasValue() const { return hasValue_; }

 private:
  std::vector<double> from_, to_;
  std::optional<Animation> animation_;
  double start_ = 0;
  bool hasValue_ = false;
};

class Node {
 public:
  Node(HostingView& host, Node* parent, AnyView view, std::string key);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  HostingView& host() const { return host_; }
  Node* parent() const { return parent_; }
  const AnyView& view() const { return view_; }
  const ViewModel& model() const { return view_.model(); }
  const std::string& key() const { return key_; }
  const EnvironmentValues& environment() const { return env_; }
  /// Made when first asked for: most nodes (modifiers, shapes, text) are never looked up
  /// through one.
  const std::shared_ptr<NodeHandle>& handle() const;

  // ---- Building -----------------------------------------------------------------------------
  /// Refreshes this node from `view` (of the same type) in `env`.
  void update(const AnyView& view, const EnvironmentValues& env);
  /// As `update`, for a parent handing its child a description: one the node already shows, in
  /// the same environment, leaves the node as it is.
  void refresh(const AnyView& view, const EnvironmentValues& env);
  /// Makes `child` this node's only child, keeping the old one when its identity matches.
  Node& reconcileOne(const AnyView& child, const EnvironmentValues& env);
  Node& reconcileOne(const AnyView& child) { return reconcileOne(child, env_); }
  /// Makes `children` this node's children, matched to the old ones by identity.
  /// `updatesKept` false: children that match keep their present build and only the new ones are
  /// built (a lazy container bringing rows into range while its own description is unchanged).
  void reconcile(const std::vector<AnyView>& children, const EnvironmentValues& env, bool updatesKept = true);
  void reconcile(const std::vector<AnyView>& children) { reconcile(children, env_); }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* child(std::size_t i = 0) const { return i < children_.size() ? children_[i].get() : nullptr; }
  /// Children on their way out (removal transitions); drawn, never laid out or hit.
  const std::vector<std::unique_ptr<Node>>& leaving() const { return leaving_; }
  /// The children a stack lays out: lists (ForEach, Group) opened, empty views skipped.
  std::vector<Node*> layoutChildren();
  /// Marks the node for a new body (state it reads changed).
  void invalidate();
  /// The view state of this node and its subtree, for `restoreChildren`.
  SavedState saveState() const;
  /// While set, children made by this node whose key and type match an entry start from its
  /// saved state (and their children from theirs) instead of their initial values.
  void restoreChildren(const SavedState* saved) { restoring_ = saved; }

  // ---- Layout -------------------------------------------------------------------------------
  Size sizeThatFits(ProposedSize proposal);
  void place(const Rect& frame);
  /// Called by models from `place`: the node's laid-out frame.
  void setFrame(const Rect& frame);
  /// As `setFrame`, but under the layout animation the frame moves there from `from` (a frame
  /// another node showed: matched geometry), also on the node's first placement.
  void setFrameMovingFrom(const Rect& from, const Rect& frame);
  Rect frame() const { return frame_; }
  /// The frame drawn now (moving while a layout change animates).
  Rect presentedFrame(double now) const;
  ViewModel::Kind kind() const;
  double layoutPriority() const;
  double zIndex() const;
  /// Children in drawing order (z-index, then order).
  std::vector<Node*> drawingOrder() const;

  // ---- Drawing and hit testing --------------------------------------------------------------
  /// Draws the node and its subtree. A subtree large enough to be worth it that has not changed
  /// (no update, frame, child or animation) since the previous frame is recorded once as pixels
  /// and composed from them while it stays so and is placed alike (see CachedDrawing).
  void draw(Canvas& canvas, DrawContext& ctx);
  Node* hitTest(Point point);

  // ---- Storage for models -------------------------------------------------------------------
  /// The node's data of kind D, made on first use. Throws std::logic_error when the node
  /// already holds data of another kind (two models disagreeing about one node).
  template <typename D>
  D& data() {
    if (!data_) data_ = std::make_unique<D>();
    auto* d = dynamic_cast<D*>(data_.get());
    if (!d) throw std::logic_error("declarative node data of another kind");
    return *d;
  }
  /// The slot of the view's `index`-th dynamic property.
  std::shared_ptr<void>& propertySlot(std::size_t index);
  /// The animation a layout change of this node carries now (none outside an update pass).
  std::optional<Animation> layoutAnimation() const;
  /// Keeps frames coming until `endTime` (media time) for an animation of this node; the node and
  /// its ancestors are drawn afresh until then.
  void keepDrawingUntil(double endTime);
  /// What the node draws changed by itself (a hosted view's new frame): drawings kept of it
  /// and of its ancestors are made again.
  void noteDrawingChanged() { noteChanged(); }
  /// Whether a drawing of this subtree is kept now (tests).
  bool keepsDrawing() const { return kept_ != nullptr; }
  /// Where the subtree may put ink at `now` (layout space; see ViewModel::inkBounds).
  Rect inkBounds(double now);
  /// The same, widened by the room text and strokes take past the frames they are laid out in:
  /// the extent a drawing of the subtree is recorded over. `ownDrawing` false leaves out what
  /// the node's own model adds (a shadow drawing its content alone).
  Rect recordingExtent(double now, bool ownDrawing = true);

  /// The animation this update pass carries to this node (none: changes show at once).
  const std::optional<Animation>& animation() const;
  void setAnimation(std::optional<Animation> a);

  // Traits set by modifiers.
  std::optional<double> ownZIndex;
  std::optional<double> ownLayoutPriority;
  /// How the node comes and goes (a transition modifier's), in place of the default fade.
  void setOwnTransition(const Transition& t);
  std::string accessibilityIdentifier;
  std::string accessibilityLabel;
  std::string coordinateSpaceName;
  std::vector<GestureAttachment> gestures;
  /// Touches on this view go on to what lies beneath it as well (`passesTouchesThrough`).
  bool passesTouches = false;
  /// Set by the gesture engine while it looks for what lies beneath such a view.
  bool hitTestPaused = false;
  /// Preference values this node sets, by key type.
  std::vector<std::pair<std::type_index, std::shared_ptr<const void>>> preferences;
  /// Preference values made from the node's laid-out frame (anchor preferences), by key type.
  std::vector<std::pair<std::type_index, std::function<std::shared_ptr<const void>(const Anchor&)>>> framePreferences;
  /// Runs after every layout pass while the node lives (onPreferenceChange).
  std::function<void(Node&)> afterLayout;
  /// Set by scroll views when placed: the region (layout space) their content is seen through,
  /// which lazy stacks below build their children for.
  std::optional<Rect> visibleRegion;

  /// Runs when the node goes (its own cleanup: tasks, subscriptions).
  std::vector<AnyCancellable> cancellables;
  std::vector<std::function<void()>> disappearActions;

  // ---- Transitions (managed by the parent) --------------------------------------------------
  bool isLeaving() const { return isLeaving_; }
  const Transition* transition() const;

 private:
  friend class HostingView;
  void adopt(std::vector<std::unique_ptr<Node>>& old, const AnyView& child, const EnvironmentValues& env,
             std::size_t index, std::vector<std::unique_ptr<Node>>& out);
  void remove(std::unique_ptr<Node> node);
  void notifyDisappear();
  /// Drops the leaving children whose transitions have ended; whether any remain in the subtree.
  bool pruneLeaving(double now);
  /// Something this node draws changed: a new stamp for it and its ancestors.
  void noteChanged();
  /// It moved within what holds it: the drawings that show it there are made again, its own
  /// (which moves with it) is kept.
  void noteMovedInParent();
  /// How far the parent moved when it was placed in this layout pass; none when it was not.
  std::optional<Point> parentMove() const;
  void drawNow(Canvas& canvas, DrawContext& ctx);
  bool drawKept(Canvas& canvas, DrawContext& ctx);
  bool liesOutsideClip(Canvas& canvas, DrawContext& ctx);
  struct SubtreeCounts {
    std::size_t nodes = 0;
    std::size_t live = 0;
  };
  SubtreeCounts subtreeCounts();
  double transitionProgress(double now) const;
  std::unique_ptr<Node> makeChild(const AnyView& view, std::string key, const EnvironmentValues& env);

  HostingView& host_;
  Node* parent_;
  AnyView view_;
  std::string key_;
  EnvironmentValues env_;
  mutable std::shared_ptr<NodeHandle> handle_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Node>> leaving_;
  std::unique_ptr<NodeData> data_;
  std::vector<std::shared_ptr<void>> slots_;
  const SavedState* restoring_ = nullptr;
  // What only moving nodes need (an animation in force, a transition of their own, a frame or an
  // entrance on its way), made when first needed: most nodes never animate, and without it a node
  // is small enough for the allocator's per-thread cache.
  struct Motion;
  std::unique_ptr<Motion> motion_;
  Motion& motion();
  void setAnimationInForce(const std::optional<Animation>& a);

  Rect frame_;
  bool placed_ = false;
  // The frame the parent last gave, and how far the node moved when placed in pass `movedPass_`
  // (its children compare their own move with it).
  std::optional<Rect> offered_;
  Rect offeredSafe_;              // the host's safe rectangle in force then
  std::uint64_t placedPass_ = 0;  // the layout pass it was last placed in
  Point moved_;
  std::uint64_t movedPass_ = 0;
  std::uint64_t sizeCachePass_ = 0;
  std::uint64_t sizeCacheStamp_ = 0;  // changeStamp_ when the sizes were measured
  std::vector<std::pair<ProposedSize, Size>> sizeCache_;

  bool isLeaving_ = false;
  bool built_ = false;
  bool invalidated_ = false;  // marked for a new body and not rebuilt since
  std::uint64_t updatedPass_ = 0;

  // Reuse of the subtree's drawing.
  struct KeptDrawing;
  std::uint64_t changeStamp_ = 0;   // the latest change in the subtree
  double movingUntil_ = -1;         // media time until which something in the subtree animates
  std::uint64_t drawnStamp_ = 0;    // changeStamp_ when last drawn
  AffineTransform drawnPlacement_;  // the canvas transform, scale and opacity it was last drawn with
  double drawnScale_ = 0;
  double drawnAlpha_ = -1;
  Point drawnAt_;                    // where its origin lay on the canvas then (canvas points)
  std::uint64_t inkSpillStamp_ = 0;  // changeStamp_ when its drawing was found to reach beyond its ink bounds
  std::uint64_t inkStamp_ = 0;       // changeStamp_ when `inkBounds_` was measured, its origin then at `inkAt_`
  Point inkAt_;
  Rect inkBounds_;
  std::uint64_t countsStamp_ = 0;
  SubtreeCounts counts_;
  std::unique_ptr<KeptDrawing> kept_;
};

std::string describeTree(const Node& root);

}  // namespace platform::ui::decl

#pragma once
// The bridge from the declarative level to the retained one: a View that owns the live node tree
// built from a root description, rebuilds the parts whose state changed (coalesced on the next
// turn of the main loop), lays the tree out in its bounds, draws it through the canvas, feeds it
// touches, keeps frames coming while something animates, and hosts retained views (a
// GPUContentView, a TextField …) at their laid-out frames.
//
//   auto host = std::make_shared<HostingView>(AnyView(SettingsScreen{}));
//   host->transformEnvironment([](EnvironmentValues& e) { e.set<DesignScaleKey>(1.04); });
//   window.addSubview(host);
//
// Lives on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::ui {
class DisplayLink;
}

namespace platform::ui::decl {

class GestureEngine;

class HostingView : public ui::View, public Responder {
 public:
  explicit HostingView(AnyView root = AnyView());
  ~HostingView() override;

  /// Replaces the root description; the tree is diffed against it on the next update (with the
  /// current transaction: inside `withAnimation` the change animates).
  void setRootView(AnyView root);
  /// Changes the environment the root sees (design scale, screen size …), with the current
  /// transaction.
  void transformEnvironment(const std::function<void(EnvironmentValues&)>& change);
  const EnvironmentValues& rootEnvironment() const { return rootEnvironment_; }

  /// Runs the pending rebuild, layout and lifecycle actions now (hosts and tests; otherwise it
  /// happens on the next turn of the main loop after a change).
  void updateNow();
  bool hasPendingUpdate() const { return scheduled_; }
  /// Media time of the oldest change the tree has not been rebuilt for yet: none when it is
  /// current, or while a pass runs (which takes the changes up as it ends). The hosts' frame
  /// watchdog rebuilds a tree left waiting for long.
  std::optional<double> pendingUpdateSince() const {
    return scheduled_ && !updating_ ? std::optional(scheduledAt_) : std::nullopt;
  }

  Node* rootNode() const { return root_.get(); }
  /// The first node (depth first) whose accessibility identifier is `identifier`.
  Node* findNode(std::string_view identifier) const;
  /// The first text node (depth first) that shows exactly `text`.
  Node* findText(std::string_view text) const;
  /// A node's laid-out frame in window coordinates (for driving touches in tests).
  Rect windowFrame(const Node& node) const;

  // ---- View --------------------------------------------------------------------------------
  void layoutSubviews() override;
  /// In tree order: where declarative content lies above a hosted retained view, the content
  /// (this view's gestures) takes the touch; where the hosted view is frontmost, it does.
  ui::View* hitTest(Point p, const Event* event = nullptr) override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return true; }
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;

  // ---- Responder ---------------------------------------------------------------------------
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

  // ---- For the engine and models -----------------------------------------------------------
  void markDirty(Node& node);
  /// Lays the whole tree out again on the next turn of the main loop without rebuilding any
  /// view; the moves take the transaction in force, as a rebuild's would.
  void relayout();
  /// The content of scroll view `node` moved: on the next turn it alone is placed again, unless
  /// the pass lays the whole tree out for something else; with the transaction in force.
  void scrolled(Node& node);
  /// Media time of the update or frame in progress.
  double now() const;
  std::uint64_t pass() const { return pass_; }
  std::uint64_t layoutPass() const { return layoutPass_; }
  /// The animation changes made now carry (the transaction's, or an implicit one's).
  const std::optional<Animation>& currentAnimation() const { return animations_.back(); }
  bool animationsDisabled() const { return disablesAnimations_; }
  bool isUpdating() const { return updating_; }
  void pushAnimation(std::optional<Animation> animation) { animations_.push_back(std::move(animation)); }
  void popAnimation() { animations_.pop_back(); }
  /// Runs `action` once the update in progress has laid out (appear, change and task actions).
  void afterUpdate(std::function<void()> action);
  /// Keeps frames coming until `endTime` (media time; infinity for ever).
  void keepDrawingUntil(double endTime);
  /// Per-frame views (timelines) hold this while mounted.
  void retainContinuousFrames(int delta);
  /// Retained views shown inside the tree (their frames are set by their nodes).
  void attachRetained(const std::shared_ptr<ui::View>& view);
  void detachRetained(const std::shared_ptr<ui::View>& view);
  /// Called by the node of a hosted retained view whose laid-out frame started to animate: on
  /// every frame until `endTime` (media time) the retained view takes the node's presented frame
  /// (the same curve and clock its declarative neighbours are drawn with), then exactly its
  /// laid-out frame.
  void followPresentedFrame(Node& node, double endTime);
  GestureEngine& gestures() { return *gestures_; }

  /// Whether subtrees that hold still are drawn from kept pixels, and those out of sight in a
  /// scroll view not at all (see Node::draw); on by default. Off, every frame draws the whole tree.
  bool reusesDrawing() const { return reusesDrawing_; }
  void setReusesDrawing(bool on);
  /// How many subtree drawings were recorded and how many times kept ones were composed.
  struct DrawReuseCounts {
    std::uint64_t recorded = 0;
    std::uint64_t composed = 0;
  };
  const DrawReuseCounts& drawReuseCounts() const { return drawReuse_; }
  void countDrawReuse(bool recorded) { ++(recorded ? drawReuse_.recorded : drawReuse_.composed); }
  /// Called while placing, by a node whose size answers changed during the pass (a lazy stack
  /// that built and measured rows): the tree is laid out once more before it is drawn.
  void requestLayoutAgain() { layoutAgain_ = true; }
  /// Called by a node that keeps a child drawn on its way out: the frames look for removal
  /// transitions that have ended until none is left (a walk of the whole tree, spared otherwise).
  void noteLeaving() { hasLeaving_ = true; }
  /// The coordinate space named `name` among `node`'s ancestors: its frame in layout space.
  std::optional<Rect> namedSpace(const Node& node, std::string_view name) const;

  // ---- Safe area ---------------------------------------------------------------------------
  // The root is proposed and given the safe area (this view's bounds less the insets it has
  // where it lies in its window). While placing, the hosting view carries the safe rectangle in
  // force for the subtree being placed: a view that ignores the safe area extends its frame to
  // the bounds along the edges it touches and places its subtree with those edges unsafe no
  // more.
  /// The safe rectangle in force where the tree is being placed (layout space).
  const Rect& layoutSafeRect() const { return layoutSafe_; }
  void setLayoutSafeRect(const Rect& safe) { layoutSafe_ = safe; }
  /// The whole of this view in layout space: how far a view may extend into the insets.
  Rect layoutFullRect() const { return Rect{{0, 0}, bounds().size}; }
  void safeAreaInsetsDidChange() override;

 private:
  void scheduleUpdate();
  void takeTransaction();
  void layoutTree();
  /// A node the pass changed (rebuilt, or a scroll view whose content moved), with what its
  /// parent's layout read of it before: its sizes, kind and priority.
  struct ChangedNode {
    std::weak_ptr<NodeHandle> node;
    bool rebuilt = false;
    std::vector<std::pair<ProposedSize, Size>> sizes;
    ViewModel::Kind kind = ViewModel::Kind::Normal;
    double priority = 0;
  };
  /// Places only the nodes changed (into `placed`); false when the whole tree must be laid out
  /// instead.
  bool placeChanged(const std::vector<ChangedNode>& changed, std::vector<std::shared_ptr<NodeHandle>>& placed);
  /// Runs the after-layout observers: all of them, or those in and above the subtrees `placed`.
  void notifyAfterLayout(const std::vector<std::shared_ptr<NodeHandle>>* placed);
  void tick();
  void startFrames();
  void moveHostedViews(double now);

  AnyView rootView_;
  EnvironmentValues rootEnvironment_;
  std::unique_ptr<Node> root_;
  bool rootChanged_ = true;
  bool scheduled_ = false;
  bool updatePosted_ = false;  // a posted update is waiting on the main loop
  double scheduledAt_ = 0;     // when `scheduled_` was last set from clear
  bool updating_ = false;
  std::uint64_t pass_ = 0;
  std::uint64_t layoutPass_ = 0;
  struct DirtyNode {
    std::weak_ptr<NodeHandle> node;
    std::optional<Transaction> transaction;  // the change's own, when it carried one
  };
  std::vector<DirtyNode> dirty_;
  Transaction pendingTransaction_;
  std::vector<std::optional<Animation>> animations_{std::nullopt};
  bool disablesAnimations_ = false;
  std::vector<std::function<void()>> afterUpdate_;
  std::unique_ptr<DisplayLink> frames_;
  double drawUntil_ = 0;
  int continuous_ = 0;
  bool hasLeaving_ = false;
  std::unique_ptr<GestureEngine> gestures_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Follows the application lifecycle into the root environment's scene phase.
  AnyCancellable scenePhase_;
  Size lastLaidOut_{-1, -1};
  EdgeInsets lastInsets_;
  Rect layoutSafe_;
  bool layoutAgain_ = false;
  bool layoutAll_ = true;  // the next pass lays the whole tree out
  std::vector<std::weak_ptr<NodeHandle>> scrolled_;
  bool reusesDrawing_ = true;
  bool drawnOnce_ = false;
  DrawReuseCounts drawReuse_;
  struct FollowedFrame {
    std::weak_ptr<NodeHandle> node;
    double until = 0;
  };
  std::vector<FollowedFrame> followed_;
};

}  // namespace platform::ui::decl
